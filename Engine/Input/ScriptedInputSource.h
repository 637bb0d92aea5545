#pragma once

#include "Engine/Input/InputScript.h"
#include "Engine/Input/InputSource.h"

#include <vector>

namespace hh
{

/// Plays an input script against the scene's game clock (headless runs, scenario tests).
class ScriptedInputSource : public InputSource
{
public:
    explicit ScriptedInputSource(InputScript script) : _script(std::move(script)) {}

    void Poll(Scene& scene, ActionState& actions, std::vector<Touch>& touches) override;
    InputDevice LastUsedDevice() const override { return InputDevice::Script; }

    const InputScript& Script() const { return _script; }
    /// A new script starts with no finger down.
    void SetScript(InputScript script);

private:
    void AdvanceTouches(const InputScript::Step* step, std::vector<Touch>& touches);

    InputScript _script;
    /// The fingers down after the last frame, in the order they came down.
    std::vector<Touch> _down;
};

} // namespace hh
