// Keeps the game playable without a network once it has been loaded: this
// build's files are kept in a cache of its own. The page itself is asked
// for on the network first, so a new build is seen as soon as there is one;
// the game's files, named after their build, are taken from the cache.
const BUILD = '@KV_BUILD@';
const CACHE = 'kveltrim-' + BUILD;
const FILES = ['./', 'index.html', 'favicon.png', 'icon-256.png', 'manifest.webmanifest',
               'kveltrim.js?v=' + BUILD, 'kveltrim.wasm?v=' + BUILD, 'kveltrim.data?v=' + BUILD];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

// The caches of older builds go.
self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('kveltrim-') && n !== CACHE)
                                      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  if (request.mode === 'navigate') {
    event.respondWith(fetch(request).catch(() => caches.match(request, { ignoreSearch: true })
      .then((page) => page || caches.match('index.html'))));
    return;
  }
  event.respondWith(caches.match(request).then((kept) => kept || fetch(request)));
});
