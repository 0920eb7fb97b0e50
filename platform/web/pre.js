// Runs inside the program's script before main: the game's current folder is
// kept in IndexedDB and loaded before the game starts.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(() => {
  FS.mkdir('/cromadivinata');
  FS.mount(IDBFS, {}, '/cromadivinata');
  FS.chdir('/cromadivinata');
  addRunDependency('cromadivinata-records');
  FS.syncfs(true, (error) => {
    if (error) err('IndexedDB: ' + error);
    removeRunDependency('cromadivinata-records');
  });
  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
});
