#pragma once

// Internal to the level loader: tinygltf as the loader builds it. Levels take geometry and material colours
// only, so the image codecs stay out (a model's textures are never decoded), and the loader's own file
// callbacks are the only way to the disk.

#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
// Its file writers use streams even without its file system, but include them only with it.
#include <fstream>
#include <tiny_gltf.h>
