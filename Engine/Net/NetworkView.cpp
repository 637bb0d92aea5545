/*
 * Collects the components that take part in a view's stream, in the order that RoomClient matches
 * to record sections.
 */
#include "Engine/Net/NetworkView.h"

namespace hh
{

std::vector<INetObservable*> NetworkView::Observables() const
{
    std::vector<INetObservable*> observables;
    for (Component* component : GetGameObject().GetComponentsInChildren<Component>(true))
    {
        if (auto* observable = dynamic_cast<INetObservable*>(component))
        {
            observables.push_back(observable);
        }
    }
    return observables;
}

} // namespace hh
