// The page side's later glyphs (linked with --js-library beside
// host_browser.js): after the first frame the page fetches glyphs.bin.gz, the
// two-byte glyphs the program does not hold (host_browser_font.h), unpacks it
// and hands it to the program, which shows them from its next frame on.
// Until then, and in a browser that cannot unpack it, they are blank.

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
        if (!response.ok || !response.body) throw new Error('glyphs.bin.gz: ' + response.status);
        return new Response(response.body.pipeThrough(new DecompressionStream('gzip'))).arrayBuffer();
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
});
