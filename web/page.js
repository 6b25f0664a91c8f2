// The page around the game: reads the data set (and, for tests and
// demonstrations, a fixed clock) from the address, starts the game with them
// as its arguments and wires the page's controls to the host (window.nemotas).
(function() {
  'use strict';
  var query = new URLSearchParams(window.location.search);
  var set = query.get('set') || '';
  var clock = query.get('clock') || '';
  var status = document.getElementById('status');

  var lastMessage = '';
  function say(text) { status.textContent = text; }

  var args = [];
  if (clock) args.push('--clock', clock);
  args.push('--');
  if (set) args.push(set);

  window.Module = {
    arguments: args,
    canvas: document.getElementById('screen'),
    print: function(text) { console.log(text); },
    // The game's messages (a loader's, a failed write) go to standard error.
    printErr: function(text) { console.warn(text); lastMessage = text; say(text); },
    onRuntimeInitialized: function() {
      say('Type to play' + (set ? ' (data set ' + set.toUpperCase() + ')' : '') +
          '. F1 or End shows the keys. Click the screen if the keys go elsewhere.');
    },
  };

  window.addEventListener('load', function() {
    var game = window.nemotas;
    var tall = document.getElementById('tall');
    var setField = document.getElementById('set');
    setField.value = set;
    if (!game) {
      say('The game could not be loaded: this page needs nemotas.js and nemotas.wasm beside it.');
      return;
    }
    tall.checked = game.status.tall;
    var screen = document.getElementById('screen');
    // After a click on a control the keys go back to the game.
    tall.addEventListener('change', function() {
      game.setTall(tall.checked);
      screen.focus();
    });
    document.getElementById('fullscreen').addEventListener('click', function() {
      game.fullscreen();
      screen.focus();
    });
    screen.addEventListener('click', function() { screen.focus(); });
    // The set field keeps a letter or a digit.
    document.getElementById('controls').addEventListener('submit', function() {
      if (!setField.value) setField.removeAttribute('name');
    });
    game.onchange = function(s) {
      tall.checked = s.tall;
      if (s.ended !== null)
        say((lastMessage ? lastMessage + '\n' : '') + 'The game has ended' +
            (s.ended ? ' (status ' + s.ended + ')' : '') +
            '. Reload the page or press “Start again” to play again.');
    };
  });
})();
