// The page side's keys (linked with --js-library beside host_browser.js):
// the key table, the keyboard, the page's own on-screen keys. Every key goes
// to the game as an event: a row of the key table by its place, or a typed
// character; the game's one delivery acts on it (a host feature comes back to
// the page through nemotas_web_feature).

mergeInto(LibraryManager.library, {
  $NemotasKeys: {
    // Event codes shared with host_browser.cpp: a typed character is its own
    // code (below ROW); a row of the table is ROW + its place, with REPEAT
    // while the key is held down.
    ROW: 0x1000, REPEAT: 0x800,
    // What eventFor answers besides an event: the browser keeps the key.
    NOT_OURS: -1,

    // The row of the table for this KeyboardEvent.key with these modifiers
    // held (the game's own rule, keytable::byBrowser): of the rows whose
    // modifiers are all held, the first with the most of them; -1 for none.
    rowFor: function(key, alt, ctrl, shift) {
      var rows = NemotasKeys.keyTable, best = -1, most = -1;
      for (var i = 0; i < rows.length; i++) {
        var r = rows[i];
        if ((r.alt && !alt) || (r.ctrl && (!ctrl || alt)) || (r.shift && !shift) || r.browser.indexOf(key) < 0) continue;
        var held = (r.alt ? 1 : 0) + (r.ctrl ? 1 : 0) + (r.shift ? 1 : 0);
        if (held > most) {
          best = i;
          most = held;
        }
      }
      return best;
    },

    hostFeature: function(row) {
      var a = row.action;
      return a !== 'text' && a !== 'HELP' && a !== 'STOP';
    },

    // The event of a key press, NOT_OURS (the browser keeps it) or
    // NemotasWeb.OTHER (a key of no meaning to the game). Browser shortcuts
    // with Ctrl, Alt or Meta stay the browser's but for the table's own
    // (Alt+Enter, Ctrl+Z, Ctrl+Y); Ctrl with Alt is AltGr, which types
    // characters.
    eventFor: function(e) {
      var K = NemotasKeys, key = e.key || '';
      var altGr = !!(e.ctrlKey && e.altKey);
      var altOnly = e.altKey && !e.ctrlKey && !e.metaKey;
      var ctrlOnly = e.ctrlKey && !e.altKey && !e.metaKey;
      var index = K.rowFor(key, altOnly, ctrlOnly, !!e.shiftKey), row = index >= 0 ? K.keyTable[index] : null;
      var repeat = e.repeat ? K.REPEAT : 0;
      if (row && K.hostFeature(row) &&
          (row.alt ? altOnly : row.ctrl ? ctrlOnly : !e.ctrlKey && !e.altKey && !e.metaKey))
        return K.ROW + index + repeat;
      if (e.metaKey || ((e.ctrlKey || e.altKey) && !altGr)) return K.NOT_OURS;
      if (!altGr && row && !K.hostFeature(row)) return K.ROW + index + repeat;
      if (key.length === 1) {
        var c = key.charCodeAt(0);
        if (c > 32 && c < 127) return c;
      }
      return NemotasWeb.OTHER;
    },

    // An event as the page's tests read it: 'row NAME', 'typed C', 'browser'
    // or 'other'.
    describe: function(code) {
      var K = NemotasKeys;
      if (code === K.NOT_OURS) return 'browser';
      if (code === NemotasWeb.OTHER) return 'other';
      if (code >= K.ROW) return 'row ' + K.keyTable[(code - K.ROW) & (K.REPEAT - 1)].name + (code & K.REPEAT ? ' held' : '');
      return 'typed ' + String.fromCharCode(code);
    },

    // Whether a key press is the game's: while the game runs and has the
    // focus, that is its screen (the canvas) or one of the page's on-screen
    // keys (inside an element marked data-game-keys), where Enter and Space
    // stay the focused button's or link's own. Typed anywhere else in the page a key
    // does what the page does with it: it scrolls, moves the focus,
    // activates a control. Tab is no key of the game: it moves the focus.
    takesKey: function(e) {
      if (NemotasWeb.api.status.ended !== null) return false;
      var target = e.target;
      if (target === NemotasScreen.canvas) return true;
      if (!target || !target.closest || !target.closest('[data-game-keys]')) return false;
      var plain = !e.ctrlKey && !e.altKey && !e.metaKey;
      return !(plain && (e.key === 'Enter' || e.key === ' '));
    },

    onKey: function(e) {
      var K = NemotasKeys;
      if (!K.takesKey(e)) return;
      var code = K.eventFor(e);
      if (code === K.NOT_OURS) return;
      if (code !== NemotasWeb.OTHER) e.preventDefault();
      NemotasSound.start();
      NemotasWeb.post(code, false);
    },

    // A key of an on-screen button, delivered as the key press it names
    // (KeyboardEvent.key, after "Control+" and "Shift+" for the modifiers
    // held with it); false when it is no key of the game. A quiet one is the
    // page's own, not the player's, and starts no sound.
    press: function(key, repeat, quiet) {
      if (NemotasWeb.api.status.ended !== null) return false;
      var chord = /^((?:Control\+|Shift\+)*)(.+)$/.exec(String(key));
      var code = NemotasKeys.eventFor({key: chord[2], ctrlKey: chord[1].indexOf('Control+') >= 0,
                                       shiftKey: chord[1].indexOf('Shift+') >= 0, repeat: !!repeat});
      if (code < 0 || code === NemotasWeb.OTHER) return false;
      if (!quiet) NemotasSound.start();
      NemotasWeb.post(code, false);
      return true;
    },

    // A row of the table, as a controller gives it.
    pressRow: function(row) {
      NemotasSound.start();
      NemotasWeb.post(NemotasKeys.ROW + NemotasKeys.keyTable.indexOf(row), false);
    },

    // The row of a host feature by its action's name ('marks', 'watch' ...),
    // given as its key would give it; false when the table has none.
    pressAction: function(action) {
      if (NemotasWeb.api.status.ended !== null) return false;
      var rows = NemotasKeys.keyTable;
      for (var i = 0; i < rows.length; i++)
        if (rows[i].action === action) {
          NemotasWeb.post(NemotasKeys.ROW + i, false);
          return true;
        }
      return false;
    },

    // ---- BEGIN key list: js page table (from platform/key_table.cpp: nemotas-keys --update writes it)
    keyTable: [
      {name: 'cursor up', action: 'text', text: '\x00H', token: 'UP', logged: 'H', browser: ['ArrowUp'], controller: 'dpup'},
      {name: 'cursor down', action: 'text', text: '\x00P', token: 'DOWN', logged: 'P', browser: ['ArrowDown'], controller: 'dpdown'},
      {name: 'cursor left', action: 'text', text: '\x00K', token: 'LEFT', logged: 'K', browser: ['ArrowLeft'], controller: 'dpleft'},
      {name: 'cursor right', action: 'text', text: '\x00M', token: 'RIGHT', logged: 'M', browser: ['ArrowRight'], controller: 'dpright'},
      {name: 'Space', action: 'text', text: ' ', token: 'SPACE', logged: ' ', browser: [' '], controller: 'a'},
      {name: 'Return', action: 'text', text: '\x0d', token: 'RETURN', logged: '\x0d', browser: ['Enter'], controller: 'b'},
      {name: '1', action: 'text', text: '1', logged: '1', browser: []},
      {name: '2', action: 'text', text: '2', logged: '2', browser: []},
      {name: '3', action: 'text', text: '3', logged: '3', browser: []},
      {name: '4', action: 'text', text: '4', logged: '4', browser: []},
      {name: '5', action: 'text', text: '5', logged: '5', browser: []},
      {name: '6', action: 'text', text: '6', logged: '6', browser: []},
      {name: '7', action: 'text', text: '7', logged: '7', browser: []},
      {name: '8', action: 'text', text: '8', logged: '8', browser: []},
      {name: '9', action: 'text', text: '9', logged: '9', browser: []},
      {name: '0', action: 'text', text: '0', logged: '0', browser: []},
      {name: 'letter R', action: 'text', text: 'R', logged: 'R', browser: [], controller: 'y'},
      {name: 'letter L', action: 'text', text: 'L', logged: 'L', browser: [], controller: 'x'},
      {name: 'letter Q', action: 'text', text: 'Q', logged: 'Q', browser: [], controller: 'start', heldMs: 1000},
      {name: 'HELP', action: 'HELP', token: 'HELP', browser: ['F1', 'End'], controller: 'back'},
      {name: 'STOP', action: 'STOP', token: 'STOP', browser: ['Pause', 'F12']},
      {name: 'HOME CLR', action: 'text', text: '\x00G', token: 'HOME', logged: 'G', browser: ['Home']},
      {name: 'INS', action: 'text', text: '\x00R', token: 'INS', logged: 'R', browser: ['Insert']},
      {name: 'DEL', action: 'text', text: '\x00S', token: 'DEL', logged: 'S', browser: ['Delete']},
      {name: 'ROLL UP', action: 'text', text: '\x00I', token: 'ROLLUP', logged: 'I', browser: ['PageUp']},
      {name: 'ROLL DOWN', action: 'text', text: '\x00Q', token: 'ROLLDOWN', logged: 'Q', browser: ['PageDown']},
      {name: 'ESC', action: 'text', text: '\x1b', token: 'ESC', logged: '\x1b', browser: ['Escape']},
      {name: 'BS', action: 'text', text: '\x08', token: 'BS', logged: '\x08', browser: ['Backspace']},
      {name: 'TAB', action: 'text', text: '\x09', token: 'TAB', logged: '\x09', browser: []},
      {name: 'number sign', action: 'text', text: '#', token: 'HASH', logged: '#', browser: []},
      {name: 'hint', action: 'hint', browser: ['F2'], controller: 'rightshoulder', pad: 'Hint', does: 'a hint: the next move toward the fewest-move clear, over the picture until the next key'},
      {name: 'colour marks', action: 'marks', token: 'MARKS', browser: ['F6']},
      {name: 'dead-end watch', action: 'watch', token: 'WATCH', browser: ['F7']},
      {name: 'full screen', action: 'fullscreen', browser: []},
      {name: 'full screen (Alt+Enter)', action: 'fullscreen', browser: ['Enter'], alt: true},
      {name: '4:3 aspect', action: 'aspect', browser: ['F10']},
      {name: 'sound on/off', action: 'sound', browser: ['F9']},
      {name: 'sharp fill', action: 'fill', browser: []},
      {name: 'undo', action: 'undo', token: 'UNDO', browser: ['z', 'Z'], ctrl: true, controller: 'leftshoulder', pad: 'Undo', does: 'take back the last move (and the Space and Return presses after it)'},
      {name: 'redo', action: 'redo', token: 'REDO', browser: ['y', 'Y'], ctrl: true, pad: 'Redo', does: 'put back the move taken back'},
      {name: 'redo (Ctrl+Shift+Z)', action: 'redo', browser: ['Z', 'z'], ctrl: true, shift: true},
      {name: 'share', action: 'share', browser: ['F4'], pad: 'Share', does: 'show the board\'s code and copy it, to play the board again or send it'},
    ],
    controllerStick: {press: 20000, release: 12000, full: 32767},
    // ---- END key list
  },
});
