// The game's data directory (settings, saved game, leaderboard) lives in the browser's IndexedDB: it is read
// before the game starts, and every file written, renamed or removed there is written through right after
// the game's own work of the moment (so a file written aside and then renamed over the old one is stored
// once, complete).
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
  var dir = "/data";
  FS.mkdir(dir);
  FS.mount(IDBFS, {}, dir);
  addRunDependency("torvek-data");
  FS.syncfs(true, function (error) {
    if (error) err("torvek: the saved data could not be read: " + error);
    // Only the game's own writes from now on are written through, not the files just read in.
    after("close", function (stream) { return stream && (stream.flags & 3) !== 0 && inside(stream.path); });
    after("rename", function (from, to) { return inside(from) || inside(to); });
    after("unlink", inside);
    removeRunDependency("torvek-data");
  });

  var syncing = false;
  var again = false;
  var due = false;
  Module["torvekWrites"] = 0;
  function writeThroughSoon() {
    if (due) return;
    due = true;
    setTimeout(function () {
      due = false;
      writeThrough();
    }, 0);
  }
  function writeThrough() {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) err("torvek: the saved data could not be stored: " + error);
      else Module["torvekWrites"]++;
      if (again) {
        again = false;
        writeThrough();
      }
    });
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
