# Refuses an include that runs against the layers: a layer uses only the layers below it, and the platform
# libraries' headers stay inside the engine folder that wraps them. Run by ctest:
#   cmake -DSOURCE_DIR=<repository> -P cmake/checks/CheckIncludes.cmake
# Its table is the only copy: docs/architecture.md shows it as written by `make layer-doc`
# (cmake/checks/LayerTableDoc.cmake), and ctest fails while the two differ.
cmake_minimum_required(VERSION 3.25)


# The layers each layer may include, itself among them (the dependency order of the build, transitively).
set(allowed_Core Core)
set(allowed_Scene Core Scene)
set(allowed_Registry Core Scene Registry)
set(allowed_Physics Core Scene Registry Physics)
set(allowed_Animation Core Scene Registry Animation)
set(allowed_Input Core Scene Registry Input)
set(allowed_Level Core Scene Registry Level)
set(allowed_UI Core Scene Input UI)
set(allowed_Render Core Scene Registry Physics Animation Input UI Render)
set(allowed_Audio Core Scene Audio)
set(allowed_Net Core Scene Net)
set(allowed_Ads Core Scene Input UI Ads)
set(engine_layers Core Scene Registry Physics Animation Input Level UI Render Audio Net Ads)
set(allowed_Game ${engine_layers} Game)
set(allowed_Sim ${engine_layers} Sim)
set(allowed_Handhold ${engine_layers} Game Sim Handhold)

# Platform headers (as a regular expression of the include) and the engine folders that may use them.
set(platforms Bullet SDL ImGui ENet Redis Nettle Json TinyGltf OpenGL)
set(platform_Bullet_pattern "^(BulletCollision|BulletDynamics|LinearMath|BulletSoftBody)/|^bt[A-Za-z]*\\.h$")
set(platform_Bullet_folders Physics)
set(platform_SDL_pattern "^SDL")
set(platform_SDL_folders Input Render Audio)
set(platform_ImGui_pattern "^imgui")
set(platform_ImGui_folders UI Render)
set(platform_ENet_pattern "^enet/")
set(platform_ENet_folders Net)
set(platform_Redis_pattern "^hiredis/|^hiredis\\.h$")
set(platform_Redis_folders Net)
set(platform_Nettle_pattern "^nettle/")
set(platform_Nettle_folders Net)
set(platform_Json_pattern "^nlohmann/")
set(platform_Json_folders Core Animation Input Level Net Ads Sim)
set(platform_TinyGltf_pattern "^tiny_gltf\\.h$")
set(platform_TinyGltf_folders Level)
set(platform_OpenGL_pattern "^(epoxy|GL)/")
set(platform_OpenGL_folders Render)

# The document's generator reads the table alone.
if(LAYER_TABLE_ONLY)
  return()
endif()

function(layer_of relative out)
  if(relative MATCHES "^Engine/([A-Za-z]+)/")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  elseif(relative MATCHES "^Assets/Scripts/")
    set(${out} Game PARENT_SCOPE)
  elseif(relative MATCHES "^Apps/Sim/")
    set(${out} Sim PARENT_SCOPE)
  elseif(relative MATCHES "^Apps/")
    set(${out} Handhold PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/Engine/*.h ${SOURCE_DIR}/Engine/*.cpp
     ${SOURCE_DIR}/Assets/Scripts/*.h ${SOURCE_DIR}/Assets/Scripts/*.cpp
     ${SOURCE_DIR}/Apps/*.h ${SOURCE_DIR}/Apps/*.cpp)

set(problems "")
foreach(source IN LISTS sources)
  layer_of(${source} layer)
  if(NOT DEFINED allowed_${layer})
    string(APPEND problems "  ${source}: folder Engine/${layer} is not a known layer; add it to ${CMAKE_CURRENT_LIST_FILE}\n")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" included "${line}")
    if(line MATCHES "\"")
      layer_of(${included} target)
      if(target STREQUAL "" OR target IN_LIST allowed_${layer})
        continue()
      endif()
      string(APPEND problems "  ${source}: includes ${included}, but layer ${layer} may not use layer ${target}\n")
    else()
      foreach(platform IN LISTS platforms)
        if(included MATCHES "${platform_${platform}_pattern}" AND NOT layer IN_LIST platform_${platform}_folders)
          list(JOIN platform_${platform}_folders ", Engine/" folders)
          string(APPEND problems "  ${source}: includes <${included}>; ${platform} headers stay in Engine/${folders}"
                 " (wrap what you need there)\n")
        endif()
      endforeach()
    endif()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "Includes that run against the layers (see docs/architecture.md, Layers):\n${problems}")
endif()
list(LENGTH sources count)
message(STATUS "Includes of ${count} files follow the layers")
