// tinygltf's code, compiled once for the loader with the settings of GltfLibrary.h.
#define TINYGLTF_IMPLEMENTATION
#include "Engine/Level/GltfLibrary.h"
