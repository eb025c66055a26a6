# The installed tree, as a player gets it: `cmake --install` into a scratch
# prefix (the program in bin/, as in ~/.local; only the .deb puts it in
# /usr/games), its AppStream metainfo valid, then the installed program plays from another directory just as
# the build tree's does, still after the tree is moved, with --data=DIR and
# with --user-dir; without its data it names every directory it searched.
# It replays a recorded demo in sync too.
# Run with -DBUILD=<build dir> -DBINARY=<the build tree's kveltrim> -DWORK=<scratch dir>
# -DDEMO=<a demo>.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/first
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
foreach(file bin/kveltrim share/man/man6/kveltrim.6 share/applications/kveltrim.desktop
             share/icons/hicolor/32x32/apps/kveltrim.png share/icons/hicolor/64x64/apps/kveltrim.png
             share/icons/hicolor/256x256/apps/kveltrim.png
             share/kveltrim/data/sprites.dat share/kveltrim/data/alfa.dat share/kveltrim/data/scenes.dat
             share/kveltrim/data/kv1.pal share/kveltrim/data/kv2.pal
             share/metainfo/org.kveltrim.kveltrim.metainfo.xml
             share/doc/kveltrim/copyright share/doc/kveltrim/changelog)
  if(NOT EXISTS ${WORK}/first/${file})
    message(FATAL_ERROR "the install lacks ${file}")
  endif()
endforeach()

# The metainfo is valid and names the desktop entry and icon installed with it.
execute_process(COMMAND appstreamcli validate-tree --no-net ${WORK}/first
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "appstreamcli validate-tree gave status ${rc}: ${out}")
endif()

# A game started at the title, its state and screen dumped 200 frames in.
set(SCRIPT "t100 press SPACE\nf200 state s.json\nf200 shot s.png\n")

# Plays the script in a fresh directory `dir` with the command that follows
# (the program and its options) and fails unless it ends well.
function(play dir)
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  file(WRITE ${dir}/start.txt "${SCRIPT}")
  execute_process(COMMAND ${ARGN} --headless --seed=1 --script=${dir}/start.txt 33
                  WORKING_DIRECTORY ${dir} RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGN} in ${dir} gave status ${rc}: ${err}")
  endif()
endfunction()

# Fails unless `dir` holds the same dumps as the build tree's run, and HI.TBL.
function(same_as_build dir)
  foreach(file s.json s.png)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/build/${file} ${dir}/${file}
                    RESULT_VARIABLE differ)
    if(NOT differ EQUAL 0)
      message(FATAL_ERROR "${dir}/${file} differs from the build tree's")
    endif()
  endforeach()
  if(NOT EXISTS ${dir}/HI.TBL)
    message(FATAL_ERROR "no HI.TBL written in ${dir}")
  endif()
endfunction()

play(${WORK}/build ${BINARY})
play(${WORK}/play ${WORK}/first/bin/kveltrim)
same_as_build(${WORK}/play)

# The tree moved as a whole still finds its data beside it.
file(RENAME ${WORK}/first ${WORK}/moved)
play(${WORK}/play-moved ${WORK}/moved/bin/kveltrim)
same_as_build(${WORK}/play-moved)
execute_process(COMMAND ${WORK}/moved/bin/kveltrim --headless --play=${DEMO}
                WORKING_DIRECTORY ${WORK}/play-moved RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed program replayed ${DEMO} with status ${rc}: ${err}")
endif()

# --user-dir, as the desktop entry starts it: the dumps and HI.TBL land in
# $XDG_DATA_HOME/kveltrim, made when missing, not in the working directory.
play(${WORK}/started ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${WORK}/xdg ${WORK}/moved/bin/kveltrim --user-dir)
same_as_build(${WORK}/xdg/kveltrim)
if(EXISTS ${WORK}/started/HI.TBL)
  message(FATAL_ERROR "--user-dir wrote HI.TBL into the working directory")
endif()

# The data moved out: found with --data=DIR, missed without it.
file(RENAME ${WORK}/moved/share/kveltrim/data ${WORK}/mydata)
play(${WORK}/play-data ${WORK}/moved/bin/kveltrim --data=${WORK}/mydata)
same_as_build(${WORK}/play-data)
file(MAKE_DIRECTORY ${WORK}/empty)
execute_process(COMMAND ${WORK}/moved/bin/kveltrim --headless 33
                WORKING_DIRECTORY ${WORK}/empty RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
foreach(dir "./data" "${WORK}/moved/bin/data" "${WORK}/moved/share/kveltrim/data")
  string(FIND "${err}" "${dir}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the missing data's message does not name ${dir}: ${err}")
  endif()
endforeach()
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "missing data gave status ${rc}, not 2")
endif()
