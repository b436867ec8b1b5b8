// Keeps the page's files for use without the network: every file of the page's own
// origin is fetched from the network when it can be and kept; without the network the
// kept copy answers.
'use strict';

const kCache = 'wordloom-v2';
// The language table (english.wlng) is kept once the assistant's worker has fetched it.
const kPageFiles = ['./', 'index.html', 'page.js', 'page.css', 'wordloom.js', 'wordloom.wasm', 'assist_worker.js',
                    'wordloom_assist.js', 'wordloom_assist.wasm'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kPageFiles)).then(() => self.skipWaiting()));
});

// An earlier version's copies go.
self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== kCache).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(kCache).then((cache) => cache.put(request, copy));
        }
        return response;
      })
      .catch(() => caches.match(request, { ignoreSearch: true }).then((kept) => kept || Response.error())));
});
