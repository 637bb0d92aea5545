/*
 * Hands DamagePoints to the IDamage on the entering collider's own object, unless this component
 * is disabled or the tag is spared; objects without one are left alone.
 */
#include "Assets/Scripts/Components/DamageTrigger.h"

#include "Assets/Scripts/Interfaces/IDamage.h"
#include "Engine/Physics/Collider.h"

namespace hh
{

void DamageTrigger::OnTriggerEnter(hh::Collider& other)
{
    if (!IsEnabled())
    {
        return;
    }
    const hh::GameObject& entering = other.GetGameObject();
    if (!ignoreTag.empty() && entering.CompareTag(ignoreTag))
    {
        return;
    }
    if (IDamage* damage = entering.GetComponent<IDamage>())
    {
        damage->Damage(DamagePoints);
    }
}

} // namespace hh
