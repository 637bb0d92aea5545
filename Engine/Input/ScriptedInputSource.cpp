#include "Engine/Input/ScriptedInputSource.h"

#include "Engine/Scene/Scene.h"

namespace hh
{

void ScriptedInputSource::Poll(Scene& scene, ActionState& actions, std::vector<Touch>&)
{
    actions = _script.At(scene.Clock().TimePrecise());
}

} // namespace hh
