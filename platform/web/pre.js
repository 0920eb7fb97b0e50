// Runs inside the program's script before main: the game's current folder is
// kept in IndexedDB and loaded while the game starts.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(() => {
  FS.mkdir('/cromadivinata');
  FS.mount(IDBFS, {}, '/cromadivinata');
  FS.chdir('/cromadivinata');
  // The game starts at once; the file layer waits for this load before its
  // first open (WebFolderReady), which comes long after the title is up. The
  // load starts once the program first waits, after the title's first frame.
  Module.cromaFolder = new Promise((loaded) => {
    setTimeout(() => FS.syncfs(true, (error) => {
      if (error) err('IndexedDB: ' + error);
      Module.cromaFolderLoaded = true;
      loaded();
    }), 0);
  });
  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
});
