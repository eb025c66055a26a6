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
# pictures, which the native build's mkdata draws beside its data/, in one
# .ico made by ImageMagick.
cmake_path(GET KV_DATA_DIR PARENT_PATH KV_NATIVE_BUILD)
set(KV_ICON_PNGS)
foreach(size 256 64 32)
  list(APPEND KV_ICON_PNGS ${KV_NATIVE_BUILD}/icons/${size}x${size}/apps/kveltrim.png)
endforeach()
find_program(KV_CONVERT convert REQUIRED)
set(KV_ICO ${CMAKE_BINARY_DIR}/kveltrim.ico)
add_custom_command(OUTPUT ${KV_ICO}
  COMMAND ${KV_CONVERT} ${KV_ICON_PNGS} ${KV_ICO}
  DEPENDS ${KV_ICON_PNGS}
  VERBATIM)
file(WRITE ${CMAKE_BINARY_DIR}/kveltrim.rc "1 ICON \"${KV_ICO}\"\n")
set_source_files_properties(${CMAKE_BINARY_DIR}/kveltrim.rc PROPERTIES OBJECT_DEPENDS ${KV_ICO})
target_sources(kveltrim PRIVATE ${CMAKE_BINARY_DIR}/kveltrim.rc)

# The DLLs from the cross-built prefix that the program loads.
get_target_property(KV_SDL2_DLL SDL2::SDL2 IMPORTED_LOCATION_RELEASE)
if(NOT KV_SDL2_DLL)
  get_target_property(KV_SDL2_DLL SDL2::SDL2 IMPORTED_LOCATION)
endif()
cmake_path(GET KV_SDL2_DLL PARENT_PATH KV_DEPS_BIN)
cmake_path(GET KV_DEPS_BIN PARENT_PATH KV_DEPS_PREFIX)

# SDL2.dll and data/ beside the program in the build tree too, so it plays
# from there.
add_custom_command(TARGET kveltrim POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${KV_SDL2_DLL} $<TARGET_FILE_DIR:kveltrim>
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${KV_DATA_DIR} $<TARGET_FILE_DIR:kveltrim>/data
  VERBATIM)

install(TARGETS kveltrim RUNTIME DESTINATION .)
install(FILES ${KV_SDL2_DLL} DESTINATION .)
install(DIRECTORY ${KV_DATA_DIR}/ DESTINATION data)
# The players' README with its version, in Windows' line ends.
configure_file(${CMAKE_SOURCE_DIR}/dist/windows/README.txt ${CMAKE_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/README.txt DESTINATION .)
install(FILES ${KV_DEPS_PREFIX}/licenses/SDL2.txt ${KV_DEPS_PREFIX}/licenses/libpng.txt
              ${KV_DEPS_PREFIX}/licenses/zlib.txt
        DESTINATION licenses)

set(CPACK_PACKAGE_NAME kveltrim)
set(CPACK_PACKAGE_VENDOR "KVELTRIM")
set(CPACK_GENERATOR ZIP)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_FILE_NAME kveltrim-${PROJECT_VERSION}-windows-x64)
# The zip unpacks into one folder of that name.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
