#pragma once

#include "Engine/Input/InputScript.h"
#include "Engine/Input/InputSource.h"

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
    void SetScript(InputScript script) { _script = std::move(script); }

private:
    InputScript _script;
};

} // namespace hh
