// Keeps the whole site in the browser, so that after one visit the game starts and plays with no network.
// Each version of the site has its own cache, named after its contents; a new version installs beside the
// running one and waits until the page, on its menu, reloads into it.
"use strict";
var VERSION = /*TORVEK_VERSION*/"dev"/*END*/;
var FILES = /*TORVEK_FILES*/["index.html"]/*END*/;
var CACHE = "torvek-" + VERSION;

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(FILES.map(function (name) { return new Request(name, {cache: "no-cache"}); }));
  }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf("torvek-") === 0 && name !== CACHE;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener("message", function (event) {
  if (event.data === "activate") self.skipWaiting();
});

self.addEventListener("fetch", function (event) {
  var request = event.request;
  if (request.method !== "GET") return;
  var url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  // The page itself, whatever its query ("?seed=N"), is this version's index.html.
  var key = request.mode === "navigate" ? "index.html" : request;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(key, {ignoreSearch: true}).then(function (hit) {
      return hit || fetch(request);
    });
  }));
});
