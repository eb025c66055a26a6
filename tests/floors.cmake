# The folders of src/ stand in floors: a file may include its own folder and
# folders on lower floors, never one on its own floor or above. Run as
#   cmake -DSRC=<src dir> -P floors.cmake
# It prints which folder includes which and fails on an include that runs
# sideways or upwards, or on a folder that has no floor.

# From the ground up; folders named together, split by commas, share a floor.
set(FLOORS
  "text"
  "files"
  "hiscore"
  "machine"
  "game"
  "display"
  "assets"
  "shared"
  "player,balls,fortress"
  "screens"
  "driver"
  "demo")

set(floor 0)
foreach(line IN LISTS FLOORS)
  string(REPLACE "," ";" names "${line}")
  foreach(name IN LISTS names)
    set(FLOOR_OF_${name} ${floor})
  endforeach()
  math(EXPR floor "${floor} + 1")
endforeach()

if(NOT SRC)
  message(FATAL_ERROR "usage: cmake -DSRC=<src dir> -P floors.cmake")
endif()

get_filename_component(SRC "${SRC}" ABSOLUTE)
file(GLOB folders RELATIVE ${SRC} ${SRC}/*)
set(faults 0)
foreach(folder IN LISTS folders)
  if(NOT IS_DIRECTORY ${SRC}/${folder})
    continue()
  endif()
  if(NOT DEFINED FLOOR_OF_${folder})
    message(SEND_ERROR "src/${folder}/ stands on no floor")
    math(EXPR faults "${faults} + 1")
    continue()
  endif()
  set(uses "")
  file(GLOB_RECURSE sources ${SRC}/${folder}/*.h ${SRC}/${folder}/*.cpp)
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH name ${SRC} ${source})
    file(STRINGS ${source} lines REGEX "^#include \"[a-z_]+/")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^#include \"([a-z_]+)/.*" "\\1" used "${line}")
      if(used STREQUAL folder)
        continue()
      endif()
      list(APPEND uses ${used})
      if(NOT DEFINED FLOOR_OF_${used})
        message(SEND_ERROR "src/${name}: includes ${used}/, which stands on no floor")
        math(EXPR faults "${faults} + 1")
      elseif(NOT FLOOR_OF_${used} LESS FLOOR_OF_${folder})
        message(SEND_ERROR "src/${name}: ${folder}/ includes ${used}/, which is not below it")
        math(EXPR faults "${faults} + 1")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES uses)
  list(SORT uses)
  string(REPLACE ";" " " uses "${uses}")
  message(STATUS "${folder}/ -> ${uses}")
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) run sideways or upwards")
endif()
