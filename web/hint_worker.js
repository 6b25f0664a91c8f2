// The hint's Web Worker: runs the solver's own small program
// (nemotas-hint.js and .wasm) away from the game, answering each request of
// the page with the better hints as they come and then the last one; a
// request of the dead-end watch with its one answer.
'use strict';
importScripts('nemotas-hint.js');
var ready = createNemotasHint();
self.onmessage = function(event) {
  var request = event.data;
  ready.then(function(program) {
    program.hintNumber = request.number;
    // The game's hint text, which the game reads itself.
    var answer = program.ccall('nemotas_hint', 'string', ['string', 'number', 'number'],
                               [request.position, request.budget, request.watch ? 1 : 0]);
    self.postMessage({number: request.number, answer: answer, last: true});
  });
};
