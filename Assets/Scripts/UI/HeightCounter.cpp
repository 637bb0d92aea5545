/*
 * Links the HUD's height label to the event at the start, then measures and reports each frame.
 */
#include "Assets/Scripts/UI/HeightCounter.h"

#include "Assets/Scripts/UI/PlayerUI.h"
#include "Engine/Scene/SceneNode.h"

#include <algorithm>

namespace hh
{

void HeightCounter::Start()
{
    if (PlayerUI* ui = playerUI.Get())
    {
        OnHeightChanged.Add(ui, &PlayerUI::HeightUpdate);
        _connected = ui;
        _connectedAddress = ui;
    }
}

void HeightCounter::Update()
{
    // The reference turns empty with the HUD, while the raw address remains to identify the entry
    // to remove.
    if (_connectedAddress != nullptr && !_connected)
    {
        OnHeightChanged.Remove(_connectedAddress, &PlayerUI::HeightUpdate);
        _connectedAddress = nullptr;
    }
    _currentHeight = std::max(Node().Position().y, 0.0f);
    OnHeightChanged.Invoke(_currentHeight);
}

} // namespace hh
