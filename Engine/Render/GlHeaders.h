#pragma once

// The desktop draws through OpenGL 3.3 core with libepoxy's function pointers; the browser through WebGL2,
// whose OpenGL ES 3 header is all it needs.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
