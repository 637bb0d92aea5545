# The desktop build links Debian's packages of the platform libraries.

find_package(Bullet REQUIRED)
find_package(nlohmann_json REQUIRED)
# glTF level models; the loader compiles the header-only library itself, as the browser build does.
find_path(HANDHOLD_TINYGLTF_INCLUDE tiny_gltf.h REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET GLOBAL sdl2)
pkg_check_modules(ENET REQUIRED IMPORTED_TARGET GLOBAL libenet)
# SHA-1 and base64 for the WebSocket opening handshake of the room server.
pkg_check_modules(NETTLE REQUIRED IMPORTED_TARGET GLOBAL nettle)
# The client of the room servers' shared directory in Redis; a page has none.
pkg_check_modules(HIREDIS REQUIRED IMPORTED_TARGET GLOBAL hiredis)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET GLOBAL epoxy)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET GLOBAL imgui)

# Debian ships Dear ImGui's SDL2 and OpenGL 3 backends as sources only: the render layer builds them, the
# OpenGL one on libepoxy's function pointers.
set(HANDHOLD_IMGUI_BACKENDS /usr/share/doc/libimgui-dev/examples/backends)
set(HANDHOLD_IMGUI_BACKEND_INCLUDES ${IMGUI_INCLUDEDIR}/backends)
set(HANDHOLD_IMGUI_OPENGL_OPTIONS "-w;-include;epoxy/gl.h")
set(HANDHOLD_IMGUI_OPENGL_DEFINITIONS IMGUI_IMPL_OPENGL_LOADER_CUSTOM)
