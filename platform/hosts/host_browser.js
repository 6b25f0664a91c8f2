// The page side of the browser host (platform/hosts/host_browser.cpp), linked
// with --js-library: the canvas and its scaling, the key table, game
// controllers, WebAudio tones, the sleeps that return to the browser, the
// game's files kept in IndexedDB and the hint's worker. The page finds it as
// window.nemotas.

mergeInto(LibraryManager.library, {
  $NemotasWeb__deps: ['$FS', '$IDBFS'],
  $NemotasWeb__postset: 'NemotasWeb.install();',
  $NemotasWeb: {
    // Event codes shared with host_browser.cpp.
    SPECIAL: 0x100, HELP: 0x200, STOP: 0x201, CLOSE: 0x202, OTHER: 0x203, HINT: 0x204,
    // What keyFor answers besides an event code.
    NOT_OURS: -1, HOST_TALL: -2, HOST_FULLSCREEN: -3,
    HOST_KEYS: {aspect: 'HOST_TALL', fullscreen: 'HOST_FULLSCREEN'},  // the table's host keys the page acts on

    WIDTH: 640, HEIGHT: 400,
    TONE_LEVEL: 0.12,        // of full scale
    TONE_RAMP: 0.001,        // seconds of fade in and out, against clicks
    TONE_LATENCY: 0.03,      // seconds between a tone's real time and its sound
    AUDIO_REST_MS: 2000,     // silence after which the audio device is let go, until the next tone

    STORE: '/store',         // the IndexedDB mount: the files the game wrote
    STORE_WAIT_MS: 10000,    // the longest wait for IndexedDB at the start, after which the game plays without it

    // A whole scale of the picture is taken when it has at least this share
    // of the size the room allows; below it the sharp fill fills the room.
    WHOLE_SCALE_SHARE: 0.85,

    events: [],
    wake: null,              // ends the game's current sleep
    directory: '',           // the game's current directory, in memory
    closing: false,
    tall: false,             // 4:3 aspect: each pixel 1.2 times taller
    canvas: null,
    context: null,
    image: null,             // the game's 640 x 400 frame
    shown: null,             // the frame enlarged to the canvas's device pixels
    fill: false,             // the screen fills its room by the sharp fill, not by a whole scale
    observer: null,
    audio: null,
    muted: false,            // F9 and the page's mute button; kept in localStorage
    listeners: [],           // the page's events this instance listens to, let go at the end
    hintWorker: null,        // works hints out (hint_worker.js), made at the first hint
    hintBusy: false,
    api: null,
    noticed: {keys: -1, waiting: false},   // the status the page last heard of
    telling: false,          // the page is to hear of a change once the game has gone back to the browser
    pads: {},                // each game controller's buttons and stick, by its index
    padFrame: null,          // the animation frame of the next look at the controllers

    // The old machine's keys on a browser's keyboard: the rows of the key
    // table (below) for this KeyboardEvent.key, with Alt held or not.
    rowFor: function(key, alt) {
      var rows = NemotasWeb.keyTable, i;
      if (alt)
        for (i = 0; i < rows.length; i++) if (rows[i].alt && rows[i].browser.indexOf(key) >= 0) return rows[i];
      for (i = 0; i < rows.length; i++) if (!rows[i].alt && rows[i].browser.indexOf(key) >= 0) return rows[i];
      return null;
    },

    // The event code of a key press, or NOT_OURS (the browser keeps it), or a
    // host key. Browser shortcuts with Ctrl, Alt or Meta stay the browser's;
    // Ctrl with Alt is AltGr, which types characters.
    keyFor: function(e) {
      var W = NemotasWeb, key = e.key || '';
      var altGr = !!(e.ctrlKey && e.altKey);
      var altOnly = e.altKey && !e.ctrlKey && !e.metaKey;
      var row = W.rowFor(key, altOnly);
      var host = row && W.HOST_KEYS[row.action];
      if (host && (row.alt ? altOnly : !e.ctrlKey && !e.altKey && !e.metaKey)) return e.repeat ? W.OTHER : W[host];
      if (e.metaKey || ((e.ctrlKey || e.altKey) && !altGr)) return W.NOT_OURS;
      if (!altGr && row && !host) {
        if (row.action !== 'text') return e.repeat ? W.OTHER : W[row.action];  // HELP, STOP
        return W.codeOf(row);
      }
      if (key.length === 1) {
        var c = key.charCodeAt(0);
        if (c > 32 && c < 127) return c;
      }
      return W.OTHER;
    },

    // The event code of a row of the table that reaches the game.
    codeOf: function(row) {
      var W = NemotasWeb;
      if (row.action !== 'text') return W[row.action];
      return row.text.length === 2 ? W.SPECIAL + row.text.charCodeAt(1) : row.text.charCodeAt(0);
    },

    install: function() {
      var W = NemotasWeb;
      W.api = {
        status: {started: false, keys: 0, waiting: false, current: false, ended: null,
                 persistent: null,      // the browser keeps the game's files (IndexedDB); null until it has answered
                 tones: 0, tall: false, muted: false,
                 fill: false,           // the screen is scaled by the sharp fill
                 written: [],           // the files this game has handed to the browser's keeping, and it kept
                 failed: []},           // the files the browser did not keep (refused, or it keeps none)
        keyFor: W.keyFor,
        text: function() { return UTF8ToString(_nemotas_web_text_plane()); },
        // The game's state: its stage, board, pieces, and Nemo-chan's piece.
        state: function() { return JSON.parse(UTF8ToString(_nemotas_web_state())); },
        setTall: function(on) { W.setTall(on); },
        fullscreen: function() { W.toggleFullscreen(); },
        // 'none' before the first key, then the AudioContext's state.
        audio: function() { return W.audio ? W.audio.context.state : 'none'; },
        // The level the tones go out at: 1, 0 while muted, null before the first key.
        volume: function() { return W.audio ? W.audio.out.gain.value : null; },
        // Called when the status changes: ended, tall, muted, persistent,
        // failed; and, once the game has gone back to the browser, keys and waiting.
        onchange: null,
        // The page's own hooks: a key of an on-screen button (KeyboardEvent.key),
        // a key the page gives of itself (no gesture of the player's: the
        // sound does not start), the end of the game as a closed window ends
        // it (the scores are saved), sound on or off, and where the screen may go.
        press: function(key, repeat) { return W.press(key, repeat); },
        feed: function(key) { return W.press(key, false, true); },
        close: function() { if (W.api.status.ended === null) W.post(W.CLOSE, false); },
        setMuted: function(on) { W.setMuted(on); },
        layout: function() { W.layout(); },
        // The page may set it: function() giving {width, height} in CSS
        // pixels, the room for the screen, or null for the page's own rule
        // (the width of the screen's box, the window's height below its top).
        area: null,
      };
      try { W.muted = window.localStorage.getItem('nemotas-muted') === '1'; } catch (e) {}
      W.api.status.muted = W.muted;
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
      W.canvas = Module['canvas'] || document.getElementById('screen');
      W.canvas.width = W.WIDTH;
      W.canvas.height = W.HEIGHT;
      W.context = W.canvas.getContext('2d', {alpha: false});
      W.image = W.context.createImageData(W.WIDTH, W.HEIGHT);
      try { W.tall = window.localStorage.getItem('nemotas-tall') === '1'; } catch (e) {}
      W.api.status.tall = W.tall;
      W.listen(window, 'keydown', W.onKey);
      W.listen(window, 'resize', W.layout);
      W.listen(document, 'fullscreenchange', W.layout);
      W.listen(window, 'pagehide', W.onPageHide);
      W.listen(window, 'gamepadconnected', W.watchPads);
      W.watchCanvas();
      W.watchPads();
      W.layout();
      if (W.canvas.focus) W.canvas.focus();
    },

    // A hint request of the game: the worker has it; one still busy with an
    // older request is let go for a fresh one, since a wasm call cannot be
    // stopped. Each answer goes back to the game with its request's number.
    hint: function(position, number, budget) {
      var W = NemotasWeb;
      if (W.hintWorker && W.hintBusy) {
        W.hintWorker.terminate();
        W.hintWorker = null;
      }
      if (!W.hintWorker) {
        try {
          W.hintWorker = new Worker('hint_worker.js');
        } catch (e) {
          W.answerHint(number, {kind: 'none', moves: -1, lowerBound: -1, keys: ''});
          return;
        }
        W.hintWorker.onmessage = function(m) {
          if (m.data.last) W.hintBusy = false;
          W.answerHint(m.data.number, m.data.answer);
        };
        W.hintWorker.onerror = function() {
          W.hintBusy = false;
          W.hintWorker = null;
          W.answerHint(number, {kind: 'none', moves: -1, lowerBound: -1, keys: ''});
        };
      }
      W.hintBusy = true;
      W.hintWorker.postMessage({position: position, number: number, budget: budget});
    },
    answerHint: function(number, a) {
      var W = NemotasWeb;
      if (W.api.status.ended !== null) return;
      var kinds = {fewest: 0, found: 1, unsolvable: 2, none: 3};
      var keys = a.keys || '';
      var size = lengthBytesUTF8(keys) + 1, at = _malloc(size);
      stringToUTF8(keys, at, size);
      _nemotas_web_hint_answer(number, kinds[a.kind] === undefined ? 3 : kinds[a.kind], a.moves, a.lowerBound, at);
      _free(at);
      if (W.wake) W.wake();  // the game shows it at once, also in the middle of a sleep
    },

    // Keys typed into the page's own controls stay theirs.
    forControl: function(target) {
      if (!target || !target.tagName) return false;
      var t = target.tagName;
      return t === 'INPUT' || t === 'SELECT' || t === 'TEXTAREA' || t === 'BUTTON' || !!target.isContentEditable;
    },

    onKey: function(e) {
      var W = NemotasWeb;
      if (!W.takesKey(e)) return;
      var code = W.keyFor(e);
      if (code === W.NOT_OURS) return;
      if (code === W.HOST_TALL) {
        e.preventDefault();
        W.setTall(!W.tall);
        return;
      }
      if (code === W.HOST_FULLSCREEN) {
        e.preventDefault();
        W.toggleFullscreen();
        return;
      }
      if (code !== W.OTHER) e.preventDefault();
      W.startAudio();
      W.post(code, false);
    },

    // The page is going away: the game saves its scores as on a closed
    // window, right here, before the browser drops the page.
    onPageHide: function() {
      var W = NemotasWeb;
      if (W.api.status.ended !== null) return;
      W.closing = true;
      W.post(W.CLOSE, true);
    },

    post: function(code, now) {
      var W = NemotasWeb;
      W.events.push(code);
      var wake = W.wake;
      if (!wake) return;
      if (now) wake();
      else Promise.resolve().then(wake);
    },

    setTall: function(on) {
      var W = NemotasWeb;
      W.tall = !!on;
      W.api.status.tall = W.tall;
      try { window.localStorage.setItem('nemotas-tall', W.tall ? '1' : '0'); } catch (e) {}
      W.layout();
      W.changed();
    },

    toggleFullscreen: function() {
      var box = NemotasWeb.canvas.parentElement;
      if (document.fullscreenElement) document.exitFullscreen();
      else if (box.requestFullscreen) box.requestFullscreen();
    },

    // The screen's size on the page, in CSS pixels, from the room it has:
    // in device pixels the largest whole scale of 640 x 400 (640 x 480 with
    // 4:3 pixels) that fits, where it fills the room well; elsewhere the sharp
    // fill, as large as fits (every game pixel a block of the largest whole
    // multiple, the pixels left over one smooth step between neighbours, as
    // the desktop's fill mode). Smaller than 1:1, the picture shrinks to fit.
    layout: function() {
      var W = NemotasWeb, c = W.canvas;
      if (!c) return;
      var box = c.parentElement;
      var dpr = window.devicePixelRatio || 1;
      var full = document.fullscreenElement === box;
      var area = !full && W.api.area ? W.api.area() : null;
      var availW, availH;
      if (full) {
        availW = window.innerWidth;
        availH = window.innerHeight;
      } else if (area) {
        availW = area.width;
        availH = area.height;
      } else {
        // The box's width, and the window's height below the box's top as
        // the page stands at its top.
        availW = box.clientWidth;
        var top = box.getBoundingClientRect().top + window.scrollY;
        availH = Math.max(window.innerHeight - top, 200);
      }
      var w = W.WIDTH, h = W.tall ? W.HEIGHT * 6 / 5 : W.HEIGHT;
      var fit = Math.min(availW / w, availH / h);
      var most = fit * dpr, scale = Math.floor(most);
      var fill = most >= 1 && scale < W.WHOLE_SCALE_SHARE * most;
      var cssW, cssH;
      if (most >= 1 && !fill) {
        cssW = w * scale / dpr;
        cssH = h * scale / dpr;
      } else if (fill) {
        // Whole device pixels, and if it can be whole CSS pixels too (a
        // browser may snap the box to CSS pixels and then stretch the canvas
        // by one pixel), else a size its layout holds exactly (64ths of a
        // CSS pixel).
        var exact = function(size) {
          var most = Math.floor(size * dpr);
          for (var grain = 1; grain <= 64; grain *= 64)
            for (var d = most; d > most - 64 && d > 1; d--) {
              var units = d / dpr * grain;
              if (Math.abs(units - Math.round(units)) < 1e-6) return d / dpr;
            }
          return most / dpr;
        };
        cssW = exact(w * fit);
        cssH = exact(h * fit);
      } else {
        cssW = w * fit;
        cssH = h * fit;
      }
      if (fill !== W.fill) {
        W.fill = fill;
        W.api.status.fill = fill;
        W.show();
      }
      c.style.width = cssW + 'px';
      c.style.height = cssH + 'px';
      // And its corner on a whole CSS pixel (a device pixel where the ratio
      // is a whole number).
      c.style.position = 'relative';
      c.style.left = c.style.top = '0px';
      var r = c.getBoundingClientRect(), x = r.left + window.scrollX, y = r.top + window.scrollY;
      c.style.left = Math.round(x) - x + 'px';
      c.style.top = Math.round(y) - y + 'px';
    },

    // The canvas holds one pixel for each device pixel it covers, so that the
    // browser shows it as it is and every game pixel is a block of one
    // colour, even at a scale that is no whole number (a phone's 3x screen).
    watchCanvas: function() {
      var W = NemotasWeb;
      if (typeof ResizeObserver != 'function') return;
      W.observer = new ResizeObserver(function(entries) {
        var e = entries[entries.length - 1], size = e.devicePixelContentBoxSize && e.devicePixelContentBoxSize[0];
        var dpr = window.devicePixelRatio || 1, r = W.canvas.getBoundingClientRect();
        // The device pixels the box covers once the browser has snapped its edges to them.
        var width = Math.round(r.right * dpr) - Math.round(r.left * dpr);
        var height = Math.round(r.bottom * dpr) - Math.round(r.top * dpr);
        // The browser's own figure where it has one (some emulated screens give CSS pixels).
        if (size && Math.abs(size.inlineSize - width) <= 1 && Math.abs(size.blockSize - height) <= 1) {
          width = size.inlineSize;
          height = size.blockSize;
        }
        W.resize(width, height);
      });
      try {
        W.observer.observe(W.canvas, {box: 'device-pixel-content-box'});
      } catch (err) {
        W.observer.observe(W.canvas);
      }
    },

    resize: function(width, height) {
      var W = NemotasWeb, c = W.canvas;
      // Below 640 x 400 device pixels game pixels would be lost: the browser shrinks it.
      if (width < W.WIDTH || height < W.HEIGHT) {
        width = W.WIDTH;
        height = W.HEIGHT;
      }
      if (c.width === width && c.height === height && W.shown) return;
      c.width = width;
      c.height = height;
      W.context = c.getContext('2d', {alpha: false});
      W.shown = width === W.WIDTH && height === W.HEIGHT ? W.image : W.context.createImageData(width, height);
      // Device pixel x shows game column floor(x * 640 / width), and so for rows.
      W.columns = new Int32Array(width);
      for (var x = 0; x < width; x++) W.columns[x] = Math.floor(x * W.WIDTH / width);
      W.rows = new Int32Array(height);
      for (var y = 0; y < height; y++) W.rows[y] = Math.floor(y * W.HEIGHT / height);
      W.show();
    },

    // The frame onto the canvas: by the sharp fill, or enlarged by nearest
    // neighbours (at a whole scale every game pixel a block of one colour).
    show: function() {
      var W = NemotasWeb;
      if (!W.shown) return;
      var width = W.shown.width, height = W.shown.height;
      var sharp = W.fill && W.shown !== W.image ? _nemotas_web_sharp_fill(width, height) : 0;
      if (sharp) {
        // Straight from the program's memory, which holds it as the canvas takes it.
        W.context.putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, sharp, width * height * 4), width, height), 0, 0);
        return;
      }
      if (W.shown !== W.image) {
        var from = new Uint32Array(W.image.data.buffer), to = new Uint32Array(W.shown.data.buffer);
        var columns = W.columns, rows = W.rows;
        for (var y = 0, last = -1; y < height; y++) {
          var at = y * width;
          if (rows[y] === last) {
            to.copyWithin(at, at - width, at);
            continue;
          }
          last = rows[y];
          var line = last * W.WIDTH;
          for (var x = 0; x < width; x++) to[at + x] = from[line + columns[x]];
        }
      }
      W.context.putImageData(W.shown, 0, 0);
    },

    present: function(rgba) {
      var W = NemotasWeb;
      W.image.data.set(HEAPU8.subarray(rgba, rgba + W.WIDTH * W.HEIGHT * 4));
      if (!W.shown) W.resize(W.canvas.width, W.canvas.height);
      else W.show();
    },

    // ---- the page's hooks ----

    listen: function(target, type, handler) {
      target.addEventListener(type, handler);
      NemotasWeb.listeners.push([target, type, handler]);
    },

    // Whether a key press is the game's to look at: while the game runs, its
    // screen has the focus (or nothing has), and not Shift+Tab, which leaves
    // the screen for the page's controls. F9 turns the sound on and off.
    takesKey: function(e) {
      var W = NemotasWeb;
      if (W.api.status.ended !== null || W.forControl(e.target)) return false;
      var focus = document.activeElement;
      if (focus && focus !== W.canvas && focus !== document.body && focus !== document.documentElement) return false;
      if (e.key === 'Tab' && e.shiftKey && !e.ctrlKey && !e.altKey && !e.metaKey) return false;
      if (e.key === 'F9' && !e.ctrlKey && !e.altKey && !e.metaKey && !e.shiftKey) {
        e.preventDefault();
        if (!e.repeat) W.setMuted(!W.muted);
        return false;
      }
      return true;
    },

    // A key of an on-screen button, delivered as the key press it names;
    // false when it is no key of the game. A quiet one is the page's own,
    // not the player's, and starts no sound.
    press: function(key, repeat, quiet) {
      var W = NemotasWeb;
      if (W.api.status.ended !== null) return false;
      var code = W.keyFor({key: String(key), repeat: !!repeat});
      if (code < 0 || code === W.OTHER) return false;
      if (!quiet) W.startAudio();
      W.post(code, false);
      return true;
    },

    // ---- game controllers ----

    // The Gamepad API's standard mapping: its button numbers for the
    // controller buttons of the key table.
    PAD_BUTTONS: {a: 0, b: 1, x: 2, y: 3, leftshoulder: 4, rightshoulder: 5, back: 8, start: 9,
                  leftstick: 10, rightstick: 11, dpup: 12, dpdown: 13, dpleft: 14, dpright: 15, guide: 16},

    // Looks at the controllers while one is connected: once a frame, as long
    // as the page shows (the browser pauses animation frames in the background).
    watchPads: function() {
      var W = NemotasWeb;
      if (W.padFrame === null && W.api.status.ended === null && W.padList().length) W.padFrame = requestAnimationFrame(W.lookAtPads);
    },

    padList: function() {
      var list = [];
      try {
        var all = navigator.getGamepads ? navigator.getGamepads() : [];
        for (var i = 0; i < all.length; i++) if (all[i] && all[i].connected) list.push(all[i]);
      } catch (e) {}
      return list;
    },

    lookAtPads: function() {
      var W = NemotasWeb;
      W.padFrame = null;
      if (W.api.status.ended !== null) return;
      var list = W.padList(), now = performance.now(), seen = {};
      list.forEach(function(pad) {
        seen[pad.index] = true;
        W.readPad(pad, now);
      });
      for (var index in W.pads) if (!seen[index]) delete W.pads[index];
      if (list.length) W.padFrame = requestAnimationFrame(W.lookAtPads);
    },

    // One controller: a button of the table gives its key when pressed (or,
    // with a hold time, once held that long); the left stick gives a cursor
    // key for each push past its threshold, and must come back before the
    // next counts. Buttons only where the browser knows the controller's
    // layout (the standard mapping); the stick everywhere.
    readPad: function(pad, now) {
      var W = NemotasWeb;
      var p = W.pads[pad.index];
      if (!p) p = W.pads[pad.index] = {down: {}, pushed: false, held: null};
      var act = function(row) {
        W.startAudio();
        W.post(W.codeOf(row), false);
      };
      if (pad.mapping === 'standard') {
        W.keyTable.forEach(function(row) {
          if (!row.controller) return;
          var button = pad.buttons[W.PAD_BUTTONS[row.controller]];
          var down = !!(button && button.pressed), was = !!p.down[row.controller];
          p.down[row.controller] = down;
          if (down && !was) {
            if (row.heldMs) p.held = {row: row, at: now + row.heldMs};
            else act(row);
          } else if (!down && was && p.held && p.held.row === row) {
            p.held = null;
          }
        });
        if (p.held && now >= p.held.at) {
          act(p.held.row);
          p.held = null;
        }
      }
      var stick = W.controllerStick;
      var x = (pad.axes[0] || 0) * stick.full, y = (pad.axes[1] || 0) * stick.full;
      var ax = Math.abs(x), ay = Math.abs(y);
      if (p.pushed) {
        if (ax < stick.release && ay < stick.release) p.pushed = false;
      } else if (ax >= stick.press || ay >= stick.press) {
        p.pushed = true;
        // The stronger axis decides.
        var token = ax >= ay ? (x > 0 ? 'RIGHT' : 'LEFT') : (y > 0 ? 'DOWN' : 'UP');
        act(W.keyTable.find(function(row) { return row.token === token; }));
      }
    },

    setMuted: function(on) {
      var W = NemotasWeb;
      W.muted = !!on;
      W.api.status.muted = W.muted;
      try { window.localStorage.setItem('nemotas-muted', W.muted ? '1' : '0'); } catch (e) {}
      if (W.audio) W.audio.out.gain.value = W.muted ? 0 : 1;
      W.changed();
    },

    // The game has ended: this instance lets go of the page, so that a new
    // one can start on the same canvas.
    stop: function() {
      var W = NemotasWeb;
      if (W.hintWorker) W.hintWorker.terminate();
      W.hintWorker = null;
      W.listeners.forEach(function(l) { l[0].removeEventListener(l[1], l[2]); });
      W.listeners = [];
      if (W.observer) W.observer.disconnect();
      W.observer = null;
      if (W.padFrame !== null) cancelAnimationFrame(W.padFrame);
      W.padFrame = null;
      // The next game opens the database anew.
      try {
        if (IDBFS.dbs[W.STORE]) IDBFS.dbs[W.STORE].close();
        delete IDBFS.dbs[W.STORE];
      } catch (e) {}
      if (W.audio) {
        var a = W.audio;
        clearTimeout(a.rest);
        setTimeout(function() { try { a.context.close(); } catch (e) {} }, 500);
      }
    },

    // Browsers let sound start only from a user's gesture: the first key.
    startAudio: function() {
      var W = NemotasWeb;
      try {
        if (!W.audio) {
          var Context = window.AudioContext || window.webkitAudioContext;
          if (!Context) return;
          var context = new Context(), out = context.createGain();
          out.gain.value = W.muted ? 0 : 1;
          out.connect(context.destination);
          W.audio = {context: context, out: out, last: null, rest: null, resting: false};
        }
        // Started by the first key; a device at rest waits for the next tone.
        if (W.audio.context.state === 'suspended' && !W.audio.resting) W.audio.context.resume();
        if (!W.audio.resting) W.restAudio(W.audio.last ? W.audio.last.end : 0);
      } catch (e) {
        W.audio = null;
      }
    },

    // A square wave from realStartMs (performance.now time) for durationMs.
    // A tone that starts where the previous one ends joins it without a fade,
    // as one beeper changing its pitch.
    tone: function(realStartMs, durationMs, frequency) {
      var W = NemotasWeb, a = W.audio;
      W.api.status.tones++;
      if (!a || a.context.state === 'closed') return;
      var ctx = a.context;
      // Its clock stands still while suspended, so the tone keeps its place
      // among its neighbours; it sounds once the device has resumed.
      a.resting = false;
      if (ctx.state === 'suspended') ctx.resume();
      if (!(frequency >= 20 && frequency < ctx.sampleRate / 2)) return;
      var now = ctx.currentTime;
      var t0 = now + (realStartMs - performance.now()) / 1000 + W.TONE_LATENCY;
      var t1 = t0 + durationMs / 1000;
      if (t1 <= now) return;
      var last = a.last;
      var joined = last !== null && Math.abs(t0 - last.end) < 0.001 && last.fadeFrom > now;
      if (joined) {
        t0 = last.end;
        t1 = t0 + durationMs / 1000;
        last.gain.gain.cancelScheduledValues(last.fadeFrom);
      }
      t0 = Math.max(t0, now);
      var ramp = Math.min(W.TONE_RAMP, (t1 - t0) / 4);
      var osc = ctx.createOscillator();
      osc.type = 'square';
      osc.frequency.value = frequency;
      var gain = ctx.createGain();
      if (joined) {
        gain.gain.setValueAtTime(W.TONE_LEVEL, t0);
      } else {
        gain.gain.setValueAtTime(0, t0);
        gain.gain.linearRampToValueAtTime(W.TONE_LEVEL, t0 + ramp);
      }
      gain.gain.setValueAtTime(W.TONE_LEVEL, t1 - ramp);
      gain.gain.linearRampToValueAtTime(0, t1);
      osc.connect(gain);
      gain.connect(a.out);
      osc.onended = function() { osc.disconnect(); gain.disconnect(); };
      osc.start(t0);
      osc.stop(t1);
      a.last = {gain: gain, end: t1, fadeFrom: t1 - ramp};
      W.restAudio(t1);
    },

    // A running audio device costs CPU even when silent: suspend it once the
    // tones have ended (at audio time `until`) and a rest has passed.
    restAudio: function(until) {
      var a = NemotasWeb.audio, ctx = a.context;
      clearTimeout(a.rest);
      a.rest = setTimeout(function() {
        if (ctx.state !== 'running') return;
        a.resting = true;
        ctx.suspend();
      }, Math.max(0, until - ctx.currentTime) * 1000 + NemotasWeb.AUDIO_REST_MS);
    },

    // Opens the store's database (IDBFS's, which then finds it open), or
    // answers null: no IndexedDB, or the browser refused it.
    openStore: function(done) {
      var called = false;
      var answer = function(db) {
        if (!called) {
          called = true;
          done(db);
        }
      };
      try {
        // IDBFS would stop the program where there is no IndexedDB at all.
        if (typeof indexedDB == 'undefined' || !indexedDB) return answer(null);
        IDBFS.getDB(NemotasWeb.STORE, function(error, db) { answer(error || !db ? null : db); });
      } catch (e) {
        answer(null);
      }
    },

    // Notes that a file has been kept, or not.
    kept: function(name, ok) {
      var s = NemotasWeb.api.status;
      (ok ? s.written : s.failed).push(name);
      if (!ok) NemotasWeb.changedSoon();
    },

    // Writes one file of the store into IDBFS's database; done(0) once the
    // database has it, done(1) when it failed.
    storeFile: function(path, done) {
      var db = IDBFS.dbs[NemotasWeb.STORE], called = false, failed = false;
      var finish = function(code) { if (!called) { called = true; done(code); } };
      if (!db) return finish(1);
      try {
        var tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
        tx.oncomplete = function() { finish(failed ? 1 : 0); };
        tx.onerror = function(e) { e.preventDefault(); finish(1); };
        tx.onabort = function() { finish(1); };
        var store = tx.objectStore(IDBFS.DB_STORE_NAME);
        IDBFS.loadLocalEntry(path, function(error, entry) {
          if (error) tx.abort();
          else IDBFS.storeRemoteEntry(store, path, entry, function(e) { if (e) failed = true; });
        });
      } catch (e) {
        finish(1);
      }
    },

    // Writes one file of the store into IDBFS's database in a transaction
    // sent before this function returns: the way out while the page is being
    // dropped, when no callback would run any more.
    storeNow: function(path) {
      var db = IDBFS.dbs[NemotasWeb.STORE];
      if (!db) return 1;
      try {
        var tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
        var store = tx.objectStore(IDBFS.DB_STORE_NAME);
        var failed = 0;
        IDBFS.loadLocalEntry(path, function(error, entry) {
          if (error) failed = 1;
          else IDBFS.storeRemoteEntry(store, path, entry, function() {});
        });
        if (tx.commit) tx.commit();
        return failed;
      } catch (e) {
        return 1;
      }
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
      {name: 'TAB', action: 'text', text: '\x09', token: 'TAB', logged: '\x09', browser: ['Tab']},
      {name: 'number sign', action: 'text', text: '#', token: 'HASH', logged: '#', browser: []},
      {name: 'hint', action: 'hint', browser: ['F2'], controller: 'rightshoulder', pad: 'Hint', does: 'a hint: the next move toward the fewest-move clear, over the picture until the next key'},
      {name: 'full screen', action: 'fullscreen', browser: []},
      {name: 'full screen (Alt+Enter)', action: 'fullscreen', browser: ['Enter'], alt: true},
      {name: '4:3 aspect', action: 'aspect', browser: ['F10']},
      {name: 'sound on/off', action: 'sound', browser: ['F9']},
      {name: 'sharp fill', action: 'fill', browser: []},
    ],
    controllerStick: {press: 20000, release: 12000, full: 32767},
    // ---- END key list
  },

  nemotas_web_open__deps: ['$NemotasWeb'],
  // The game's directory lives in memory, where a write is done at once (an
  // fsync in IndexedDB would wait for the database); the files it writes are
  // copied to the store, which IndexedDB keeps. Where the browser refuses
  // IndexedDB (a private window, storage turned off) or it does not answer,
  // the game plays on without it and the page says so.
  nemotas_web_open: function(directory) {
    var W = NemotasWeb;
    var dir = UTF8ToString(directory);
    return Asyncify.handleSleep(function(wakeUp) {
      W.start(dir);
      W.api.status.started = true;
      var done = false, timer = null;
      var finish = function(kept) {
        if (done) return;
        done = true;
        clearTimeout(timer);
        W.api.status.persistent = kept;
        if (!kept) console.warn('nemotas: this browser keeps no files here; the scores last as long as the game');
        W.changed();
        wakeUp(kept ? 0 : 1);
      };
      timer = setTimeout(function() { finish(false); }, W.STORE_WAIT_MS);
      try {
        FS.mkdir(dir);
      } catch (e) {
        finish(false);
        return;
      }
      W.openStore(function(db) {
        if (done) return;
        if (!db) return finish(false);
        try {
          FS.mkdir(W.STORE);
          FS.mount(IDBFS, {}, W.STORE);
          FS.syncfs(true, function(error) {
            if (done) return;
            if (error) return finish(false);
            FS.readdir(W.STORE).forEach(function(name) {
              var path = W.STORE + '/' + name;
              if (FS.isFile(FS.stat(path).mode)) FS.writeFile(dir + '/' + name, FS.readFile(path));
            });
            finish(true);
          });
        } catch (e) {
          finish(false);
        }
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
    NemotasWeb.present(rgba);
  },

  nemotas_web_tone__deps: ['$NemotasWeb'],
  nemotas_web_tone: function(realStartMs, durationMs, frequency) {
    NemotasWeb.tone(realStartMs, durationMs, frequency);
  },

  nemotas_web_persist__deps: ['$NemotasWeb'],
  nemotas_web_persist: function(name) {
    var W = NemotasWeb;
    var file = UTF8ToString(name), path = W.STORE + '/' + file;
    if (!W.api.status.persistent) {
      W.kept(file, false);
      return 1;
    }
    try {
      FS.writeFile(path, FS.readFile(W.directory + '/' + file));
    } catch (e) {
      W.kept(file, false);
      return 1;
    }
    if (W.closing) {
      var failed = W.storeNow(path);
      W.kept(file, !failed);
      return failed;
    }
    // Only this file: a whole-store sync would also delete from the database
    // the files that another tab (another data set) has stored meanwhile.
    return Asyncify.handleSleep(function(wakeUp) {
      W.storeFile(path, function(failed) {
        W.kept(file, !failed);
        wakeUp(failed);
      });
    });
  },

  nemotas_web_status__deps: ['$NemotasWeb'],
  nemotas_web_status: function(keys, waiting, current) {
    var W = NemotasWeb, s = W.api.status, heard = W.noticed;
    s.keys = keys;
    s.waiting = !!waiting;
    s.current = !!current;
    // The page hears of a key taken or a wait begun once the game has gone
    // back to the browser, so that it may look at the game's screen.
    if (heard.keys !== keys || heard.waiting !== s.waiting) {
      heard.keys = keys;
      heard.waiting = s.waiting;
      W.changedSoon();
    }
  },

  nemotas_web_hint__deps: ['$NemotasWeb'],
  nemotas_web_hint: function(position, number, budget) {
    NemotasWeb.hint(UTF8ToString(position), number, budget);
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
