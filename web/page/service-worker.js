// The page's service worker: keeps this build's files in a cache of its own, so that the game starts
// without a network after its first load (from a phone's home screen too). The build writes its id and
// its files in below; a new build is a new worker, whose cache replaces the old one once it takes over.
const Build = '@BUILD@';
const Files = @FILES@;
const CacheName = 'handhold-' + Build;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CacheName).then((cache) => cache.addAll(Files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== CacheName).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The cached build first (its query, ?server=..., does not change which file it is), the network for
// anything else.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET' || new URL(event.request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CacheName)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((cached) => cached || fetch(event.request)));
});
