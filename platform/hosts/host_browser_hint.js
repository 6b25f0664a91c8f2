// The page side's hint (linked with --js-library beside host_browser.js): a
// Web Worker of its own (hint_worker.js) works hints out away from the game.

mergeInto(LibraryManager.library, {
  $NemotasHint: {
    worker: null,            // works hints out, made at the first hint
    busy: false,

    // A hint request of the game (or the dead-end watch's, watch true): the
    // worker has it; one still busy with an older request is let go for a
    // fresh one, since a wasm call cannot be stopped. Each answer goes back
    // to the game with its request's number.
    hint: function(position, number, budget, watch) {
      var H = NemotasHint;
      if (H.worker && H.busy) {
        H.worker.terminate();
        H.worker = null;
      }
      if (!H.worker) {
        try {
          H.worker = new Worker('hint_worker.js');
        } catch (e) {
          H.answer(number, '');
          return;
        }
        H.worker.onmessage = function(m) {
          if (m.data.last) H.busy = false;
          H.answer(m.data.number, m.data.answer);
        };
        H.worker.onerror = function() {
          H.busy = false;
          H.worker = null;
          H.answer(number, '');
        };
      }
      H.busy = true;
      H.worker.postMessage({position: position, number: number, budget: budget, watch: !!watch});
    },
    // An answer, the game's hint text (empty: none), to the game, which reads it.
    answer: function(number, text) {
      if (NemotasWeb.api.status.ended !== null) return;
      var size = lengthBytesUTF8(text) + 1, at = _malloc(size);
      stringToUTF8(text, at, size);
      _nemotas_web_hint_answer(number, at);
      _free(at);
      if (NemotasWeb.wake) NemotasWeb.wake();  // the game shows it at once, also in the middle of a sleep
    },

    stop: function() {
      if (NemotasHint.worker) NemotasHint.worker.terminate();
      NemotasHint.worker = null;
    },
  },
});
