# The man page renders through man(1) without a warning from the formatter,
# with its title line and synopsis. Run with -DPAGE=<kveltrim.6>.
execute_process(COMMAND ${CMAKE_COMMAND} -E env MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -P cat -l ${PAGE}
                RESULT_VARIABLE rc OUTPUT_VARIABLE page ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "man -l ${PAGE} gave status ${rc}: ${err}")
endif()
foreach(text "KVELTRIM(6)" "SYNOPSIS" "kveltrim [options] MHz [start level [code]]" "--user-dir")
  string(FIND "${page}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the rendered page lacks \"${text}\":\n${page}")
  endif()
endforeach()
