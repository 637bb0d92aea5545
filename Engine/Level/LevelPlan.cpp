/*
 * Looks planned objects up by path through byPath; the pointer Find returns goes stale once
 * objects grows, the index does not.
 */
#include "Engine/Level/LevelPlan.h"

namespace hh
{

const PlannedObject* ObjectPlan::Find(std::string_view path) const
{
    const int index = IndexOf(path);
    return index >= 0 ? &objects[static_cast<size_t>(index)] : nullptr;
}

int ObjectPlan::IndexOf(std::string_view path) const
{
    const auto found = byPath.find(std::string(path));
    return found != byPath.end() ? found->second : -1;
}

} // namespace hh
