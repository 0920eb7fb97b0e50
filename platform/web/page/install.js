// What makes the page an app, asked for only once the game shows: the
// offline worker and the page's icons (nothing of it delays the first frame).
'use strict';
(() => {
  function link(rel, href) {
    let element = document.querySelector(`link[rel="${rel}"]`);
    if (!element) {
      element = document.createElement('link');
      element.rel = rel;
      document.head.append(element);
    }
    element.href = href;
  }

  function afterFirstFrame() {
    link('icon', 'icons/icon-192.png');
    link('apple-touch-icon', 'icons/icon-192.png');
    // Only where the browser allows workers (https or this machine).
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('sw.js', { scope: './' }).catch((error) => {
      // The game plays on without it, only not offline.
      console.warn('Cromadivinata: sin juego fuera de línea:', error);
    });
  }

  if (document.body.dataset.ready === '1') afterFirstFrame();
  else window.addEventListener('croma-ready', afterFirstFrame, { once: true });
})();
