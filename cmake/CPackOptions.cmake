# Read by cpack once for each package it makes, CPACK_GENERATOR naming it.

# --- DEB -------------------------------------------------------------------
# The .deb is laid out as Debian's games are (cmake/debian-layout.cmake);
# the other packages keep the tree of `cmake --install`.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_CUSTOM_INSTALL_VARIABLES "KV_DEBIAN_LAYOUT=ON")
endif()
