// The page's service worker, over http(s) only: every file of the page in
// one cache at the first visit, then served from it, so that the page opens
// with no network. The build writes the list of files and the version (a
// hash of their contents) below; a new version fetches them all again and
// drops the old cache.
'use strict';

const version = 'KESTRIN_VERSION';
const files = KESTRIN_FILES;
const cacheName = `kestrin-${version}`;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files.map((name) => new Request(name, { cache: 'reload' })))));
  self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('kestrin-') && name !== cacheName)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  // The page's own files only: nothing else is asked for, and nothing
  // else is answered from here.
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith(caches.open(cacheName).then(async (cache) => {
    const key = url.pathname.endsWith('/') ? new Request(new URL('index.html', url)) : event.request;
    return (await cache.match(key, { ignoreSearch: true })) ?? fetch(event.request);
  }));
});
