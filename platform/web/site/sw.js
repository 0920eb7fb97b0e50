// The offline worker: keeps one build's files in a cache of their own and
// serves every page of that build from it, and that cache only.
'use strict';

// The build writes this line: every file of the site with its SHA-256, and a
// version made of them all, so that a new build is a new worker.
const build = { version: 'source', files: [] };

const scope = new URL(self.registration.scope);
// The scope in the name: two copies of the game on one origin keep apart.
const prefix = `cromadivinata ${scope.pathname} `;
const cacheName = prefix + build.version;
const hashes = new Map(build.files);

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

// One file as this build made it, or an error: the browser's cache may hold
// an older copy, and a server half-way through publishing a newer one.
async function fetchChecked(name) {
  for (const mode of ['default', 'reload']) {
    const response = await fetch(new URL(name, scope), { cache: mode, credentials: 'same-origin' });
    if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
    const body = await response.arrayBuffer();
    if (hex(await crypto.subtle.digest('SHA-256', body)) === hashes.get(name)) {
      // Only the type travels: the body is already decoded and has its own length.
      const type = response.headers.get('Content-Type') || 'application/octet-stream';
      return new Response(body, { headers: { 'Content-Type': type } });
    }
  }
  throw new Error(`${name} is not the one this worker was built with`);
}

// Every file is fetched and checked before any is kept: an install either
// holds the whole build or fails, and the worker before it stays.
self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const responses = await Promise.all(build.files.map(([name]) => fetchChecked(name).catch((error) => {
      console.error('Cromadivinata: the new build is not installed:', error.message);
      throw error;
    })));
    const cache = await caches.open(cacheName);
    try {
      await Promise.all(build.files.map(([name], i) => cache.put(new URL(name, scope), responses[i])));
    } catch (error) {
      await caches.delete(cacheName);
      throw error;
    }
  })());
});

// No page is open on the old build any more (see the reload below): its
// cache goes, whole.
self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(prefix) && name !== cacheName) await caches.delete(name);
    }
  })());
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

// A page that reloads while a newer build waits is the only page of this one
// left: the newer worker takes over, and the page loads again from it.
async function handOver() {
  const open = await self.clients.matchAll({ type: 'window' });
  const waiting = self.registration.waiting;
  if (!waiting || open.length > 1) return null;
  waiting.postMessage('take-over');
  return new Response('<!doctype html><meta charset="utf-8"><meta http-equiv="refresh" content="0">',
                      { headers: { 'Content-Type': 'text/html; charset=utf-8' } });
}

async function answer(request, name) {
  if (request.mode === 'navigate') {
    const reload = await handOver();
    if (reload) return reload;
  }
  const cache = await caches.open(cacheName);
  // Cleared by the browser under storage pressure: the network, as without a worker.
  return (await cache.match(new URL(name, scope))) || fetch(request);
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let name = decodeURIComponent(url.pathname.slice(scope.pathname.length));
  if (name === '' || name.endsWith('/')) name += 'index.html';
  if (!hashes.has(name)) return;
  event.respondWith(answer(request, name));
});
