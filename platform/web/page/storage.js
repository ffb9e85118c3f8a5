// The game's data directory (settings, saved game, leaderboard, the last replay) lives in the browser's
// IndexedDB, in the layout emscripten's own IDBFS used (one store of files keyed by their path), so data kept
// by earlier versions of the page still loads; the page opens the database (Module.torvekDatabase). It is read before the game starts, and every file written,
// renamed or removed there is written through right after the game's own work of the moment (so a file
// written aside and then renamed over the old one is stored once, complete).
//
// When the browser has no storage, blocks it, or refuses a write (its quota is full), the game plays on with
// the files in memory: Module.torvekStorage says so, the game's notice banner tells the player, and the next
// write that succeeds ends the notice.
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
  var dir = "/data";
  var STORE = "";
  var state = (Module["torvekStorage"] = {failing: false, reason: "", writes: 0});
  var db = null;
  var stored = {};  // path -> mtime (ms) of what the database holds
  FS.mkdir(dir);
  addRunDependency("torvek-data");
  // The page opened the database while the game downloaded (index.html).
  var opening = Module["torvekDatabase"] || Promise.resolve({why: "the page opened no storage"});
  opening.then(function (opened) {
    if (!opened.db) {
      failed("the saved data cannot be read (" + opened.why + ")");
      ready();
      return;
    }
    db = opened.db;
    STORE = opened.store;
    readAll(function (why) {
      if (why) failed("the saved data could not be read (" + why + ")");
      ready();
    });
  });

  function failed(reason) {
    if (!state.failing || state.reason !== reason) err("torvek: " + reason + "; progress will not be kept");
    state.failing = true;
    state.reason = reason;
  }

  function describe(error) {
    return error ? String(error.name || error.message || error) : "unknown error";
  }

  // Reads every stored file into the data directory.
  function readAll(done) {
    var transaction;
    try {
      transaction = db.transaction([STORE], "readonly");
    } catch (e) {
      return done(describe(e));
    }
    var entries = [];
    transaction.objectStore(STORE).openCursor().onsuccess = function (event) {
      var cursor = event.target.result;
      if (!cursor) return;
      entries.push([String(cursor.key), cursor.value]);
      cursor.continue();
    };
    transaction.oncomplete = function () {
      entries.sort(function (a, b) { return a[0] < b[0] ? -1 : 1; });
      entries.forEach(function (entry) {
        var path = entry[0];
        var value = entry[1] || {};
        if (!inside(path) || path === dir) return;
        try {
          if (FS.isDir(value.mode)) {
            FS.mkdirTree(path);
          } else if (value.contents) {
            FS.writeFile(path, new Uint8Array(value.contents));
            var time = value.timestamp instanceof Date ? value.timestamp.getTime() : Date.now();
            FS.utime(path, time, time);
          }
          stored[path] = FS.stat(path).mtime.getTime();
        } catch (e) {
          err("torvek: a stored file could not be read back: " + path);
        }
      });
      done(null);
    };
    transaction.onerror = function (event) {
      event.preventDefault();
    };
    transaction.onabort = function () { done(describe(transaction.error)); };
  }

  function ready() {
    // Only the game's own writes from now on are written through, not the files just read in.
    after("close", function (stream) { return stream && (stream.flags & 3) !== 0 && inside(stream.path); });
    after("write", function (stream) { return stream && inside(stream.path); });
    after("rename", function (from, to) { return inside(from) || inside(to); });
    after("unlink", inside);
    removeRunDependency("torvek-data");
  }

  var syncing = false;
  var again = false;
  var due = false;
  function writeThroughSoon() {
    if (due) return;
    due = true;
    setTimeout(function () {
      due = false;
      writeThrough();
    }, 0);
  }

  // The files of the data directory as they are now: path -> mtime (ms).
  function localFiles() {
    var files = {};
    var pending = [dir];
    while (pending.length) {
      var folder = pending.pop();
      FS.readdir(folder).forEach(function (name) {
        if (name === "." || name === "..") return;
        var path = folder + "/" + name;
        var stat = FS.stat(path);
        if (FS.isDir(stat.mode)) pending.push(path);
        else if (FS.isFile(stat.mode)) files[path] = stat.mtime.getTime();
      });
    }
    return files;
  }

  function writeThrough() {
    if (syncing) {
      again = true;
      return;
    }
    if (!db) {
      failed(state.reason || "the browser keeps no data");
      return;
    }
    var files = localFiles();
    var changed = Object.keys(files).filter(function (p) { return stored[p] !== files[p]; });
    var removed = Object.keys(stored).filter(function (p) { return !(p in files); });
    if (!changed.length && !removed.length) return;
    var transaction;
    try {
      transaction = db.transaction([STORE], "readwrite");
      var store = transaction.objectStore(STORE);
      changed.forEach(function (path) {
        var stat = FS.stat(path);
        store.put({timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path)}, path);
      });
      removed.forEach(function (path) { store.delete(path); });
    } catch (e) {
      failed("the saved data could not be stored (" + describe(e) + ")");
      return;
    }
    syncing = true;
    var finish = function (why) {
      syncing = false;
      if (why) {
        failed("the saved data could not be stored (" + why + ")");
      } else {
        changed.forEach(function (path) { stored[path] = files[path]; });
        removed.forEach(function (path) { delete stored[path]; });
        state.failing = false;
        state.reason = "";
        state.writes++;
      }
      if (again) {
        again = false;
        writeThrough();
      }
    };
    transaction.oncomplete = function () { finish(null); };
    transaction.onerror = function (event) { event.preventDefault(); };
    transaction.onabort = function () { finish(describe(transaction.error)); };
  }

  function inside(path) {
    return typeof path === "string" && (path === dir || path.indexOf(dir + "/") === 0);
  }
  // Runs FS[name] and then, when changed(...) says the call touched the data directory, writes it through.
  // (In close, the access mode bits of the open flags: 1 write only, 2 read and write.)
  function after(name, changed) {
    var original = FS[name];
    FS[name] = function () {
      var result = original.apply(this, arguments);
      if (changed.apply(null, arguments)) writeThroughSoon();
      return result;
    };
  }
});
