# Refuses C++ files that the repository's .clang-format would change, and says how to fix them. Run by ctest:
#   cmake -DSOURCE_DIR=<repository> -DCLANG_FORMAT=<clang-format> -P cmake/checks/CheckFormat.cmake
cmake_minimum_required(VERSION 3.25)

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/Engine/*.h ${SOURCE_DIR}/Engine/*.cpp ${SOURCE_DIR}/Assets/*.h ${SOURCE_DIR}/Assets/*.cpp
     ${SOURCE_DIR}/Apps/*.h ${SOURCE_DIR}/Apps/*.cpp ${SOURCE_DIR}/Tests/*.h ${SOURCE_DIR}/Tests/*.cpp
     ${SOURCE_DIR}/Bench/*.h ${SOURCE_DIR}/Bench/*.cpp)

# One run over every file; each file that would change is named in a "file:line:column: error:" line.
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror --ferror-limit=1 ${sources}
                WORKING_DIRECTORY ${SOURCE_DIR} ERROR_VARIABLE report OUTPUT_QUIET RESULT_VARIABLE result)
if(result EQUAL 0)
  list(LENGTH sources count)
  message(STATUS "${count} files are formatted")
  return()
endif()

string(REGEX MATCHALL "[^\n]+:[0-9]+:[0-9]+: error:" located "${report}")
set(unformatted "")
foreach(location IN LISTS located)
  string(REGEX REPLACE ":[0-9]+:[0-9]+: error:$" "" file "${location}")
  list(APPEND unformatted ${file})
endforeach()
list(REMOVE_DUPLICATES unformatted)
if(NOT unformatted)
  message(FATAL_ERROR "clang-format failed:\n${report}")
endif()
list(JOIN unformatted "\n  " listed)
list(JOIN unformatted " " arguments)
message(FATAL_ERROR "These files are not formatted:\n  ${listed}\n"
        "Fix them from the repository's top folder with:\n  ${CLANG_FORMAT} -i ${arguments}")
