# Shared build rules: warnings, sanitizers and the layer/test helpers every folder uses.

set(HANDHOLD_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Woverloaded-virtual -Wimplicit-fallthrough)

option(HANDHOLD_WARNINGS_AS_ERRORS "Stop the build at any compiler warning in our code" ON)
if(HANDHOLD_WARNINGS_AS_ERRORS)
  list(APPEND HANDHOLD_WARNINGS -Werror)
endif()

# The sanitizer build also checks the standard library's preconditions (indices, empty containers) and our
# own assertions for programmer errors (Engine/Core/Assert.h), so that every test runs through them.
if(HANDHOLD_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  add_compile_definitions(HANDHOLD_SANITIZED=1 _GLIBCXX_ASSERTIONS HANDHOLD_ASSERTIONS)
endif()

# hh_layer(<target> DIRECTORY <dir> [RECURSE] [DEPS <targets...>] [PRIVATE_DEPS <targets...>]
#          [SYSTEM_INCLUDES <dirs...>] [DEFINITIONS <defs...>])
# Builds every .cpp of a layer folder into one static library, so adding a class needs no CMake edit.
function(hh_layer target)
  cmake_parse_arguments(ARG "RECURSE" "DIRECTORY" "DEPS;PRIVATE_DEPS;SYSTEM_INCLUDES;DEFINITIONS" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${ARG_DIRECTORY}/*.cpp")
  else()
    file(GLOB sources CONFIGURE_DEPENDS "${ARG_DIRECTORY}/*.cpp")
  endif()
  if(NOT sources)
    # A layer that has no code yet still exists as a target, so its users can link to it already.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${HANDHOLD_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  target_include_directories(${target} SYSTEM PRIVATE ${ARG_SYSTEM_INCLUDES})
  target_compile_definitions(${target} PRIVATE ${ARG_DEFINITIONS})
endfunction()

# hh_tests(<target> DIRECTORY <dir> DEPS <targets...> [DESKTOP_ONLY <files...>])
# One GoogleTest executable per test folder; each test case becomes its own ctest entry. The DESKTOP_ONLY
# files of the folder are left out of the browser build, whose node runner has no page for SDL's events.
function(hh_tests target)
  cmake_parse_arguments(ARG "" "DIRECTORY" "DEPS;DESKTOP_ONLY" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${ARG_DIRECTORY}/*.cpp")
  if(EMSCRIPTEN)
    foreach(file ${ARG_DESKTOP_ONLY})
      list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIRECTORY}/${file})
    endforeach()
  endif()
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_compile_options(${target} PRIVATE ${HANDHOLD_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_link_options(${target} PRIVATE ${HANDHOLD_NODE_LINK_OPTIONS})
  target_compile_definitions(${target} PRIVATE HANDHOLD_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "HANDHOLD_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
