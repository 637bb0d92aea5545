# Refuses a call of the C library's transcendental functions in the code that simulates: their last bit
# differs between the desktop's and the browser's libraries, and a replay recorded in one would not verify
# in the other. Such code calls hh::PortableMath. Run by ctest:
#   cmake -DSOURCE_DIR=<repository> -P cmake/checks/CheckPortableMath.cmake
cmake_minimum_required(VERSION 3.25)

set(simulation_folders Engine/Core Engine/Scene Engine/Registry Engine/Physics Engine/Animation Engine/Input
    Engine/Level Assets/Scripts Apps/Sim)
set(library_call "(std::|[^A-Za-z0-9_:.>])(sin|cos|tan|asin|acos|atan|atan2|sinh|cosh|tanh|exp|exp2|expm1|log|log2|log10|log1p|pow|cbrt|hypot)f?\\(")

set(faults "")
foreach(folder ${simulation_folders})
  file(GLOB_RECURSE sources "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(source ${sources})
    file(RELATIVE_PATH relative "${SOURCE_DIR}" "${source}")
    if(relative STREQUAL "Engine/Core/PortableMath.cpp")
      continue()
    endif()
    file(STRINGS "${source}" lines)
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      string(REGEX REPLACE "//.*$" "" code "${line}")
      if(code MATCHES "${library_call}")
        string(APPEND faults "${relative}:${number}: calls ${CMAKE_MATCH_2}; use hh::PortableMath\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "The C library's transcendental functions in simulation code:\n${faults}")
endif()
