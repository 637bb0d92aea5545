#pragma once

#include "Engine/Render/Screenshot.h"

#include <string>

namespace hh::test
{

/// Reads a PNG file back as RGBA (empty on failure), to check what a screenshot wrote.
Image LoadPng(const std::string& path);

/// A fresh, empty directory under the system's temporary directory for one test's files.
std::string TemporaryDirectory(const std::string& name);

} // namespace hh::test
