# The command line of mkdata as the build uses it: the same files on every
# run, a contact sheet on request, and a clear failure when a file cannot be
# written. Run with -DMKDATA=<tool> -DWORK=<scratch dir> -DSIZES=<the game's
# src/game/datafiles.h>.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

execute_process(COMMAND ${MKDATA} --out=${WORK}/first RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "mkdata --out failed: ${rc}")
endif()
execute_process(COMMAND ${MKDATA} --out=${WORK}/second --preview=${WORK}/sheet.png RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "mkdata --preview failed: ${rc}")
endif()

# The sizes the game reads, from the one place they are written.
file(STRINGS ${SIZES} size_lines REGEX "^constexpr std::size_t [A-Z0-9_]+_SIZE = [0-9]+; +// [a-z0-9]+\\.[a-z]+$")
list(LENGTH size_lines files)
if(NOT files EQUAL 5)
  message(FATAL_ERROR "${SIZES} names ${files} data file sizes, not 5")
endif()
foreach(line IN LISTS size_lines)
  string(REGEX REPLACE ".* = ([0-9]+);.*" "\\1" size "${line}")
  string(REGEX REPLACE ".*// " "" name "${line}")
  file(SIZE ${WORK}/first/${name} actual)
  if(NOT actual EQUAL size)
    message(FATAL_ERROR "${name} is ${actual} bytes, the game reads ${size}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/first/${name} ${WORK}/second/${name}
                  RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "${name} differs between two runs")
  endif()
endforeach()

file(READ ${WORK}/sheet.png signature LIMIT 8 HEX)
if(NOT signature STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "the contact sheet is not a PNG: ${signature}")
endif()

# An output directory that cannot be created: a regular file is in the way.
file(WRITE ${WORK}/blocker "not a directory")
execute_process(COMMAND ${MKDATA} --out=${WORK}/blocker/data RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "mkdata: cannot")
  message(FATAL_ERROR "mkdata did not fail on an unwritable directory (status ${rc}, stderr '${err}')")
endif()
execute_process(COMMAND ${MKDATA} --out=${WORK}/third --preview=${WORK}/blocker/sheet.png RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "mkdata: cannot write")
  message(FATAL_ERROR "mkdata did not fail on an unwritable contact sheet (status ${rc}, stderr '${err}')")
endif()
message(STATUS "mkdata command line: 5 files, deterministic, PNG sheet, failures reported")
