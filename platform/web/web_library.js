// The few things the web host and the browser's file back end ask of the page
// and of the browser, linked into the program (the C++ declares them extern "C").
// Those that wait yield to the browser through Asyncify.
mergeInto(LibraryManager.library, {
  // Sleeps until an input event calls the wake-up, or the time is up; a
  // negative time is none, and no timer is set: an idle tab costs nothing.
  WebSleepUntilInput: function (timeout_ms) {
    return Asyncify.handleSleep((wakeUp) => {
      let done = false;
      const finish = () => {
        if (done) return;
        done = true;
        if (timer !== null) clearTimeout(timer);
        Module.cromaWake = null;
        wakeUp();
      };
      const timer = timeout_ms >= 0 ? setTimeout(finish, timeout_ms) : null;
      // An event wakes the game once its handler has returned: the program
      // must not resume while the handler is still inside it.
      Module.cromaWake = () => queueMicrotask(finish);
    });
  },

  WebWakeFromInput: function () {
    if (Module.cromaWake) Module.cromaWake();
  },

  // The rectangle (x, y, width, height) of the 640x480 RGBA frame at `pixels`
  // into the canvas, then told to the page, which scales that rectangle where
  // it shows the picture sharply. The host draws into two frames in turn: a
  // view of each is kept.
  WebPutRect: function (pixels, x, y, width, height) {
    const page = Module.cromaPage;
    page.images = page.images || new Map();
    let image = page.images.get(pixels);
    if (!image || image.data.buffer !== HEAPU8.buffer) {
      image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, 640 * 480 * 4), 640, 480);
      page.images.set(pixels, image);
    }
    page.context.putImageData(image, 0, 0, x, y, width, height);
    page.framed(x, y, width, height, image);
  },

  WebShowPointer: function (visible) {
    Module.cromaPage.canvas.style.cursor = visible ? 'default' : 'none';
  },

  WebShowCursor: function (column, row, rgb, keys) {
    Module.cromaPage.cursor(column, row, rgb, UTF8ToString(keys));
  },

  WebSetTextMode: function (on) { Module.cromaPage.textMode(on !== 0); },

  WebToggleFullscreen: function () { Module.cromaPage.toggleFullscreen(); },

  WebBell: function () { Module.cromaPage.bell(); },

  WebShowEnd: function (code) { Module.cromaPage.ended(code); },

  WebFocusPlace: function () { return Module.cromaPage.focusPlace(); },

  WebLeaveGame: function () { Module.cromaPage.leaveGame(); },

  WebNarrate: function (line) { Module.cromaPage.narrate(UTF8ToString(line)); },

  // The local time of day as ((hour * 100 + minute) * 100 + second) * 100 + hundredths.
  WebLocalTimeOfDay: function () {
    const now = new Date();
    return ((now.getHours() * 100 + now.getMinutes()) * 100 + now.getSeconds()) * 100 +
      Math.floor(now.getMilliseconds() / 10);
  },

  // The best-players file through the page's store (page/store.js). The
  // loaded bytes wait in Module.cromaLoaded until WebListTake copies them.
  // Returns the stored length, -1 when there is no such file, -2 when the
  // store could not be read.
  WebListLoad: function (path) {
    const name = UTF8ToString(path);
    return Asyncify.handleAsync(async () => {
      try {
        Module.cromaLoaded = await window.cromaStore.load(name);
        return Module.cromaLoaded ? Module.cromaLoaded.length : -1;
      } catch (error) {
        console.warn(`IndexedDB: ${error}`);
        return -2;
      }
    });
  },

  WebListTake: function (into) {
    HEAPU8.set(Module.cromaLoaded, into);
    Module.cromaLoaded = null;
  },

  // Makes an empty file unless there is one: 0 made, 1 there already, 2 failed.
  WebListCreate: function (path) {
    const name = UTF8ToString(path);
    return Asyncify.handleAsync(async () => {
      try {
        return (await window.cromaStore.add(name, new Uint8Array(0))) === 'added' ? 0 : 1;
      } catch (error) {
        console.warn(`IndexedDB: ${error}`);
        return 2;
      }
    });
  },

  // Stores the file's length bytes at `bytes` whole, in one transaction: the
  // old record or the new one, never a part of each. Returns 0, or 1 when
  // the browser refused it, aborted it or did not finish it in time.
  WebListStore: function (path, bytes, length) {
    const name = UTF8ToString(path);
    const copy = HEAPU8.slice(bytes, bytes + length);
    return Asyncify.handleAsync(async () => {
      try {
        await window.cromaStore.store(name, copy);
        return 0;
      } catch (error) {
        console.warn(`IndexedDB: ${error}`);
        return 1;
      }
    });
  },

  // Returns 0, or 1 when the record could not be removed.
  WebListRemove: function (path) {
    const name = UTF8ToString(path);
    return Asyncify.handleAsync(async () => {
      try {
        await window.cromaStore.remove(name);
        return 0;
      } catch (error) {
        console.warn(`IndexedDB: ${error}`);
        return 1;
      }
    });
  },

  // Waits for the Web Lock named after the file (shared or exclusive) at most
  // timeout_ms, and holds it until WebReleaseLock (or the page is hidden).
  // Returns 0, or 1 when the lock was not granted in time.
  WebAcquireLock: function (name, exclusive, timeout_ms) {
    const path = UTF8ToString(name);
    return Asyncify.handleAsync(async () => {
      Module.cromaLocks = Module.cromaLocks || {};
      try {
        Module.cromaLocks[path] = await window.cromaStore.lock(path, exclusive !== 0, timeout_ms);
        return 0;
      } catch (error) {
        return 1;
      }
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
});
