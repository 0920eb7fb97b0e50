// The page's store of the best-players file in IndexedDB, its probe at load,
// and the list's download and upload.
'use strict';
window.cromaStore = (() => {
  const listPath = '/cromadivinata/lista.dat';
  const lockWait_ms = 5000;  // as long as the game waits for the list's lock
  // A transaction or an open that has not ended by then is given up: a store
  // the browser refuses must reach the game's error path, never hang it.
  const limit_ms = 3000;

  // The open database, dropped when it closes under the page (storage
  // cleared, another page deleting or upgrading it) or a transaction fails,
  // so that the next load or store opens it again.
  let connection = null;
  function drop(opening) {
    if (connection !== opening) return;
    connection = null;
    opening.then((db) => db.close(), () => {});
  }
  function open() {
    if (connection) return connection;
    const opening = new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new DOMException('the open took too long', 'TimeoutError')),
                               limit_ms);
      const request = indexedDB.open('cromadivinata', 1);
      request.onupgradeneeded = () => request.result.createObjectStore('files');
      request.onerror = () => { clearTimeout(timer); reject(request.error); };
      request.onsuccess = () => {
        clearTimeout(timer);
        const db = request.result;
        db.onclose = () => drop(opening);
        db.onversionchange = () => drop(opening);
        resolve(db);
      };
    });
    connection = opening;
    // An open that fails or comes too late is not kept.
    opening.catch(() => drop(opening));
    return opening;
  }

  // One transaction over the files: `work(files, answer)` makes its requests,
  // and the promise resolves with what it answered once the transaction has
  // completed; an error, an abort or the time limit rejects it, and the
  // transaction is aborted if it is still running.
  async function transact(mode, work) {
    const opening = open();
    const db = await opening;
    return new Promise((resolve, reject) => {
      let ended = false;
      let answer;
      let transaction = null;
      const fail = (error) => {
        if (ended) return;
        ended = true;
        clearTimeout(timer);
        try {
          if (transaction) transaction.abort();
        } catch {
          // Already over.
        }
        drop(opening);
        reject(error);
      };
      const timer = setTimeout(() => fail(new DOMException('the transaction took too long', 'TimeoutError')),
                               limit_ms);
      try {
        transaction = db.transaction('files', mode);
        transaction.oncomplete = () => {
          if (ended) return;
          ended = true;
          clearTimeout(timer);
          resolve(answer);
        };
        transaction.onerror = () => fail(transaction.error || new DOMException('failed', 'UnknownError'));
        transaction.onabort = () => fail(transaction.error || new DOMException('aborted', 'AbortError'));
        work(transaction.objectStore('files'), (value) => { answer = value; });
      } catch (error) {
        fail(error);
      }
    });
  }

  function get(path) {
    return transact('readonly', (files, answer) => {
      const request = files.get(path);
      request.onsuccess = () => answer(request.result);
    });
  }

  // Adds bytes under path unless a record is there: 'added' or 'there'.
  function add(path, bytes) {
    return transact('readwrite', (files, answer) => {
      const request = files.add(bytes, path);
      request.onsuccess = () => answer('added');
      request.onerror = (event) => {
        if (request.error.name !== 'ConstraintError') return;
        // Another page made it first: not a failure of the transaction.
        event.preventDefault();
        event.stopPropagation();
        answer('there');
      };
    });
  }

  // The list as the file system of earlier builds kept it: its database,
  // store and key, and a record { timestamp, mode, contents }. Null when there
  // is none; a failure to read one that is there rejects.
  function earlierList() {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new DOMException('the open took too long', 'TimeoutError')),
                               limit_ms);
      const done = (value) => { clearTimeout(timer); resolve(value); };
      const request = indexedDB.open('/cromadivinata');
      let none = false;
      request.onupgradeneeded = () => {
        // There was no such database: none is left behind.
        none = true;
        request.transaction.abort();
      };
      request.onerror = (event) => {
        event.preventDefault();
        if (none) done(null);
        else { clearTimeout(timer); reject(request.error); }
      };
      request.onsuccess = () => {
        const db = request.result;
        if (!db.objectStoreNames.contains('FILE_DATA')) {
          db.close();
          done(null);
          return;
        }
        try {
          const read = db.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').get(listPath);
          read.onsuccess = () => {
            db.close();
            const entry = read.result;
            const regular = entry && entry.contents && (entry.mode & 0o170000) === 0o100000;
            done(regular ? new Uint8Array(entry.contents) : null);
          };
          read.onerror = () => { db.close(); clearTimeout(timer); reject(read.error); };
        } catch (error) {
          db.close();
          clearTimeout(timer);
          reject(error);
        }
      };
    });
  }

  // The stored bytes of path, or null when there is no such file. A list
  // that only the earlier builds' store holds is taken over.
  async function load(path) {
    const stored = await get(path);
    if (stored !== undefined) return new Uint8Array(stored);
    if (path !== listPath) return null;
    const earlier = await earlierList();
    if (!earlier) return null;
    if ((await add(path, earlier)) === 'there') return load(path);
    return earlier;
  }

  // Stores the file whole, in one transaction: the old record or the new one.
  function store(path, bytes) {
    return transact('readwrite', (files) => { files.put(new Uint8Array(bytes), path); });
  }

  function remove(path) {
    return transact('readwrite', (files) => { files.delete(path); });
  }

  // Holds the page's Web Lock named path, shared or exclusive, waiting at
  // most timeout_ms (then it rejects with a TimeoutError). Resolves with the
  // function that lets it go; the page lets go of every lock it holds when
  // it is hidden, and a closed tab's locks go with it.
  const held = new Set();
  function lock(path, exclusive, timeout_ms) {
    return new Promise((granted, refused) => {
      const waiting = new AbortController();
      const timer = setTimeout(() => waiting.abort(), timeout_ms);
      const grant = (release) => {
        clearTimeout(timer);
        let done = false;
        const letGo = () => {
          if (done) return;
          done = true;
          held.delete(letGo);
          release();
        };
        held.add(letGo);
        granted(letGo);
      };
      let requested;
      try {
        requested = navigator.locks.request(path, { mode: exclusive ? 'exclusive' : 'shared',
                                                    signal: waiting.signal },
                                            () => new Promise(grant));
      } catch (error) {
        requested = Promise.reject(error);
      }
      requested.catch((error) => {
        clearTimeout(timer);
        if (error && error.name === 'AbortError') {
          refused(new DOMException('the lock was not granted in time', 'TimeoutError'));
        } else {
          // No locks for this page: where its storage is blocked, no other
          // tab can store either, and the store itself will fail; a browser
          // without Web Locks goes without, as the game did before them.
          grant(() => {});
        }
      });
    });
  }
  const letAllGo = () => { for (const letGo of [...held]) letGo(); };
  window.addEventListener('pagehide', letAllGo);
  // A run that ended inside a save (an error's report) never closes the
  // file: its end lets go too, or another tab would wait for the lock in vain.
  new MutationObserver(letAllGo).observe(document.documentElement, {
    subtree: true, attributeFilter: ['data-exit-code'] });

  // Whether this browser lets the page keep the list: a probe record
  // written and read back.
  const works = (async () => {
    try {
      const mark = `${Date.now()} ${Math.random()}`;
      await transact('readwrite', (files) => { files.put(mark, 'probe'); });
      return (await get('probe')) === mark;
    } catch (error) {
      console.warn(`IndexedDB: ${error}`);
      return false;
    }
  })();
  // So that the browser does not clear it under storage pressure, where it grants that.
  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});

  function whenBody(then) {
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', then, { once: true });
    else then();
  }
  works.then((ok) => {
    if (ok) return;
    whenBody(() => {
      const notice = document.getElementById('storage-notice');
      notice.textContent = 'Este navegador no deja guardar la lista de mejores jugadores: puedes jugar, ' +
        'pero tus victorias no se guardarán.';
      notice.hidden = false;
    });
  });

  // --- The list travels: download and upload of "lista.dat" -------------------
  // The largest file taken: the game reads its first 3120 bytes, and a list
  // file of a game is that long; a bigger one would only fill the quota.
  const uploadLimit = 1 << 20;

  whenBody(() => {
    // Beside the storage notice; made here unless the page has one.
    let status = document.getElementById('list-status');
    if (!status) {
      status = document.createElement('p');
      status.id = 'list-status';
      status.setAttribute('role', 'status');
      status.hidden = true;
      document.getElementById('storage-notice').after(status);
    }
    const say = (text) => {
      status.textContent = text;
      status.hidden = false;
    };
    let lastUrl = null;

    document.getElementById('download-list').addEventListener('click', async () => {
      let letGo;
      try {
        letGo = await lock(listPath, false, lockWait_ms);
      } catch {
        say('La lista está ocupada en otra pestaña. Inténtalo de nuevo.');
        return;
      }
      let bytes;
      try {
        bytes = await load(listPath);
      } catch (error) {
        console.warn(`IndexedDB: ${error}`);
        say('No se ha podido leer la lista guardada.');
        return;
      } finally {
        letGo();
      }
      if (!bytes || bytes.length === 0) {
        say('Todavía no hay lista de mejores jugadores que descargar.');
        return;
      }
      if (lastUrl) URL.revokeObjectURL(lastUrl);
      lastUrl = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      const link = document.createElement('a');
      link.href = lastUrl;
      link.download = 'lista.dat';
      document.body.append(link);
      link.click();
      link.remove();
      say('Lista descargada.');
    });

    const chooser = document.getElementById('list-file');
    document.getElementById('upload-list').addEventListener('click', () => chooser.click());
    chooser.addEventListener('change', async () => {
      const file = chooser.files[0];
      chooser.value = '';  // the same file can be chosen again
      if (!file) return;
      if (file.size > uploadLimit) {
        say('Ese archivo es demasiado grande para ser una lista. Se conserva la lista actual.');
        return;
      }
      let bytes;
      try {
        bytes = new Uint8Array(await file.arrayBuffer());
      } catch {
        say('No se ha podido leer ese archivo. Se conserva la lista actual.');
        return;
      }
      // Read as the game reads its own file: the program's answer.
      const refusal = Module._CromaListRefusal(bytes.length);
      if (refusal !== 0) {
        say(`Ese archivo no es una lista de mejores jugadores que el juego pueda leer (error ${refusal}). ` +
            'Se conserva la lista actual.');
        return;
      }
      let letGo;
      try {
        letGo = await lock(listPath, true, lockWait_ms);
      } catch {
        say('La lista está ocupada en otra pestaña. Inténtalo de nuevo; se conserva la lista actual.');
        return;
      }
      try {
        await store(listPath, bytes);
        say('Lista cargada.');
      } catch (error) {
        console.warn(`IndexedDB: ${error}`);
        say('Este navegador no ha dejado guardar la lista. Se conserva la lista anterior.');
      } finally {
        letGo();
      }
    });
  });
  return { listPath, works, load, add, store, remove, lock };
})();
