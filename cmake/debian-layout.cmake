# Run at install time when cpack makes the .deb: the installed tree laid
# out as Debian's games are. The program moves to games/ beside bin/ (its
# data stays ../share/kveltrim/data from it) without the compiler's notes
# that stripping leaves (as Debian's dh_strip does), the man page and the
# changelog are compressed as Debian's tools do (gzip -9n: no name, no
# time, the same bytes each time).
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
file(MAKE_DIRECTORY "${root}/games")
file(RENAME "${root}/bin/kveltrim" "${root}/games/kveltrim")
execute_process(COMMAND "${KV_STRIP}" --remove-section=.comment --remove-section=.note
                        "${root}/games/kveltrim" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "strip ${root}/games/kveltrim failed: ${rc}")
endif()
file(GLOB left "${root}/bin/*")
if(NOT left)
  file(REMOVE_RECURSE "${root}/bin")
endif()
foreach(page share/man/man6/kveltrim.6 share/doc/kveltrim/changelog)
  execute_process(COMMAND gzip -9nf "${root}/${page}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip ${root}/${page} failed: ${rc}")
  endif()
endforeach()
