// The page side of the browser host (platform/hosts/host_browser.cpp), linked
// with --js-library: the game's events and sleeps that return to the
// browser, its status for the page, and the page's hooks. Beside it, each a
// file of its own: the keys and the key table (host_browser_keys.js), game
// controllers (_pads), the canvas (_screen), the tones (_sound), the files
// kept in IndexedDB (_store), the hint's worker (_hint) and what comes after
// the program (_later: glyphs, other data sets' stages). The page finds
// it as window.nemotas.

mergeInto(LibraryManager.library, {
  $NemotasWeb__deps: ['$NemotasKeys', '$NemotasPads', '$NemotasScreen', '$NemotasSound', '$NemotasStore',
                      '$NemotasHint', '$NemotasGlyphs'],
  $NemotasWeb__postset: 'NemotasWeb.install();',
  $NemotasWeb: {
    // Event codes shared with host_browser.cpp beside the keys' (host_browser_keys.js).
    CLOSE: 0x2000,           // the page is going away
    OTHER: 0x2001,           // a key of no meaning to the game (it still closes a loader's message)
    GLYPHS: 0x2002,          // the later glyphs have come: the game shows the screen afresh

    events: [],
    wake: null,              // ends the game's current sleep
    directory: '',           // the game's current directory, in memory
    closing: false,
    listeners: [],           // the page's events this instance listens to, let go at the end
    api: null,
    noticed: {},             // the status the page last heard of
    telling: false,          // the page is to hear of a change once the game has gone back to the browser

    install: function() {
      var W = NemotasWeb;
      W.api = {
        status: {started: false, keys: 0, waiting: false, current: false, ended: null,
                 persistent: null,      // the browser keeps the game's files (IndexedDB); null until it has answered
                 tones: 0, tall: false, muted: false,
                 marks: false,          // the colour marks are on (the game's host says so)
                 watch: false,          // the dead-end watch is on
                 fill: false,           // the screen is scaled by the sharp fill
                 stage: null,           // the board shown: its stage 1 ... 10, 'random', or null before the first
                 moves: 0,              // the move count on it
                 dialog: false,         // the game shows the key list or a message, or has cleared a stage, until a key
                 note: null,            // the game's last line for the player (see onnote)
                 shared: null,          // the board's code last shared (see onshare)
                 written: [],           // the files this game has handed to the browser's keeping, and it kept
                 failed: []},           // the files the browser did not keep (refused, or it keeps none)
        // What a key press would be to the game: 'row NAME' (a row of the key
        // table), 'typed C', 'browser' (the browser keeps it) or 'other'.
        keyFor: function(e) { return NemotasKeys.describe(NemotasKeys.eventFor(e)); },
        text: function() { return UTF8ToString(_nemotas_web_text_plane()); },
        // The game's state: its stage, board, pieces, and Nemo-chan's piece.
        state: function() { return JSON.parse(UTF8ToString(_nemotas_web_state())); },
        setTall: function(on) { NemotasScreen.setTall(on); },
        fullscreen: function() { NemotasScreen.toggleFullscreen(); },
        // 'none' before the first key, then the AudioContext's state.
        audio: function() { return NemotasSound.audio ? NemotasSound.audio.context.state : 'none'; },
        // The level the tones go out at: 1, 0 while muted, null before the first key.
        volume: function() { return NemotasSound.audio ? NemotasSound.audio.out.gain.value : null; },
        // Called when the status changes: ended, tall, muted, marks, watch,
        // persistent, failed; and, once the game has gone back to the browser, keys,
        // waiting, stage and dialog.
        onchange: null,
        // The page's own hooks: a key of an on-screen button (KeyboardEvent.key),
        // a key the page gives of itself (no gesture of the player's: the
        // sound does not start), the end of the game as a closed window ends
        // it (the scores are saved), sound on or off, and where the screen may go.
        press: function(key, repeat) { return NemotasKeys.press(key, repeat); },
        feed: function(key) { return NemotasKeys.press(key, false, true); },
        close: function() { if (W.api.status.ended === null) W.post(W.CLOSE, false); },
        setMuted: function(on) { NemotasSound.setMuted(on); },
        // The colour marks and the dead-end watch on or off ('marks',
        // 'watch'): the game's host turns them as their key does, and says so
        // in the status; false when the game has ended.
        setToggle: function(name, on) {
          if (W.api.status[name] === !!on) return W.api.status.ended === null;
          return NemotasKeys.pressAction(name);
        },
        layout: function() { NemotasScreen.layout(); },
        // The page may set them: function(line), a line of the game for the
        // player (what an undo did, a board's code refused); function(shared),
        // the board's code shared, shared = {code, link, copied}: the link to
        // the board (this page's address with ?board=CODE) and whether it went
        // to the clipboard. The status keeps the last of each (note, shared).
        onnote: null,
        onshare: null,
        // The page may set it: function() giving {width, height} in CSS
        // pixels, the room for the screen, or null for the page's own rule
        // (the width of the screen's box, the window's height below its top).
        area: null,
      };
      try { NemotasSound.muted = window.localStorage.getItem('nemotas-muted') === '1'; } catch (e) {}
      W.api.status.muted = NemotasSound.muted;

      if (typeof window == 'object') window.nemotas = W.api;
    },

    changed: function() {
      if (NemotasWeb.api.onchange) NemotasWeb.api.onchange(NemotasWeb.api.status);
    },

    // The same once the game has gone back to the browser: the page may then
    // look at the game's screen and state.
    changedSoon: function() {
      var W = NemotasWeb;
      if (W.telling) return;
      W.telling = true;
      Promise.resolve().then(function() {
        W.telling = false;
        W.changed();
      });
    },

    start: function(directory) {
      var W = NemotasWeb;
      W.directory = directory;
      NemotasScreen.start();
      W.listen(window, 'keydown', NemotasKeys.onKey);
      W.listen(window, 'resize', NemotasScreen.layout);
      W.listen(document, 'fullscreenchange', NemotasScreen.layout);
      W.listen(window, 'pagehide', W.onPageHide);
      W.listen(window, 'gamepadconnected', NemotasPads.watch);
      NemotasPads.watch();
      if (NemotasScreen.canvas.focus) NemotasScreen.canvas.focus();
    },

    // The game has ended: this instance lets go of the page, so that a new
    // one can start on the same canvas.
    stop: function() {
      var W = NemotasWeb;
      W.listeners.forEach(function(l) { l[0].removeEventListener(l[1], l[2]); });
      W.listeners = [];
      NemotasHint.stop();
      NemotasScreen.stop();
      NemotasPads.stop();
      NemotasStore.stop();
      NemotasSound.stop();
    },

    listen: function(target, type, handler) {
      target.addEventListener(type, handler);
      NemotasWeb.listeners.push([target, type, handler]);
    },

    // The page is going away: the game saves its scores as on a closed
    // window, right here, before the browser drops the page.
    onPageHide: function() {
      var W = NemotasWeb;
      if (W.api.status.ended !== null) return;
      W.closing = true;
      W.post(W.CLOSE, true);
    },

    // The board's code shared: a link to the board, to the clipboard where
    // the browser lets the page write it (a secure page, a key just pressed).
    share: function(code) {
      var W = NemotasWeb;
      var shared = {code: code, link: W.boardLink(code), copied: null};
      W.api.status.shared = shared;
      // The page hears of it once the game has gone back to the browser.
      var told = function(copied) {
        shared.copied = copied;
        if (W.api.onshare) W.api.onshare(shared);
        W.changed();
      };
      var copying;
      try {
        copying = navigator.clipboard.writeText(shared.link);
      } catch (e) {
        copying = Promise.reject(e);
      }
      copying.then(function() { told(true); }, function() { told(false); });
    },

    // This page's own address (what follows its path dropped), with the code.
    boardLink: function(code) {
      return window.location.href.replace(/[?#].*$/, '') + '?board=' + encodeURIComponent(code);
    },

    note: function(line) {
      var W = NemotasWeb;
      W.api.status.note = line;
      Promise.resolve().then(function() {
        if (W.api.onnote) W.api.onnote(line);
        W.changed();
      });
    },

    post: function(code, now) {
      var W = NemotasWeb;
      W.events.push(code);
      var wake = W.wake;
      if (!wake) return;
      if (now) wake();
      else Promise.resolve().then(wake);
    },
  },

  nemotas_web_open__deps: ['$NemotasWeb'],
  nemotas_web_open: function(directory) {
    var W = NemotasWeb;
    var dir = UTF8ToString(directory);
    return Asyncify.handleSleep(function(wakeUp) {
      W.start(dir);
      W.api.status.started = true;
      NemotasStore.open(dir, function(kept) {
        W.api.status.persistent = kept;
        if (!kept) console.warn('nemotas: this browser keeps no files here; the scores last as long as the game');
        W.changed();
        wakeUp(kept ? 0 : 1);
      });
    });
  },

  nemotas_web_now: function() {
    return performance.now();
  },

  nemotas_web_sleep__deps: ['$NemotasWeb'],
  nemotas_web_sleep: function(ms) {
    var W = NemotasWeb;
    return Asyncify.handleSleep(function(wakeUp) {
      var timer = null;
      var done = function() {
        if (W.wake !== done) return;
        W.wake = null;
        if (timer !== null) clearTimeout(timer);
        wakeUp(0);
      };
      W.wake = done;
      if (W.events.length || ms <= 0) {
        // A plain return to the event loop, without a timer's delay.
        var channel = new MessageChannel();
        channel.port1.onmessage = done;
        channel.port2.postMessage(0);
      } else {
        timer = setTimeout(done, ms);
      }
    });
  },

  nemotas_web_take_event__deps: ['$NemotasWeb'],
  nemotas_web_take_event: function() {
    return NemotasWeb.events.length ? NemotasWeb.events.shift() : -1;
  },

  nemotas_web_present__deps: ['$NemotasWeb'],
  nemotas_web_present: function(rgba) {
    NemotasScreen.present(rgba);
    NemotasGlyphs.afterFrame();
  },

  nemotas_web_tone__deps: ['$NemotasWeb'],
  nemotas_web_tone: function(realStartMs, durationMs, frequency) {
    NemotasSound.tone(realStartMs, durationMs, frequency);
  },

  // Copies the file of the game's directory into the browser's keeping
  // (waits); 0 on success, 1 when the browser refused it or keeps no files.
  nemotas_web_persist__deps: ['$NemotasWeb'],
  nemotas_web_persist: function(name) {
    var file = UTF8ToString(name);
    if (NemotasWeb.closing) {
      // While the page is being dropped no callback would come: the store
      // sends the file before it answers, at once.
      var answer = 1;
      NemotasStore.persist(file, function(failed) { answer = failed; });
      return answer;
    }
    return Asyncify.handleSleep(function(wakeUp) {
      NemotasStore.persist(file, wakeUp);
    });
  },

  // A host feature of the key table, acted on by the page: its action's name.
  nemotas_web_feature__deps: ['$NemotasWeb'],
  nemotas_web_feature: function(name) {
    var feature = UTF8ToString(name);
    if (feature === 'aspect') NemotasScreen.setTall(!NemotasScreen.tall);
    else if (feature === 'fullscreen') NemotasScreen.toggleFullscreen();
    else if (feature === 'sound') NemotasSound.setMuted(!NemotasSound.muted);
  },

  nemotas_web_share__deps: ['$NemotasWeb'],
  nemotas_web_share: function(code) {
    NemotasWeb.share(UTF8ToString(code));
  },

  nemotas_web_note__deps: ['$NemotasWeb'],
  nemotas_web_note: function(line) {
    NemotasWeb.note(UTF8ToString(line));
  },

  // A toggle of the game's host is on or off now: the page's status shows
  // it, and the browser remembers it for the next visit.
  nemotas_web_toggled__deps: ['$NemotasWeb'],
  nemotas_web_toggled: function(name, on) {
    var W = NemotasWeb, toggle = UTF8ToString(name);
    W.api.status[toggle] = !!on;
    try { window.localStorage.setItem('nemotas-' + toggle, on ? '1' : '0'); } catch (e) {}
    W.changed();
  },
  // Whether the browser remembers the toggle on (localStorage nemotas-NAME);
  // the status says so from the start.
  nemotas_web_toggle_kept__deps: ['$NemotasWeb'],
  nemotas_web_toggle_kept: function(name) {
    var toggle = UTF8ToString(name), on = false;
    try { on = window.localStorage.getItem('nemotas-' + toggle) === '1'; } catch (e) {}
    NemotasWeb.api.status[toggle] = on;
    NemotasWeb.changedSoon();
    return on ? 1 : 0;
  },

  nemotas_web_status__deps: ['$NemotasWeb'],
  nemotas_web_status: function(keys, waiting, current, stage, moves, dialog) {
    var W = NemotasWeb, s = W.api.status, heard = W.noticed;
    s.keys = keys;
    s.waiting = !!waiting;
    s.current = !!current;
    s.stage = stage < 0 ? null : stage === 0 ? 'random' : stage;
    s.moves = moves;
    s.dialog = !!dialog;
    // The page hears of a key taken, a wait begun, a board, a move or a
    // dialog once the game has gone back to the browser, so that it may look
    // at the game's screen.
    if (heard.keys !== keys || heard.waiting !== s.waiting || heard.stage !== s.stage || heard.moves !== s.moves ||
        heard.dialog !== s.dialog) {
      W.noticed = {keys: keys, waiting: s.waiting, stage: s.stage, moves: s.moves, dialog: s.dialog};
      W.changedSoon();
    }
  },

  nemotas_web_hint__deps: ['$NemotasWeb'],
  nemotas_web_hint: function(position, number, budget, watch) {
    NemotasHint.hint(UTF8ToString(position), number, budget, !!watch);
  },

  nemotas_web_finish__deps: ['$NemotasWeb'],
  nemotas_web_finish: function(status) {
    var W = NemotasWeb;
    W.api.status.ended = status;
    W.api.status.waiting = false;
    W.stop();
    W.changed();
  },
});
