#pragma once

#include <memory>

namespace hh
{

/// Base of everything the scene owns and others may refer to (objects and components). It carries a
/// life token that expires when the owner is destroyed, which lets `Ref` tell that its target is gone.
class Tracked
{
public:
    Tracked() : _lifeToken(std::make_shared<char>(0)) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() = default;

    /// Expires when this object is deleted.
    std::weak_ptr<const void> LifeToken() const { return _lifeToken; }

protected:
    /// Makes every reference to this object read as empty from now on (destruction was asked for).
    void ExpireLifeToken() { _lifeToken.reset(); }

private:
    std::shared_ptr<char> _lifeToken;
};

} // namespace hh
