#pragma once

#include "Engine/Audio/AudioClip.h"
#include "Engine/Registry/FieldValue.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace hh
{

/// The registry's readers of sound fields, shared by every component that names sound files in level data.
namespace AudioClipFields
{

/// A sound file, found from the folder of the level or template that names it; its problems stop the load.
inline bool ReadAudioClip(const hh::FieldValue& value, std::shared_ptr<const hh::AudioClip>& out)
{
    std::string name;
    if (!value.ReadString(name))
    {
        return false;
    }
    const std::string path =
        (std::filesystem::path(value.File()).parent_path() / name).lexically_normal().string();
    std::string error;
    std::shared_ptr<const hh::AudioClip> clip = hh::AudioClip::LoadShared(path, error);
    if (!clip)
    {
        return value.Fail("cannot use the sound " + error);
    }
    out = std::move(clip);
    return true;
}

template <class Owner> auto AudioClipField(std::shared_ptr<const hh::AudioClip> Owner::*member)
{
    return [member](const hh::FieldValue& value, Owner& owner)
    {
        std::shared_ptr<const hh::AudioClip> clip;
        if (!ReadAudioClip(value, clip))
        {
            return false;
        }
        if (value.IsBuilding())
        {
            owner.*member = std::move(clip);
        }
        return true;
    };
}

template <class Owner>
auto AudioClipListField(std::vector<std::shared_ptr<const hh::AudioClip>> Owner::*member)
{
    return [member](const hh::FieldValue& value, Owner& owner)
    {
        if (!value.ExpectArray())
        {
            return false;
        }
        std::vector<std::shared_ptr<const hh::AudioClip>> clips(value.Size());
        for (size_t index = 0; index < value.Size(); ++index)
        {
            if (!ReadAudioClip(value.At(index), clips[index]))
            {
                return false;
            }
        }
        if (value.IsBuilding())
        {
            owner.*member = std::move(clips);
        }
        return true;
    };
}

} // namespace AudioClipFields

} // namespace hh
