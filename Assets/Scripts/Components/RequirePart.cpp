/*
 * Builds the log message for RequirePart outside the template, so the header can forward-declare
 * Component and leave the logger out.
 */
#include "Assets/Scripts/Components/RequirePart.h"

#include "Engine/Core/Log.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/GameObject.h"

namespace hh
{

void ReportMissingPart(const hh::Component& holder, std::string_view holderType, std::string_view part)
{
    hh::Log::Error(holder.GetGameObject().Name(), ": ", holderType, " needs ", part,
                   " on the same object, which has none");
}

} // namespace hh
