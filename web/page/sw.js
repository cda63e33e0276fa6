// The service worker, where the page is served from a web server: it keeps
// the site's own files, so that the page opens and works with the network
// gone.  build-site.sh fills in the version (a digest of the files), so that
// a new site replaces the old copy.
'use strict';

const CACHE = 'zanthar-web-@VERSION@';
const FILES = ['./', 'index.html', 'page.css', 'page.js', 'worker-main.js'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('zanthar-web-') && k !== CACHE)
      .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The site's own files from the cache first, then from the server; nothing
// else is asked for.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(request, {ignoreSearch: true})
    .then((hit) => hit || fetch(request))));
});
