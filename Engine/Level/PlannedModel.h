#pragma once

// Internal to the level loader: the objects a level object's glTF model brings along (docs/levels.md).

#include "Engine/Level/LevelPlan.h"

#include <vector>

namespace hh
{

class FieldValue;
class GltfModel;
class LoadSession;

class PlannedModel
{
public:
    /// Reads the model an object names (`value`, its "model": a .gltf or .glb file found from the level's
    /// folder) into one child of `owner` per part: a MeshCollider on the owner's layer, or on "Climbable" for
    /// a ledge, and a SurfaceColor with the material's colour where the registry has that type. Answers false
    /// after reporting why the model cannot be used.
    static bool Read(const FieldValue& value, int ownerIndex, ObjectPlan& plan, LoadSession& session,
                     std::vector<PlannedObject>& children);

private:
    static bool PlanParts(const GltfModel& model, const FieldValue& value, int ownerIndex, ObjectPlan& plan,
                          LoadSession& session, std::vector<PlannedObject>& children);
};

} // namespace hh
