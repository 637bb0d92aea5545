#pragma once

#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"

#include <string>

namespace hh
{

class UIButton;
class UIText;

/// One row of the settings panel: shows a setting of `GameSettings` as it is now, on a label or on the
/// row's own button, and steps it when its buttons call `Increase` or `Decrease` (a switch flips).
class UISettingRow : public hh::Component
{
public:
    /// The setting's key ("LookSensitivity").
    std::string setting;
    /// Where the row says the setting and its value: a label beside "-" and "+" buttons, or the one
    /// button of a switch.
    hh::Ref<hh::UIText> valueText;
    hh::Ref<hh::UIButton> valueButton;

    void Increase();
    void Decrease();

    bool ReceiveMessage(std::string_view operation, const hh::Message& message) override;

protected:
    void Update() override;
};

} // namespace hh
