/*
 * Gives the field decoders of one file a shared place to report errors and, while building, to
 * look up built objects.
 */
#include "Engine/Level/LoadSession.h"

#include "Engine/Level/LevelPlan.h"

namespace hh
{

LoadSession::LoadSession(const ComponentRegistry& registry, const LayerNames& layers, const ObjectPlan& plan,
                         std::vector<LoadError>& errors)
    : _registry(&registry), _layers(&layers), _plan(&plan), _errors(&errors)
{
}

// Null also answers an index of -1, which a root has as its parent.
GameObject* LoadSession::Built(int index) const
{
    if (_built == nullptr || index < 0 || static_cast<size_t>(index) >= _built->size())
    {
        return nullptr;
    }
    return (*_built)[static_cast<size_t>(index)];
}

void LoadSession::AddError(const std::string& path, std::string message)
{
    _errors->push_back(LoadError{_plan->file, path, 0, std::move(message)});
}

void LoadSession::AddError(LoadError error)
{
    _errors->push_back(std::move(error));
}

} // namespace hh
