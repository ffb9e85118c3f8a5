// The browser side of the web build's HTTP client (HttpClientFetch.cpp): GET with the browser's fetch.
mergeInto(LibraryManager.library, {
  // Starts a GET of the address; the answer comes back through torvek_http_finished with the same id. The
  // body is read as a stream and the transfer is aborted as soon as it passes maxBytes (announced or
  // received), after totalMs, or after stallMs without data. Redirects are the browser's (http and https).
  torvek_http_start__deps: ["malloc", "free"],
  torvek_http_start: function (id, url, maxBytes, totalMs, stallMs) {
    var address = UTF8ToString(url);
    var controller = new AbortController();
    var http = (Module["torvekHttp"] = Module["torvekHttp"] || {});
    var why = "";
    var stall = 0;
    function stop(reason) {
      if (!why) why = reason;
      controller.abort();
    }
    var total = setTimeout(function () { stop("timed out"); }, totalMs);
    function alive() {
      clearTimeout(stall);
      stall = setTimeout(function () { stop("transfer stalled"); }, stallMs);
    }
    http[id] = stop;
    function finish(status, ok, bytes, error) {
      clearTimeout(total);
      clearTimeout(stall);
      if (!http[id]) return; // cancelled: nothing is reported
      delete http[id];
      var size = bytes ? bytes.length : 0;
      var data = size ? _malloc(size) : 0;
      if (size) HEAPU8.set(bytes, data);
      var errorSize = lengthBytesUTF8(error) + 1;
      var errorText = _malloc(errorSize);
      stringToUTF8(error, errorText, errorSize);
      Module["_torvek_http_finished"](id, status, ok ? 1 : 0, data, size, errorText);
      if (data) _free(data);
      _free(errorText);
    }
    function fail(status, reason) {
      controller.abort();
      finish(status, false, null, reason);
    }
    alive();
    fetch(address, {method: "GET", redirect: "follow", credentials: "omit", cache: "no-store",
                    signal: controller.signal})
      .then(function (response) {
        if (!/^https?:/i.test(response.url || address)) return fail(response.status, "redirected off the web");
        if (Number(response.headers.get("Content-Length")) > maxBytes)
          return fail(response.status, "body larger than the limit");
        if (!response.ok) return fail(response.status, "HTTP status " + response.status);
        var chunks = [];
        var size = 0;
        if (!response.body) return finish(response.status, true, new Uint8Array(0), "");
        var reader = response.body.getReader();
        function next() {
          return reader.read().then(function (part) {
            if (part.done) {
              var body = new Uint8Array(size);
              var at = 0;
              chunks.forEach(function (c) { body.set(c, at); at += c.length; });
              return finish(response.status, true, body, "");
            }
            alive();
            size += part.value.length;
            if (size > maxBytes) return fail(response.status, "body larger than the limit");
            chunks.push(part.value);
            return next();
          });
        }
        return next();
      })
      .catch(function (e) { finish(0, false, null, why || String((e && e.message) || e)); });
  },

  // Drops a transfer: it is aborted and reports nothing.
  torvek_http_abort: function (id) {
    var http = Module["torvekHttp"];
    if (!http || !http[id]) return;
    var stop = http[id];
    delete http[id];
    stop("cancelled");
  },
});
