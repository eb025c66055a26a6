# The Windows program and its zip, kveltrim-VERSION-windows-x64.zip: the
# program with the libraries it needs beside it, data/, a README.txt for
# players and the libraries' licence texts. Included by the top-level
# CMakeLists.txt for a WIN32 build (scripts/windows.sh).

# SDL2main gives the program its main: it takes the command line from the
# system as UTF-16 and hands it on as UTF-8, so names in any script reach
# the game intact.
target_link_libraries(kveltrim PRIVATE SDL2::SDL2main)
# The C and C++ runtimes, the thread library, libpng and zlib go inside the
# program; SDL2.dll alone goes beside it.
target_link_options(kveltrim PRIVATE -static)

# The program's icon, in Explorer and on its window: the desktop icon's
# pictures, which the native build's mkdata draws beside its data/, and the
# small sizes Explorer and the task bar ask for (48, 24 and 16 px, each pixel
# the average of the 256 px picture's below it), in one .ico made by
# ImageMagick.
cmake_path(GET KV_DATA_DIR PARENT_PATH KV_NATIVE_BUILD)
set(KV_ICON_DIR ${KV_NATIVE_BUILD}/icons)
set(KV_ICON_PNGS)
foreach(size 256 64 32)
  list(APPEND KV_ICON_PNGS ${KV_ICON_DIR}/${size}x${size}/apps/kveltrim.png)
endforeach()
set(KV_ICON_SMALL)
foreach(size 48 24 16)
  list(APPEND KV_ICON_SMALL "(" ${KV_ICON_DIR}/256x256/apps/kveltrim.png -filter Box -resize ${size}x${size} ")")
endforeach()
find_program(KV_CONVERT convert REQUIRED)
set(KV_ICO ${CMAKE_BINARY_DIR}/kveltrim.ico)
add_custom_command(OUTPUT ${KV_ICO}
  COMMAND ${KV_CONVERT} ${KV_ICON_PNGS} ${KV_ICON_SMALL} ${KV_ICO}
  DEPENDS ${KV_ICON_PNGS}
  VERBATIM)

# The manifest (per-monitor DPI awareness: the window's pixels are the
# screen's at any display scale, so the picture stays sharp) and the version
# Explorer shows, with the icon in the program's resources.
string(REPLACE "." "," KV_VERSION_COMMAS "${PROJECT_VERSION}.0")
set(KV_VERSION4 "${PROJECT_VERSION}.0")
set(KV_MANIFEST ${CMAKE_BINARY_DIR}/kveltrim.manifest)
configure_file(${CMAKE_SOURCE_DIR}/dist/windows/kveltrim.manifest ${KV_MANIFEST} @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/dist/windows/kveltrim.rc ${CMAKE_BINARY_DIR}/kveltrim.rc @ONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/kveltrim.rc PROPERTIES OBJECT_DEPENDS "${KV_ICO};${KV_MANIFEST}")
target_sources(kveltrim PRIVATE ${CMAKE_BINARY_DIR}/kveltrim.rc)

# The DLLs from the cross-built prefix that the program loads.
get_target_property(KV_SDL2_DLL SDL2::SDL2 IMPORTED_LOCATION_RELEASE)
if(NOT KV_SDL2_DLL)
  get_target_property(KV_SDL2_DLL SDL2::SDL2 IMPORTED_LOCATION)
endif()
cmake_path(GET KV_SDL2_DLL PARENT_PATH KV_DEPS_BIN)
cmake_path(GET KV_DEPS_BIN PARENT_PATH KV_DEPS_PREFIX)

# SDL2.dll without its symbols (about two thirds of its size), and data/,
# beside the program in the build tree too, so it plays from there.
set(KV_SDL2_STRIPPED ${CMAKE_BINARY_DIR}/stripped/SDL2.dll)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/stripped)
add_custom_command(OUTPUT ${KV_SDL2_STRIPPED}
  COMMAND ${CMAKE_STRIP} --strip-unneeded -o ${KV_SDL2_STRIPPED} ${KV_SDL2_DLL}
  DEPENDS ${KV_SDL2_DLL}
  VERBATIM)
add_custom_target(strippedsdl DEPENDS ${KV_SDL2_STRIPPED})
add_dependencies(kveltrim strippedsdl)
add_custom_command(TARGET kveltrim POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${KV_SDL2_STRIPPED} $<TARGET_FILE_DIR:kveltrim>
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${KV_DATA_DIR} $<TARGET_FILE_DIR:kveltrim>/data
  VERBATIM)

install(TARGETS kveltrim RUNTIME DESTINATION .)
install(FILES ${KV_SDL2_STRIPPED} DESTINATION .)
install(DIRECTORY ${KV_DATA_DIR}/ DESTINATION data)

# The zip's text files in Windows' line ends, so Notepad of any age shows
# them: the players' README with its version, the game's licence, and the
# licence texts of what the program carries (SDL2, libpng, zlib, and
# MinGW-w64's thread library, linked into it, whose notice Debian's package
# keeps in its copyright file).
function(kv_crlf_copy from to)
  file(READ ${from} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${to} "${text}")
endfunction()
configure_file(${CMAKE_SOURCE_DIR}/dist/windows/README.txt ${CMAKE_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/README.txt DESTINATION .)
kv_crlf_copy(${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/LICENSE.txt)
install(FILES ${CMAKE_BINARY_DIR}/LICENSE.txt DESTINATION .)
set(KV_MINGW_COPYRIGHT /usr/share/doc/mingw-w64-x86-64-dev/copyright)
set(KV_LICENSES ${CMAKE_BINARY_DIR}/licenses)
file(MAKE_DIRECTORY ${KV_LICENSES})
# The paragraphs of the library's own files (its tests are not shipped) and
# the licence texts they name.
execute_process(COMMAND awk -v RS= -v ORS=\n\n
  "/^Files: mingw-w64-libraries\\/winpthreads\\// && !/tests_pthread/ || /^License: (expat|BSD-3-clause)\\n /"
  ${KV_MINGW_COPYRIGHT}
  OUTPUT_FILE ${KV_LICENSES}/winpthreads.raw COMMAND_ERROR_IS_FATAL ANY)
file(READ ${KV_LICENSES}/winpthreads.raw KV_WINPTHREADS)
file(WRITE ${KV_LICENSES}/winpthreads.raw
  "MinGW-w64's winpthreads, linked into kveltrim.exe; its notice as Debian's package mingw-w64-x86-64-dev gives it:\n\n${KV_WINPTHREADS}")
set(KV_LICENSE_TEXTS)
foreach(part SDL2 libpng zlib)
  kv_crlf_copy(${KV_DEPS_PREFIX}/licenses/${part}.txt ${KV_LICENSES}/${part}.txt)
  list(APPEND KV_LICENSE_TEXTS ${KV_LICENSES}/${part}.txt)
endforeach()
kv_crlf_copy(${KV_LICENSES}/winpthreads.raw ${KV_LICENSES}/winpthreads.txt)
install(FILES ${KV_LICENSE_TEXTS} ${KV_LICENSES}/winpthreads.txt DESTINATION licenses)

set(CPACK_PACKAGE_NAME kveltrim)
set(CPACK_PACKAGE_VENDOR "KVELTRIM")
set(CPACK_GENERATOR ZIP)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_FILE_NAME kveltrim-${PROJECT_VERSION}-windows-x64)
# The zip unpacks into one folder of that name.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
