#pragma once

namespace hh
{

/// The tutorial, as the character's touches see it: touching its current checkpoint moves it on.
class ITutorial
{
public:
    virtual ~ITutorial() = default;

    /// Moves on from the current checkpoint; answers whether the last one has been reached.
    virtual bool NextPoint() = 0;
};

} // namespace hh
