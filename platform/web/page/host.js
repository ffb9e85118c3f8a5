// The browser side of the web host (WebHost.cpp).
mergeInto(LibraryManager.library, {
  // The seed in the page's address ("?seed=N"), or -1.
  torvek_page_seed: function () {
    var text = new URLSearchParams(window.location.search).get("seed");
    return text !== null && /^[0-9]+$/.test(text) ? Number(text) : -1;
  },
  torvek_page_width: function () { return window.innerWidth | 0; },
  torvek_page_height: function () { return window.innerHeight | 0; },
  // Frame figures for the page (and its test): when the first frame was drawn, the frames drawn, and the
  // time of each of the last 600 game steps in milliseconds.
  torvek_note_frame: function (stepMs) {
    var s = (Module["torvekStats"] = Module["torvekStats"] || {frames: 0, steps: []});
    if (!s.frames) s.firstFrameMs = performance.now();
    s.frames++;
    s.steps[s.frames % 600] = stepMs;
  },
  // The game ended itself (the player chose to leave): the page says so.
  torvek_page_ended: function () {
    if (Module["onGameEnded"]) Module["onGameEnded"]();
  },
  // A new tab without an opener: it cannot reach or navigate the game's page.
  torvek_open_tab: function (url) { window.open(UTF8ToString(url), "_blank", "noopener,noreferrer"); },
});
