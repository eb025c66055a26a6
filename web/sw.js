// The service worker: keeps this build's files so that the game, once
// loaded, plays without a network. The site's build fills in the build's
// name (a hash of its files) and the files, whose names carry their own
// hashes; a new build is a new cache, and the old ones are removed when it
// takes over.
'use strict';

var CACHE = 'kveltrim-@KV_BUILD@';
var FILES = ['./', @KV_CACHED@];

self.addEventListener('install', function(event) {
  event.waitUntil(caches.open(CACHE).then(function(cache) {
    return cache.addAll(FILES);
  }).then(function() {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function(event) {
  event.waitUntil(caches.keys().then(function(names) {
    return Promise.all(names.filter(function(name) {
      return name.startsWith('kveltrim-') && name !== CACHE;
    }).map(function(name) {
      return caches.delete(name);
    }));
  }).then(function() {
    return self.clients.claim();
  }));
});

// The page itself from the network when there is one (so a new build is
// seen at once), else the kept one, whatever its address asks (?seed=N);
// every other file from the cache first: its name changes with its contents.
self.addEventListener('fetch', function(event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  if (request.mode === 'navigate') {
    event.respondWith(fetch(request, { cache: 'no-cache' }).catch(function() {
      return caches.open(CACHE).then(function(cache) {
        return cache.match(request, { ignoreSearch: true }).then(function(page) {
          return page || cache.match('./');
        });
      });
    }));
    return;
  }
  event.respondWith(caches.open(CACHE).then(function(cache) {
    return cache.match(request).then(function(kept) {
      return kept || fetch(request);
    });
  }));
});
