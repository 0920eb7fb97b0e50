// The few things the web host and the browser's file back end ask of the page
// and of the browser, linked into the program (the C++ declares them extern "C").
// The three that wait yield to the browser through Asyncify.
mergeInto(LibraryManager.library, {
  // Sleeps until an input event calls the wake-up, or the time is up. Only a
  // timer and the next event end it: an idle tab costs nothing in between.
  WebSleepUntilInput: function (timeout_ms) {
    return Asyncify.handleSleep((wakeUp) => {
      let done = false;
      const finish = () => {
        if (done) return;
        done = true;
        clearTimeout(timer);
        Module.cromaWake = null;
        wakeUp();
      };
      const timer = setTimeout(finish, timeout_ms);
      // An event wakes the game once its handler has returned: the program
      // must not resume while the handler is still inside it.
      Module.cromaWake = () => queueMicrotask(finish);
    });
  },

  WebWakeFromInput: function () {
    if (Module.cromaWake) Module.cromaWake();
  },

  // The rectangle (x, y, width, height) of the 640x480 RGBA frame at `pixels`
  // into the canvas. The host draws into two frames in turn: a view of each is kept.
  WebPutRect: function (pixels, x, y, width, height) {
    const page = Module.cromaPage;
    page.images = page.images || new Map();
    let image = page.images.get(pixels);
    if (!image || image.data.buffer !== HEAPU8.buffer) {
      image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, 640 * 480 * 4), 640, 480);
      page.images.set(pixels, image);
    }
    page.context.putImageData(image, 0, 0, x, y, width, height);
    page.framed();
  },

  WebShowPointer: function (visible) {
    Module.cromaPage.canvas.style.cursor = visible ? 'default' : 'none';
  },

  WebShowCursor: function (column, row, rgb) { Module.cromaPage.cursor(column, row, rgb); },

  WebSetTextMode: function (on) { Module.cromaPage.textMode(on !== 0); },

  WebToggleFullscreen: function () { Module.cromaPage.toggleFullscreen(); },

  WebBell: function () { Module.cromaPage.bell(); },

  WebShowEnd: function (code) { Module.cromaPage.ended(code); },

  // The local time of day as ((hour * 100 + minute) * 100 + second) * 100 + hundredths.
  WebLocalTimeOfDay: function () {
    const now = new Date();
    return ((now.getHours() * 100 + now.getMinutes()) * 100 + now.getSeconds()) * 100 +
      Math.floor(now.getMilliseconds() / 10);
  },

  // Returns once the game's folder has been loaded from IndexedDB (at once,
  // without yielding, after that).
  WebFolderReady: function () {
    return Asyncify.handleSleep((wakeUp) => {
      if (Module.cromaFolderLoaded) wakeUp();
      else Module.cromaFolder.then(() => wakeUp());
    });
  },

  // Waits for the Web Lock named after the file (shared or exclusive) at most
  // timeout_ms, and holds it until WebReleaseLock. Once granted, the file
  // is read again from IndexedDB, where another tab may have stored it since
  // this one loaded it; the stored copy replaces this tab's in place, so that
  // open handles read it. Returns 0, or 1 when the lock was not granted in time.
  WebAcquireLock__deps: ['$FS', '$IDBFS'],
  WebAcquireLock: function (name, exclusive, timeout_ms) {
    const path = UTF8ToString(name);
    return Asyncify.handleAsync(async () => {
      Module.cromaLocks = Module.cromaLocks || {};
      if (navigator.locks) {
        try {
          await new Promise((granted, refused) => {
            const options = { mode: exclusive ? 'exclusive' : 'shared',
                              signal: AbortSignal.timeout(timeout_ms) };
            navigator.locks.request(path, options, () => {
              granted();
              return new Promise((release) => { Module.cromaLocks[path] = release; });
            }).catch(refused);
          });
        } catch (error) {
          return 1;
        }
      }
      const stored = await new Promise((done) => {
        const mount = FS.lookupPath(path).node.mount.mountpoint;
        IDBFS.getDB(mount, (error, db) => {
          if (error) { done(null); return; }
          try {
            const request = db.transaction([IDBFS.DB_STORE_NAME], 'readonly')
              .objectStore(IDBFS.DB_STORE_NAME).get(path);
            request.onsuccess = () => done(request.result || null);
            request.onerror = () => done(null);
          } catch (error) {
            done(null);
          }
        });
      });
      if (stored && stored.contents && FS.isFile(stored.mode)) {
        FS.writeFile(path, stored.contents);
        FS.utime(path, stored.timestamp, stored.timestamp);
      }
      return 0;
    });
  },

  WebReleaseLock: function (name) {
    const path = UTF8ToString(name);
    const locks = Module.cromaLocks || {};
    if (locks[path]) {
      locks[path]();
      delete locks[path];
    }
  },

  // Stores the program's folder in IndexedDB in one transaction: the old table
  // or the new one, never a part of each. Returns 0, 1 for a full quota, or 2.
  WebStoreFolder__deps: ['$FS'],
  WebStoreFolder: function () {
    return Asyncify.handleAsync(() => new Promise((done) => {
      FS.syncfs(false, (error) => {
        if (!error) { done(0); return; }
        const name = error.name || (error.target && error.target.error && error.target.error.name) || '';
        done(name === 'QuotaExceededError' ? 1 : 2);
      });
    }));
  },
});
