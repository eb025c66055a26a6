# Lays out the browser build's site from the linked program and the page:
#   cmake -DKV_GAME=<dir of kveltrim.js/.wasm/.data> -DKV_WEB=<web/> -DKV_ICONS=<icons/> -DKV_SITE=<site/> -P site.cmake
# The program, its data and the page's loader are named by a hash of their
# contents (kveltrim.<hash>.wasm), so a browser never runs an old build from
# its cache after a new one is served: only index.html, sw.js and the
# manifest keep their names. The service worker caches this build's files
# under a name of its own and lists them here.

function(kv_hash_name file stem ext out)
  file(SHA256 ${file} hash)
  string(SUBSTRING ${hash} 0 12 hash)
  set(${out} ${stem}.${hash}.${ext} PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${KV_SITE})
file(MAKE_DIRECTORY ${KV_SITE})

# The linker gives the packed data a random package id in the game's script;
# one made from the data's own hash instead gives the same site bytes from the
# same sources, so a returning player fetches only what changed.
file(READ ${KV_GAME}/kveltrim.js script)
file(SHA256 ${KV_GAME}/kveltrim.data data_hash)
string(REGEX REPLACE "^(........)(....)(....)(....)(............).*$" "\\1-\\2-\\3-\\4-\\5" data_id ${data_hash})
string(REGEX REPLACE "\"package_uuid\":\"[0-9a-f-]+\"" "\"package_uuid\":\"${data_id}\"" script "${script}")
file(MAKE_DIRECTORY ${KV_SITE}/.game)
file(WRITE ${KV_SITE}/.game/kveltrim.js "${script}")
file(COPY_FILE ${KV_GAME}/kveltrim.wasm ${KV_SITE}/.game/kveltrim.wasm)
file(COPY_FILE ${KV_GAME}/kveltrim.data ${KV_SITE}/.game/kveltrim.data)

foreach(ext js wasm data)
  kv_hash_name(${KV_SITE}/.game/kveltrim.${ext} kveltrim ${ext} name)
  file(RENAME ${KV_SITE}/.game/kveltrim.${ext} ${KV_SITE}/${name})
  file(SIZE ${KV_SITE}/${name} size)
  string(TOUPPER ${ext} EXT)
  set(KV_GAME_${EXT} ${name})
  set(KV_GAME_${EXT}_BYTES ${size})
endforeach()
file(REMOVE_RECURSE ${KV_SITE}/.game)

# The game's icon, drawn by mkdata: the tab's icon and the installed app's.
foreach(size 32 64 256)
  file(COPY_FILE ${KV_ICONS}/${size}x${size}/apps/kveltrim.png ${KV_SITE}/icon-${size}.png)
endforeach()
file(COPY_FILE ${KV_WEB}/manifest.webmanifest ${KV_SITE}/manifest.webmanifest)

configure_file(${KV_WEB}/boot.js ${KV_SITE}/boot.js @ONLY)
kv_hash_name(${KV_SITE}/boot.js boot js KV_BOOT)
file(RENAME ${KV_SITE}/boot.js ${KV_SITE}/${KV_BOOT})
# The world table's part of the page.
kv_hash_name(${KV_WEB}/world.js world js KV_WORLD)
file(COPY_FILE ${KV_WEB}/world.js ${KV_SITE}/${KV_WORLD})
configure_file(${KV_WEB}/index.html ${KV_SITE}/index.html @ONLY)

# The build's name for its cache: a hash of everything the page loads.
set(KV_CACHED index.html ${KV_BOOT} ${KV_WORLD} ${KV_GAME_JS} ${KV_GAME_WASM} ${KV_GAME_DATA}
    manifest.webmanifest icon-32.png icon-64.png icon-256.png)
set(all "")
foreach(name ${KV_CACHED})
  file(SHA256 ${KV_SITE}/${name} hash)
  string(APPEND all ${hash})
endforeach()
string(SHA256 KV_BUILD "${all}")
string(SUBSTRING ${KV_BUILD} 0 12 KV_BUILD)
list(TRANSFORM KV_CACHED PREPEND "'")
list(TRANSFORM KV_CACHED APPEND "'")
list(JOIN KV_CACHED ", " KV_CACHED)
configure_file(${KV_WEB}/sw.js ${KV_SITE}/sw.js @ONLY)
