// What the page side fetches later than the program (linked with --js-library
// beside host_browser.js): after the first frame glyphs.bin.gz, the two-byte
// glyphs the program does not hold (host_browser_font.h), which it unpacks
// and hands to the program, which shows them from its next frame on (until
// then, and in a browser that cannot unpack it, they are blank); and the
// shipped stages of another data set, when the game first wants them.

mergeInto(LibraryManager.library, {
  $NemotasGlyphs: {
    asked: false,

    // Called at every frame; fetches once, after the first frame is on the screen.
    afterFrame: function() {
      var G = NemotasGlyphs;
      if (G.asked) return;
      G.asked = true;
      if (typeof DecompressionStream != 'function' || typeof fetch != 'function') return;
      setTimeout(G.load, 0);
    },

    load: function() {
      fetch('glyphs.bin.gz').then(function(response) {
        if (!response.ok) throw new Error('glyphs.bin.gz: ' + response.status);
        return response.arrayBuffer();
      }).then(function(packed) {
        // Unpacked already by a server that sent the file with a Content-Encoding of gzip.
        var head = new Uint8Array(packed, 0, Math.min(2, packed.byteLength));
        if (head[0] !== 0x1f || head[1] !== 0x8b) return packed;
        return new Response(new Blob([packed]).stream().pipeThrough(new DecompressionStream('gzip'))).arrayBuffer();
      }).then(function(buffer) {
        var W = NemotasWeb;
        if (W.api.status.ended !== null) return;
        var bytes = new Uint8Array(buffer);
        var room = _nemotas_web_later_glyphs(bytes.length);
        if (!room) return;
        HEAPU8.set(bytes, room);
        W.post(W.GLYPHS, false);
      }).catch(function(e) {
        console.warn('nemotas: the rarer characters stay blank (' + e.message + ')');
      });
    },
  },

  // Fetches the site's file NAME into PATH of the program's files (waits);
  // 0 when it came, 1 when the site has none (or the network is away).
  nemotas_web_fetch_shipped__deps: ['$NemotasWeb'],
  nemotas_web_fetch_shipped: function(name, path) {
    var file = UTF8ToString(name), into = UTF8ToString(path);
    return Asyncify.handleSleep(function(wakeUp) {
      fetch(file).then(function(response) {
        if (!response.ok) throw new Error(file + ': ' + response.status);
        return response.arrayBuffer();
      }).then(function(buffer) {
        FS.writeFile(into, new Uint8Array(buffer));
        wakeUp(0);
      }).catch(function() { wakeUp(1); });
    });
  },
});
