// Keeps every file of the site in a cache named for this build, so that after
// one visit the game starts with no network. A new build's worker fills a
// cache of its own while the old build keeps playing from the old one, and
// takes over only when no page of the old build is open: a page never mixes
// two builds' files. packaging/web/build.sh writes the build's name and file list in.
const cachePrefix = 'quorbellinax ' + self.registration.scope + ' ';
const cacheName = cachePrefix + '@BUILD@';
const siteFiles = '@FILES@'.split(' ');

// Fetched past the browser's own cache, which may still hold an older build's files.
self.addEventListener('install', event => {
  event.waitUntil(caches.open(cacheName).then(cache =>
    cache.addAll(siteFiles.map(file => new Request(file, { cache: 'reload' })))));
});

// The old builds' caches of this very folder go; other games' and other
// folders' caches on the same web origin stay.
self.addEventListener('activate', event => {
  event.waitUntil(caches.keys().then(names => Promise.all(names
    .filter(name => name.startsWith(cachePrefix) && name !== cacheName)
    .map(name => caches.delete(name)))));
});

// The address's query (?tv=1) chooses the game's output, not the file.
self.addEventListener('fetch', event => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(cacheName)
    .then(cache => cache.match(event.request, { ignoreSearch: true }))
    .then(kept => kept || fetch(event.request)));
});
