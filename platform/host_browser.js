// The page side of the browser host (platform/host_browser.cpp), linked with
// --js-library: the canvas and its scaling, the key table, WebAudio tones, the
// sleeps that return to the browser, and the game's files kept in IndexedDB.
// The page finds it as window.nemotas.

mergeInto(LibraryManager.library, {
  $NemotasWeb__deps: ['$FS', '$IDBFS'],
  $NemotasWeb__postset: 'NemotasWeb.install();',
  $NemotasWeb: {
    // Event codes shared with host_browser.cpp.
    SPECIAL: 0x100, HELP: 0x200, STOP: 0x201, CLOSE: 0x202, OTHER: 0x203,
    // What keyFor answers besides an event code.
    NOT_OURS: -1, HOST_TALL: -2, HOST_FULLSCREEN: -3,
    HOST_KEYS: {aspect: 'HOST_TALL', fullscreen: 'HOST_FULLSCREEN'},  // the table's host keys the page acts on

    WIDTH: 640, HEIGHT: 400,
    TONE_LEVEL: 0.12,        // of full scale
    TONE_RAMP: 0.001,        // seconds of fade in and out, against clicks
    TONE_LATENCY: 0.03,      // seconds between a tone's real time and its sound
    AUDIO_REST_MS: 2000,     // silence after which the audio device is let go, until the next tone

    STORE: '/store',         // the IndexedDB mount: the files the game wrote

    events: [],
    wake: null,              // ends the game's current sleep
    directory: '',           // the game's current directory, in memory
    closing: false,
    tall: false,             // 4:3 aspect: each pixel 1.2 times taller
    canvas: null,
    context: null,
    image: null,
    audio: null,
    api: null,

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
        return row.text.length === 2 ? W.SPECIAL + row.text.charCodeAt(1) : row.text.charCodeAt(0);
      }
      if (key.length === 1) {
        var c = key.charCodeAt(0);
        if (c > 32 && c < 127) return c;
      }
      return W.OTHER;
    },

    install: function() {
      var W = NemotasWeb;
      W.api = {
        status: {started: false, keys: 0, waiting: false, current: false, ended: null,
                 persistent: false, tones: 0, tall: false},
        keyFor: W.keyFor,
        text: function() { return UTF8ToString(_nemotas_web_text_plane()); },
        setTall: function(on) { W.setTall(on); },
        fullscreen: function() { W.toggleFullscreen(); },
        // 'none' before the first key, then the AudioContext's state.
        audio: function() { return W.audio ? W.audio.context.state : 'none'; },
        onchange: null,        // called when status.ended or status.tall changes
      };
      if (typeof window == 'object') window.nemotas = W.api;
    },

    changed: function() {
      if (NemotasWeb.api.onchange) NemotasWeb.api.onchange(NemotasWeb.api.status);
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
      window.addEventListener('keydown', W.onKey);
      window.addEventListener('resize', W.layout);
      document.addEventListener('fullscreenchange', W.layout);
      window.addEventListener('pagehide', W.onPageHide);
      W.layout();
      if (W.canvas.focus) W.canvas.focus();
    },

    // Keys typed into the page's own controls stay theirs.
    forControl: function(target) {
      if (!target || !target.tagName) return false;
      var t = target.tagName;
      return t === 'INPUT' || t === 'SELECT' || t === 'TEXTAREA' || t === 'BUTTON' || !!target.isContentEditable;
    },

    onKey: function(e) {
      var W = NemotasWeb;
      if (W.api.status.ended !== null || W.forControl(e.target)) return;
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

    // The largest integer scale of 640 x 400 (640 x 480 with 4:3 pixels) that
    // fits, in device pixels; smaller than 1:1, the picture shrinks to fit.
    layout: function() {
      var W = NemotasWeb, c = W.canvas;
      if (!c) return;
      var box = c.parentElement;
      var dpr = window.devicePixelRatio || 1;
      var full = document.fullscreenElement === box;
      var availW = full ? window.innerWidth : box.clientWidth;
      var availH = full ? window.innerHeight : Math.max(window.innerHeight - 24, 200);
      var w = W.WIDTH, h = W.tall ? W.HEIGHT * 6 / 5 : W.HEIGHT;
      var scale = Math.floor(Math.min(availW * dpr / w, availH * dpr / h));
      var cssW, cssH;
      if (scale >= 1) {
        cssW = w * scale / dpr;
        cssH = h * scale / dpr;
      } else {
        var fit = Math.min(availW / w, availH / h);
        cssW = w * fit;
        cssH = h * fit;
      }
      c.style.width = cssW + 'px';
      c.style.height = cssH + 'px';
    },

    present: function(rgba) {
      var W = NemotasWeb;
      W.image.data.set(HEAPU8.subarray(rgba, rgba + W.WIDTH * W.HEIGHT * 4));
      W.context.putImageData(W.image, 0, 0);
    },

    // Browsers let sound start only from a user's gesture: the first key.
    startAudio: function() {
      var W = NemotasWeb;
      try {
        if (!W.audio) {
          var Context = window.AudioContext || window.webkitAudioContext;
          if (!Context) return;
          W.audio = {context: new Context(), last: null, rest: null, resting: false};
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
      gain.connect(ctx.destination);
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

    // ---- BEGIN key table: generated from platform/key_table.cpp; the unit test KeyTable.BrowserBlockAgrees
    // checks it and, when it differs, writes the block as it should be.
    keyTable: [
      {name: 'cursor up', action: 'text', text: '\x00H', token: 'UP', logged: 'H', browser: ['ArrowUp']},
      {name: 'cursor down', action: 'text', text: '\x00P', token: 'DOWN', logged: 'P', browser: ['ArrowDown']},
      {name: 'cursor left', action: 'text', text: '\x00K', token: 'LEFT', logged: 'K', browser: ['ArrowLeft']},
      {name: 'cursor right', action: 'text', text: '\x00M', token: 'RIGHT', logged: 'M', browser: ['ArrowRight']},
      {name: 'HOME CLR', action: 'text', text: '\x00G', token: 'HOME', logged: 'G', browser: ['Home']},
      {name: 'INS', action: 'text', text: '\x00R', token: 'INS', logged: 'R', browser: ['Insert']},
      {name: 'DEL', action: 'text', text: '\x00S', token: 'DEL', logged: 'S', browser: ['Delete']},
      {name: 'ROLL UP', action: 'text', text: '\x00I', token: 'ROLLUP', logged: 'I', browser: ['PageUp']},
      {name: 'ROLL DOWN', action: 'text', text: '\x00Q', token: 'ROLLDOWN', logged: 'Q', browser: ['PageDown']},
      {name: 'Return', action: 'text', text: '\x0d', token: 'RETURN', logged: '\x0d', browser: ['Enter']},
      {name: 'Space', action: 'text', text: ' ', token: 'SPACE', logged: ' ', browser: [' ']},
      {name: 'ESC', action: 'text', text: '\x1b', token: 'ESC', logged: '\x1b', browser: ['Escape']},
      {name: 'BS', action: 'text', text: '\x08', token: 'BS', logged: '\x08', browser: ['Backspace']},
      {name: 'TAB', action: 'text', text: '\x09', token: 'TAB', logged: '\x09', browser: ['Tab']},
      {name: 'number sign', action: 'text', text: '#', token: 'HASH', logged: '#', browser: []},
      {name: 'letter R', action: 'text', text: 'R', logged: 'R', browser: []},
      {name: 'letter L', action: 'text', text: 'L', logged: 'L', browser: []},
      {name: 'letter Q', action: 'text', text: 'Q', logged: 'Q', browser: []},
      {name: 'HELP', action: 'HELP', token: 'HELP', browser: ['F1', 'End']},
      {name: 'STOP', action: 'STOP', token: 'STOP', browser: ['Pause', 'F12']},
      {name: 'full screen', action: 'fullscreen', browser: []},
      {name: 'full screen (Alt+Enter)', action: 'fullscreen', browser: ['Enter'], alt: true},
      {name: '4:3 aspect', action: 'aspect', browser: ['F10']},
      {name: 'sound on/off', action: 'sound', browser: []},
      {name: 'sharp fill', action: 'fill', browser: []},
    ],
    // ---- END key table
  },

  nemotas_web_open__deps: ['$NemotasWeb'],
  // The game's directory lives in memory, where a write is done at once (an
  // fsync in IndexedDB would wait for the database); the files it writes are
  // copied to the store, which IndexedDB keeps.
  nemotas_web_open: function(directory) {
    var W = NemotasWeb;
    var dir = UTF8ToString(directory);
    return Asyncify.handleSleep(function(wakeUp) {
      W.start(dir);
      W.api.status.started = true;
      try {
        FS.mkdir(dir);
        FS.mkdir(W.STORE);
        FS.mount(IDBFS, {}, W.STORE);
        FS.syncfs(true, function(error) {
          W.api.status.persistent = !error;
          if (error) err('nemotas: this browser keeps no files; the scores last as long as the page');
          FS.readdir(W.STORE).forEach(function(name) {
            var path = W.STORE + '/' + name;
            if (FS.isFile(FS.stat(path).mode)) FS.writeFile(dir + '/' + name, FS.readFile(path));
          });
          wakeUp(error ? 1 : 0);
        });
      } catch (e) {
        wakeUp(1);
      }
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
    var path = W.STORE + '/' + UTF8ToString(name);
    try {
      FS.writeFile(path, FS.readFile(W.directory + '/' + UTF8ToString(name)));
    } catch (e) {
      return 1;
    }
    if (W.closing) return W.storeNow(path);
    return Asyncify.handleSleep(function(wakeUp) {
      try {
        FS.syncfs(false, function(error) { wakeUp(error ? 1 : 0); });
      } catch (e) {
        wakeUp(1);
      }
    });
  },

  nemotas_web_status__deps: ['$NemotasWeb'],
  nemotas_web_status: function(keys, waiting, current) {
    var s = NemotasWeb.api.status;
    s.keys = keys;
    s.waiting = !!waiting;
    s.current = !!current;
  },

  nemotas_web_finish__deps: ['$NemotasWeb'],
  nemotas_web_finish: function(status) {
    var W = NemotasWeb;
    W.api.status.ended = status;
    W.api.status.waiting = false;
    W.changed();
  },
});
