// The page side's hint (linked with --js-library beside host_browser.js): a
// Web Worker of its own (hint_worker.js) works hints out away from the game.

mergeInto(LibraryManager.library, {
  $NemotasHint: {
    worker: null,            // works hints out, made at the first hint
    busy: false,

    // A hint request of the game: the worker has it; one still busy with an
    // older request is let go for a fresh one, since a wasm call cannot be
    // stopped. Each answer goes back to the game with its request's number.
    hint: function(position, number, budget) {
      var H = NemotasHint;
      if (H.worker && H.busy) {
        H.worker.terminate();
        H.worker = null;
      }
      if (!H.worker) {
        try {
          H.worker = new Worker('hint_worker.js');
        } catch (e) {
          H.answer(number, {kind: 'none', moves: -1, lowerBound: -1, keys: ''});
          return;
        }
        H.worker.onmessage = function(m) {
          if (m.data.last) H.busy = false;
          H.answer(m.data.number, m.data.answer);
        };
        H.worker.onerror = function() {
          H.busy = false;
          H.worker = null;
          H.answer(number, {kind: 'none', moves: -1, lowerBound: -1, keys: ''});
        };
      }
      H.busy = true;
      H.worker.postMessage({position: position, number: number, budget: budget});
    },
    answer: function(number, a) {
      var H = NemotasHint;
      if (NemotasWeb.api.status.ended !== null) return;
      var kinds = {fewest: 0, found: 1, unsolvable: 2, none: 3};
      var keys = a.keys || '';
      var size = lengthBytesUTF8(keys) + 1, at = _malloc(size);
      stringToUTF8(keys, at, size);
      _nemotas_web_hint_answer(number, kinds[a.kind] === undefined ? 3 : kinds[a.kind], a.moves, a.lowerBound, at);
      _free(at);
      if (NemotasWeb.wake) NemotasWeb.wake();  // the game shows it at once, also in the middle of a sleep
    },

    stop: function() {
      if (NemotasHint.worker) NemotasHint.worker.terminate();
      NemotasHint.worker = null;
    },
  },
});
