#pragma once

#include "Engine/Render/Screenshot.h"

#include <string>

namespace hh::test
{

/// Reads a PNG file back as RGBA (empty on failure), to check what a screenshot wrote.
Image LoadPng(const std::string& path);

/// A fresh, empty directory under the system's temporary directory for one test's pictures, removed with
/// it unless the environment variable HANDHOLD_KEEP_PICTURES is set (to look at them).
class TemporaryDirectory
{
public:
    explicit TemporaryDirectory(const std::string& name);
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    ~TemporaryDirectory();

    /// The path of a file in the directory.
    std::string operator/(const std::string& file) const { return _path + "/" + file; }

private:
    std::string _path;
};

} // namespace hh::test
