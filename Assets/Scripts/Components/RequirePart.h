#pragma once

#include "Engine/Scene/Ref.h"

#include <string_view>

namespace hh
{

class Component;

/// Writes one error naming the object, the component and the part it lacks.
void ReportMissingPart(const hh::Component& holder, std::string_view holderType, std::string_view part);

/// For a component gathering its collaborators: reports `part` missing when `found` is empty. Called once,
/// where the part is looked up, so a template wired without a part says so at start and not every frame;
/// the component's own guards then keep the game running as before.
template <class Part>
void RequirePart(const hh::Component& holder, std::string_view holderType, const hh::Ref<Part>& found,
                 std::string_view part)
{
    if (!found)
    {
        ReportMissingPart(holder, holderType, part);
    }
}

} // namespace hh
