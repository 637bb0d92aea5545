# The browser build (emscripten) links the platform libraries that scripts/web-deps.sh built from Debian's
# source packages into HANDHOLD_WEB_DEPS, under the same target names the desktop build uses.

if(NOT HANDHOLD_WEB_DEPS)
  message(FATAL_ERROR "HANDHOLD_WEB_DEPS must name the prefix that scripts/web-deps.sh filled")
endif()
set(web_prefix ${HANDHOLD_WEB_DEPS}/prefix)

# Exceptions are on everywhere: the JSON reader reports through them, and emscripten leaves them off.
# WebAssembly's own (-fwasm-exceptions) cost nothing until one is thrown; emscripten's JavaScript ones sent
# every call that may unwind through a JavaScript wrapper. Vector instructions (-msimd128, in every phone
# browser since 2023) and link-time optimisation across the layers and Bullet, which scripts/web-deps.sh
# builds with the same flags. A cache entry, so that a tree can be built with others to compare.
set(HANDHOLD_WEB_CODE_GENERATION -fwasm-exceptions -msimd128 -flto CACHE STRING
    "Code generation flags of the browser build and of the libraries linked into it")
add_compile_options(${HANDHOLD_WEB_CODE_GENERATION} -Wno-deprecated-experimental-coroutine)
add_link_options(${HANDHOLD_WEB_CODE_GENERATION})
# The toolchain's libc++ has coroutines only as <experimental/coroutine>; a small header maps them into std.
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/cmake/web/include)
add_compile_definitions(HANDHOLD_WEB=1)

set(BULLET_INCLUDE_DIRS ${web_prefix}/include/bullet)
set(BULLET_LIBRARIES ${web_prefix}/lib/libBulletDynamics.a ${web_prefix}/lib/libBulletCollision.a
    ${web_prefix}/lib/libLinearMath.a)
set(BULLET_DEFINITIONS "")

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${web_prefix}/header-only)

add_library(PkgConfig::SDL2 INTERFACE IMPORTED GLOBAL)
target_include_directories(PkgConfig::SDL2 SYSTEM INTERFACE ${web_prefix}/include/SDL2)
target_link_libraries(PkgConfig::SDL2 INTERFACE ${web_prefix}/lib/libSDL2.a)

# WebGL2 comes with the browser: its OpenGL ES 3 header is all the render layer needs.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED GLOBAL)
target_link_options(PkgConfig::EPOXY INTERFACE -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2)

set(imgui_dir ${web_prefix}/imgui)
add_library(hh_web_imgui STATIC ${imgui_dir}/imgui.cpp ${imgui_dir}/imgui_draw.cpp ${imgui_dir}/imgui_tables.cpp
            ${imgui_dir}/imgui_widgets.cpp ${imgui_dir}/imgui_demo.cpp)
target_include_directories(hh_web_imgui SYSTEM PUBLIC ${imgui_dir})
target_compile_options(hh_web_imgui PRIVATE -w)
add_library(PkgConfig::IMGUI ALIAS hh_web_imgui)
set(HANDHOLD_IMGUI_BACKENDS ${imgui_dir}/backends)
set(HANDHOLD_IMGUI_BACKEND_INCLUDES ${imgui_dir}/backends)
set(HANDHOLD_IMGUI_OPENGL_OPTIONS "-w")
set(HANDHOLD_IMGUI_OPENGL_DEFINITIONS IMGUI_IMPL_OPENGL_ES3)

# The room service speaks UDP, which a page cannot; the browser build plays offline until a WebSocket
# transport exists.
add_library(PkgConfig::ENET INTERFACE IMPORTED GLOBAL)
# Only the server side of WebSocket needs SHA-1, and the browser build has no server.
add_library(PkgConfig::NETTLE INTERFACE IMPORTED GLOBAL)

set(GTEST_ROOT ${web_prefix})
list(APPEND CMAKE_FIND_ROOT_PATH ${web_prefix})
list(APPEND CMAKE_PREFIX_PATH ${web_prefix})

# Tests and the command-line tool run under node and read the source tree's files directly.
add_link_options(-sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=4194304)
set(HANDHOLD_NODE_LINK_OPTIONS -sNODERAWFS=1 -sEXIT_RUNTIME=1)
include_directories(SYSTEM ${web_prefix}/header-only)
