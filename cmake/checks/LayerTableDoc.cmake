# docs/architecture.md shows the include check's table (cmake/checks/CheckIncludes.cmake) between two markers.
# MODE=write writes that block from the table (`make layer-doc`); MODE=check, run by ctest, fails while the
# document's block differs from the table.
#   cmake -DSOURCE_DIR=<repository> -DMODE=write|check -P cmake/checks/LayerTableDoc.cmake
cmake_minimum_required(VERSION 3.25)

set(LAYER_TABLE_ONLY ON)
include(${CMAKE_CURRENT_LIST_DIR}/CheckIncludes.cmake)

set(document ${SOURCE_DIR}/docs/architecture.md)
set(begin_marker "<!-- include table: begin (written by `make layer-doc` from cmake/checks/CheckIncludes.cmake) -->")
set(end_marker "<!-- include table: end -->")

# The engine layers in build order, then the layers above them in the order CMake lists them.
function(layers_of_the_table out)
  set(layers ${engine_layers})
  get_cmake_property(variables VARIABLES)
  foreach(variable IN LISTS variables)
    if(variable MATCHES "^allowed_(.+)$" AND NOT CMAKE_MATCH_1 IN_LIST layers)
      list(APPEND layers ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(${out} ${layers} PARENT_SCOPE)
endfunction()

function(render_table out)
  layers_of_the_table(layers)
  set(text "| layer | may include |\n|---|---|\n")
  foreach(layer IN LISTS layers)
    list(JOIN allowed_${layer} ", " included)
    string(APPEND text "| ${layer} | ${included} |\n")
  endforeach()
  string(APPEND text "\n| platform | its headers (include matching) | only in the layers |\n|---|---|---|\n")
  foreach(platform IN LISTS platforms)
    string(REPLACE "|" "\\|" pattern "${platform_${platform}_pattern}")
    list(JOIN platform_${platform}_folders ", " folders)
    string(APPEND text "| ${platform} | `${pattern}` | ${folders} |\n")
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

file(READ ${document} content)
string(FIND "${content}" "${begin_marker}\n" begin)
string(FIND "${content}" "${end_marker}" end)
if(begin EQUAL -1 OR end EQUAL -1 OR end LESS begin)
  message(FATAL_ERROR "${document} has no include table between the lines\n  ${begin_marker}\n  ${end_marker}\n"
                      "Put both lines where the table belongs, then run `make layer-doc`.")
endif()
string(LENGTH "${begin_marker}\n" begin_length)
math(EXPR block_start "${begin} + ${begin_length}")
math(EXPR block_length "${end} - ${block_start}")
string(SUBSTRING "${content}" ${block_start} ${block_length} shown)
render_table(table)

if(MODE STREQUAL "write")
  if(NOT shown STREQUAL table)
    string(SUBSTRING "${content}" 0 ${block_start} before)
    string(SUBSTRING "${content}" ${end} -1 after)
    file(WRITE ${document} "${before}${table}${after}")
    message(STATUS "Wrote the include table into ${document}")
  endif()
elseif(MODE STREQUAL "check")
  if(NOT shown STREQUAL table)
    message(FATAL_ERROR "The include table in ${document} differs from the one in cmake/checks/CheckIncludes.cmake, "
                        "which is the one the check uses. Write it again with `make layer-doc` (and look at the change with "
                        "`git diff docs/architecture.md`).")
  endif()
  message(STATUS "${document} shows the include check's table")
else()
  message(FATAL_ERROR "MODE must be write or check, not '${MODE}'")
endif()
