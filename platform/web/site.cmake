# Puts the page beside the built program: index.html, the service worker and
# the manifest with the build's name in them (a hash of what the program
# is made of), so that a browser never runs an old build from its cache, and
# the game's icons. Run as: cmake -DKV_PAGE=web -DKV_SITE=site -DKV_ICON_DIR=icons -P site.cmake
set(KV_BUILD_PARTS "")
foreach(name kveltrim.wasm kveltrim.js kveltrim.data)
  file(SHA256 ${KV_SITE}/${name} part)
  string(APPEND KV_BUILD_PARTS ${part})
endforeach()
string(SHA256 KV_BUILD ${KV_BUILD_PARTS})
string(SUBSTRING ${KV_BUILD} 0 16 KV_BUILD)
foreach(name index.html sw.js manifest.webmanifest)
  configure_file(${KV_PAGE}/${name} ${KV_SITE}/${name} @ONLY)
endforeach()
configure_file(${KV_ICON_DIR}/32x32/apps/kveltrim.png ${KV_SITE}/favicon.png COPYONLY)
configure_file(${KV_ICON_DIR}/256x256/apps/kveltrim.png ${KV_SITE}/icon-256.png COPYONLY)
