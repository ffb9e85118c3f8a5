// The browser side of the web host (WebHost.cpp). The page (index.html) keeps its state in
// Module.torvekPage; the host reads it at every animation frame.
mergeInto(LibraryManager.library, {
  // The seed in the page's address ("?seed=N"), or -1.
  torvek_page_seed: function () {
    var text = new URLSearchParams(window.location.search).get("seed");
    return text !== null && /^[0-9]+$/.test(text) ? Number(text) : -1;
  },
  torvek_page_width: function () { return window.innerWidth | 0; },
  torvek_page_height: function () { return window.innerHeight | 0; },
  // A phone or a tablet: played by touch until a key is used.
  torvek_page_touch_first: function () {
    return (navigator.maxTouchPoints > 0 || (window.matchMedia && matchMedia("(pointer: coarse)").matches)) ? 1 : 0;
  },
  // The "turn your phone" screen lies over the game.
  torvek_page_covered: function () { return Module["torvekPage"] && Module["torvekPage"].covered ? 1 : 0; },
  // The page's window has the focus (a tab in the background has none either).
  torvek_page_focused: function () { return !Module["torvekPage"] || Module["torvekPage"].focused ? 1 : 0; },
  torvek_page_storage_failing: function () {
    return Module["torvekStorage"] && Module["torvekStorage"].failing ? 1 : 0;
  },
  // The menu shows, with no dialog over it (where the page may offer a new version).
  torvek_note_menu: function (onMenu) {
    if (Module["onMenuShown"]) Module["onMenuShown"](!!onMenu);
  },
  // Frame figures for the page (and its test): when the first frame was drawn, the frames drawn, and the
  // time of each of the last 600 game steps in milliseconds.
  torvek_note_frame: function (stepMs) {
    var s = (Module["torvekStats"] = Module["torvekStats"] || {frames: 0, steps: []});
    if (!s.frames) {
      s.firstFrameMs = performance.now();
      if (Module["onFirstFrame"]) Module["onFirstFrame"]();
    }
    s.frames++;
    s.steps[s.frames % 600] = stepMs;
  },
  // The game ended itself (the player chose to leave): the page says so.
  torvek_page_ended: function () {
    if (Module["onGameEnded"]) Module["onGameEnded"]();
  },
  // Offers a file of the game's file system to the player as a download.
  torvek_offer_file: function (path, name) {
    try {
      var link = document.createElement("a");
      link.href = URL.createObjectURL(new Blob([FS.readFile(UTF8ToString(path))], {type: "text/plain"}));
      link.download = UTF8ToString(name);
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
    } catch (e) {
      err("torvek: the replay could not be offered: " + e);
    }
  },
  // A new tab without an opener: it cannot reach or navigate the game's page.
  torvek_open_tab: function (url) { window.open(UTF8ToString(url), "_blank", "noopener,noreferrer"); },
});
