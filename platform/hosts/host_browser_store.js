// The page side's keeping of the game's files (linked with --js-library
// beside host_browser.js): the game's directory lives in memory, where a
// write is done at once (an fsync in IndexedDB would wait for the database);
// each file it writes is copied into IndexedDB (IDBFS's database), from
// which the next visit starts. Where the browser refuses IndexedDB (a private
// window, storage turned off) or it does not answer, the game plays on
// without it and the page says so.

mergeInto(LibraryManager.library, {
  $NemotasStore__deps: ['$FS', '$IDBFS'],
  $NemotasStore: {
    STORE: '/store',         // the IndexedDB mount: the files the game wrote
    STORE_WAIT_MS: 10000,    // the longest wait for IndexedDB at the start, after which the game plays without it

    // Makes the game's directory and copies into it what the browser keeps;
    // done(true) when the browser keeps files, done(false) when they live
    // only as long as the page.
    open: function(dir, done) {
      var T = NemotasStore, answered = false, timer = null;
      var finish = function(kept) {
        if (answered) return;
        answered = true;
        clearTimeout(timer);
        done(kept);
      };
      timer = setTimeout(function() { finish(false); }, T.STORE_WAIT_MS);
      try {
        FS.mkdir(dir);
      } catch (e) {
        finish(false);
        return;
      }
      T.openStore(function(db) {
        if (answered) return;
        if (!db) return finish(false);
        try {
          FS.mkdir(T.STORE);
          FS.mount(IDBFS, {}, T.STORE);
          FS.syncfs(true, function(error) {
            if (answered) return;
            if (error) return finish(false);
            FS.readdir(T.STORE).forEach(function(name) {
              var path = T.STORE + '/' + name;
              if (FS.isFile(FS.stat(path).mode)) FS.writeFile(dir + '/' + name, FS.readFile(path));
            });
            finish(true);
          });
        } catch (e) {
          finish(false);
        }
      });
    },

    // Copies the file of the game's directory into the browser's keeping;
    // done(0) once the database has it, done(1) when it did not keep it. While
    // the page is being dropped the transaction is sent before this returns,
    // and done is called at once.
    persist: function(file, done) {
      var T = NemotasStore, W = NemotasWeb, path = T.STORE + '/' + file;
      if (!W.api.status.persistent) {
        T.kept(file, false);
        return done(1);
      }
      try {
        FS.writeFile(path, FS.readFile(W.directory + '/' + file));
      } catch (e) {
        T.kept(file, false);
        return done(1);
      }
      if (W.closing) {
        var failed = T.storeNow(path);
        T.kept(file, !failed);
        return done(failed);
      }
      // Only this file: a whole-store sync would also delete from the database
      // the files that another tab (another data set) has stored meanwhile.
      T.storeFile(path, function(failed) {
        T.kept(file, !failed);
        done(failed);
      });
    },

    // The next game opens the database anew.
    stop: function() {
      try {
        if (IDBFS.dbs[NemotasStore.STORE]) IDBFS.dbs[NemotasStore.STORE].close();
        delete IDBFS.dbs[NemotasStore.STORE];
      } catch (e) {}
    },

    // Opens the store's database (IDBFS's, which then finds it open), or
    // answers null: no IndexedDB, or the browser refused it.
    openStore: function(done) {
      var called = false;
      var answer = function(db) {
        if (!called) {
          called = true;
          done(db);
        }
      };
      try {
        // IDBFS would stop the program where there is no IndexedDB at all.
        if (typeof indexedDB == 'undefined' || !indexedDB) return answer(null);
        IDBFS.getDB(NemotasStore.STORE, function(error, db) { answer(error || !db ? null : db); });
      } catch (e) {
        answer(null);
      }
    },

    // Notes that a file has been kept, or not.
    kept: function(name, ok) {
      var s = NemotasWeb.api.status;
      (ok ? s.written : s.failed).push(name);
      if (!ok) NemotasWeb.changedSoon();
    },

    // Writes one file of the store into IDBFS's database; done(0) once the
    // database has it, done(1) when it failed.
    storeFile: function(path, done) {
      var db = IDBFS.dbs[NemotasStore.STORE], called = false, failed = false;
      var finish = function(code) { if (!called) { called = true; done(code); } };
      if (!db) return finish(1);
      try {
        var tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
        tx.oncomplete = function() { finish(failed ? 1 : 0); };
        tx.onerror = function(e) { e.preventDefault(); finish(1); };
        tx.onabort = function() { finish(1); };
        var store = tx.objectStore(IDBFS.DB_STORE_NAME);
        IDBFS.loadLocalEntry(path, function(error, entry) {
          if (error) tx.abort();
          else IDBFS.storeRemoteEntry(store, path, entry, function(e) { if (e) failed = true; });
        });
      } catch (e) {
        finish(1);
      }
    },

    // Writes one file of the store into IDBFS's database in a transaction
    // sent before this function returns: the way out while the page is being
    // dropped, when no callback would run any more.
    storeNow: function(path) {
      var db = IDBFS.dbs[NemotasStore.STORE];
      if (!db) return 1;
      try {
        var tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
        var store = tx.objectStore(IDBFS.DB_STORE_NAME);
        var failed = 0;
        IDBFS.loadLocalEntry(path, function(error, entry) {
          if (error) failed = 1;
          else IDBFS.storeRemoteEntry(store, path, entry, function() {});
        });
        if (tx.commit) tx.commit();
        return failed;
      } catch (e) {
        return 1;
      }
    },

  },
});
