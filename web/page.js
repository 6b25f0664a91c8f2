// The page around the game: reads the data set, the stage or the shared
// board to start with (and, for tests and demonstrations, a fixed clock)
// from the address, says what it plays instead of a word there that it
// cannot, and keeps the stage played in it; loads the program with a
// progress bar; makes this tab the one that plays the data set (Web Locks),
// or offers to move the game here from the tab that plays it, or to play
// here once it has closed; starts the game (createNemotas of nemotas.js, a
// new instance for every "Play again"); says when the browser keeps nothing;
// and wires the page's controls, the on-screen keys (folded on a small
// phone), taps on the screen and the offline cache.
(function() {
  'use strict';
  var query = new URLSearchParams(window.location.search);
  var set = query.get('set') || '';
  var clock = query.get('clock') || '';
  var $ = function(id) { return document.getElementById(id); };
  var status = $('status'), screen = $('screen');

  // The data set as the game takes it from its command line (the game's own
  // rule, NEMOTAS_FACTS before this script): the first character after
  // blanks, by the letter the game names it; none is the standard set. A
  // character the game takes for none (it would end with its message) is
  // not handed to it: the page says so and plays the standard set.
  var FACTS = window.NEMOTAS_FACTS;
  var typedChar = set.replace(/^ +/, '').charAt(0);
  var addressWrong = [];    // what the page cannot play of its address, in words
  if (typedChar !== '' && !FACTS.dataSets.hasOwnProperty(typedChar)) {
    addressWrong.push('“' + set + '” in the address is no data set (a data set is one letter or digit): ' +
                      'the standard data set is played.');
    set = typedChar = '';
  }
  var setChar = typedChar === '' ? '' : FACTS.dataSets[typedChar];
  var setName = setChar === '' ? 'the standard data set' : 'data set ' + setChar;
  var lockName = 'nemotas data set ' + setChar;

  function say(text) { status.textContent = text; }
  function show(id, on) { $(id).hidden = !on; }

  // A shared board's code, as the share key's link carries it (?board=CODE),
  // while the address holds it: once the player has chosen a stage the
  // address no longer does, and "Play again" starts as usual.
  function addressBoard() { return new URLSearchParams(window.location.search).get('board') || ''; }
  function gameArguments() {
    var args = [];
    if (clock) args.push('--clock', clock);
    if (addressBoard()) args.push('--board', addressBoard());
    args.push('--');
    if (set) args.push(set);
    return args;
  }

  // ---- loading ----

  // The program, fetched and compiled once while it downloads, with a
  // progress bar; every game of this page is a new instance of it.
  var program = null;
  function compileProgram() {
    if (program) return program;
    var bar = $('progress'), text = $('loading-text');
    var progress = function(got, total) {
      if (total) {
        bar.value = Math.min(got / total, 1);
        text.textContent = 'Loading the game… ' + Math.min(Math.floor(100 * got / total), 100) + ' %';
      } else {
        text.textContent = 'Loading the game… ' + Math.round(got / 1024) + ' KB';
      }
    };
    program = fetch('nemotas.wasm').then(function(response) {
      if (!response.ok) throw new Error('nemotas.wasm: ' + response.status);
      var total = Number(response.headers.get('Content-Length')) || 0;
      if (response.headers.get('Content-Encoding')) total = 0;  // the length of other bytes
      var counted = response;
      if (response.body && typeof ReadableStream == 'function') {
        var reader = response.body.getReader(), got = 0;
        counted = new Response(new ReadableStream({
          pull: function(controller) {
            return reader.read().then(function(r) {
              if (r.done) {
                controller.close();
                return;
              }
              got += r.value.length;
              progress(got, total);
              controller.enqueue(r.value);
            });
          },
        }), {headers: {'Content-Type': 'application/wasm'}});
      }
      if (WebAssembly.compileStreaming) return WebAssembly.compileStreaming(counted);
      return counted.arrayBuffer().then(function(bytes) { return WebAssembly.compile(bytes); });
    });
    program.catch(function() { program = null; });
    return program;
  }
  compileProgram();

  // ---- one game ----

  var game = null;          // window.nemotas of the running instance
  var lastMessage = '';
  var moved = false;        // the game was moved to another tab
  var stageToChoose = null; // the key of the address's stage, until the game takes it
  var stageSeen = null;     // the stage the game showed when the page last looked

  function running() { return game !== null && game.status.ended === null; }

  // Starts a new instance of the program; the promise ends with the game.
  function run() {
    if (typeof createNemotas != 'function') {
      say('The game could not be loaded: this page needs nemotas.js and nemotas.wasm beside it.');
      show('loading', false);
      return Promise.resolve();
    }
    show('ended', false);
    show('elsewhere', false);
    show('loading', true);
    note('store-note', false);
    storeNoted = '';
    lastMessage = '';
    moved = false;
    stageToChoose = addressBoard() ? null : stageKey(addressStage());
    stageSeen = null;
    return compileProgram().then(function(module) {
      return new Promise(function(finished) {
        var done = false;
        createNemotas({
          arguments: gameArguments(),
          canvas: screen,
          instantiateWasm: function(imports, receive) {
            WebAssembly.instantiate(module, imports).then(function(instance) { receive(instance, module); });
            return {};
          },
          print: function(text) { console.log(text); },
          // The game's messages (a loader's, a failed write) go to standard error.
          printErr: function(text) { console.warn(text); lastMessage = text; say(text); },
          onRuntimeInitialized: function() {
            show('loading', false);
            setTimeout(keepOffline, 2000);
            say(addressWrong.concat(['Playing ' + setName + '. Type or tap to play; F1, End or HELP shows the keys.'])
                .join(' '));
            if (!touchLayout()) screen.focus();
          },
        });
        game = window.nemotas;
        game.area = area;
        // The game's lines for the player (what an undo did, a board's code
        // refused) also stand in the page's line, and a shared board's link,
        // which the player may copy from there where the browser did not.
        game.onnote = function(line) { say(line); };
        game.onshare = function(shared) {
          say((shared.copied ? 'The link to this board is copied: ' : 'The link to this board, to copy: ') + shared.link);
        };
        if (moveWanted) {
          // Asked for while this game loaded: it ends at its first check point, saving nothing yet read.
          moved = true;
          game.close();
        }
        game.onchange = function(s) {
          $('tall').checked = s.tall;
          showToggles(s);
          showMuted(s.muted);
          noteStore(s);
          if (s.ended === null && s.waiting) followStage(s);
          if (s.ended !== null && !done) {
            done = true;
            ended(s);
            finished();
          }
        };
        $('tall').checked = game.status.tall;
        showMuted(game.status.muted);
      });
    }, function(error) {
      show('loading', false);
      say('The game could not be loaded (' + error.message + '). Reload the page to try again.');
    });
  }

  function ended(s) {
    var scores = function(name) { return /\.SCR$/.test(name); };
    var saved = s.written.some(scores), lost = s.failed.some(scores);
    var text;
    if (moved) text = 'The game has moved to another tab; your best scores and replays are saved.';
    else if (s.ended !== 0) text = 'The game has ended' + (lastMessage ? ': ' + lastMessage : '') + '.';
    else if (lost && !s.persistent) text = 'The game has ended. This browser keeps nothing for the page, so your best scores and replays are not kept.';
    else if (lost) text = 'The game has ended, but the browser refused to keep your best scores (its storage may be full): they are lost.';
    else if (saved) text = 'The game has ended; your best scores and replays are saved in this browser.';
    else text = 'The game has ended without saving the best scores of this game (STOP).';
    $('ended-text').textContent = text;
    say((lastMessage ? lastMessage + '\n' : '') + text);
    show('ended', true);
    $('play-again').focus();
  }

  // ---- the browser's keeping ----

  // Where the browser keeps nothing for the page (its cookies and site data
  // blocked, or a browser that keeps no storage) or refuses what it is given
  // (its storage full), a note under the screen says so, once for each kind;
  // the game plays on.
  var storeNoted = '';
  function noteStore(s) {
    var text = '', kind = '';
    if (s.persistent === false && s.ended === null) {
      kind = 'none';
      text = 'Your best scores and replays cannot be kept: this browser keeps no data for this page. ' +
             'The game plays; they last until it ends.';
    }
    if (s.persistent && s.failed.length) {
      kind = 'refused';
      text = 'The browser refused to keep your best scores and replays (its storage may be full): ' +
             'what this game gains is lost when it ends.';
    }
    if (!kind || kind === storeNoted) return;
    storeNoted = kind;
    $('store-text').textContent = text;
    note('store-note', true);
    say(text);
  }

  // A note under the screen, shown or closed: the screen and the keys then
  // take the room there is.
  function note(id, on) {
    show(id, on);
    layout();
  }
  Array.prototype.forEach.call(document.querySelectorAll('#notes .note-close'), function(button) {
    button.addEventListener('click', function() {
      note(button.parentNode.id, false);
      if (!touchLayout()) screen.focus();
    });
  });

  // ---- the stage in the address ----

  // ?stage=N (1 … 10) starts with that stage: the page gives the game the key
  // that chooses it once the game waits for its first key; another word
  // there starts stage 1, as none does, and the page says so. The address
  // then follows the stage the player chooses, as the game's screen shows
  // it; a random board has none.
  function addressStage() {
    var text = new URLSearchParams(window.location.search).get('stage');
    return text !== null && /^(10|[1-9])$/.test(text) ? Number(text) : null;
  }
  var stageWord = query.get('stage');
  if (stageWord !== null && stageWord !== '' && addressStage() === null)
    addressWrong.push('“' + stageWord + '” in the address is no stage (a stage is 1 to 10): stage 1 is played.');
  if (addressWrong.length) {
    $('address-text').textContent = addressWrong.join(' ');
    show('address-note', true);
  }
  function stageKey(stage) { return stage === null || stage === 1 ? null : String(stage % 10); }

  // The stage the game shows: a number, 'random', or null (no board shown).
  function shownStage() { return game.status.stage; }

  function followStage(s) {
    var shown = shownStage();
    if (shown === null) return;
    if (stageToChoose !== null) {
      if (s.keys === 0) game.feed(stageToChoose);
      stageToChoose = null;
      return;
    }
    // The stage the game starts with is the address's (none: stage 1).
    var chosen = stageSeen !== null && shown !== stageSeen;
    stageSeen = shown;
    if (!chosen) return;
    var now = new URLSearchParams(window.location.search).get('stage');
    var want = shown === 'random' ? null : String(shown);
    if (now === want) return;
    // The other words of the address as they were (a shared board's stays
    // behind with the board it started), the stage last.
    var words = window.location.search.replace(/^\?/, '').split('&').filter(function(word) {
      return word && !/^(stage|board)(=|$)/.test(word);
    });
    if (want !== null) words.push('stage=' + want);
    try {
      window.history.replaceState(window.history.state, '', window.location.pathname +
                                  (words.length ? '?' + words.join('&') : '') + window.location.hash);
    } catch (e) {}
  }

  // ---- one tab for each data set ----

  // Web Locks give a data set to one tab of this browser: only that tab runs
  // a game on it, so no other tab ever writes its files. Another tab offers
  // to move the game: the tab that plays ends its game as a closed page does
  // (the scores saved, as Q saves them) and lets go; then this one starts.
  // Where the browser refuses the lock (its site data blocked) it keeps no
  // files either, so no two tabs could spoil each other's: the game plays
  // without the guard.
  var channel = typeof BroadcastChannel == 'function' ? new BroadcastChannel('nemotas') : null;
  var owner = false;         // this tab holds the data set
  var moveWanted = false;    // another tab asked for it before this game ran
  var waiting = false;       // this tab shows that another one plays the data set
  var queued = false;        // and waits in the lock's queue
  if (channel) channel.onmessage = function(e) {
    if (!e.data) return;
    if (e.data.playing === lockName && waiting) elsewhere();
    if (e.data.move !== lockName || !owner) return;
    if (running()) {
      moved = true;
      game.close();
    } else {
      moveWanted = true;
    }
  };

  function play() {
    if (!navigator.locks) return run();   // no Web Locks: the guard is not there
    var answered = false;
    var refused = function() { return answered ? null : run(); };
    try {
      return navigator.locks.request(lockName, {ifAvailable: true}, function(lock) {
        answered = true;
        if (!lock) {
          elsewhere();
          return null;
        }
        return own();
      }).catch(refused);
    } catch (e) {
      return refused();
    }
  }

  // The game of this tab, while it holds the data set.
  function own() {
    owner = true;
    moveWanted = false;
    waiting = false;
    if (channel) channel.postMessage({playing: lockName});
    return run().then(function() { owner = false; }, function() { owner = false; });
  }

  // Another tab plays: this one says so and waits in the lock's queue, so
  // that its turn comes as soon as that tab has closed or its game has ended.
  // It lets go at once (that tab may play again) and offers to play here; a
  // tab that then starts to play says so, and this one waits again.
  function elsewhere() {
    waiting = true;
    show('loading', false);
    show('ended', false);
    $('elsewhere-text').textContent = 'The game with ' + setName + ' runs in another tab of this browser.';
    show('elsewhere-small', true);
    show('elsewhere', true);
    say('The game with ' + setName + ' runs in another tab. “Play here” moves it to this tab.');
    $('move-here').focus();
    if (queued) return;
    queued = true;
    navigator.locks.request(lockName, function() {
      queued = false;
      if (!waiting) return;
      $('elsewhere-text').textContent = 'No other tab plays ' + setName + ' now: it has closed, or its game has ended.';
      show('elsewhere-small', false);
      say('No other tab plays ' + setName + ' now. “Play here” starts the game in this tab.');
    }).catch(function() {});
  }

  $('move-here').addEventListener('click', function() {
    var free = $('elsewhere-small').hidden;
    waiting = false;
    show('elsewhere', false);
    show('loading', true);
    $('loading-text').textContent = free ? 'Starting the game…' : 'Moving the game here…';
    if (!free) say('Moving the game here: the other tab saves its scores first.');
    navigator.locks.request(lockName, function() { return own(); });
    if (channel) channel.postMessage({move: lockName});
  });

  // "Play again" (also Enter while it shows): a new game on this page.
  function again() {
    if ($('ended').hidden || running()) return;
    if (updated) {
      // A new build has come in meanwhile: the page and the program start anew together.
      window.location.reload();
      return;
    }
    show('ended', false);
    play();
  }
  $('play-again').addEventListener('click', again);
  window.addEventListener('keydown', function(e) {
    if (e.key === 'Enter' && !$('ended').hidden && e.target.tagName !== 'BUTTON' && e.target.tagName !== 'INPUT') {
      e.preventDefault();
      again();
    }
  });

  // ---- the screen's place ----

  // Touch devices get the on-screen keys, and the screen fills the room the
  // keys leave (portrait: the width on top; landscape: beside the keys).
  var coarse = window.matchMedia ? window.matchMedia('(pointer: coarse)') : null;
  var upright = window.matchMedia ? window.matchMedia('(orientation: portrait)') : null;
  var padChoice = null;
  try { padChoice = window.localStorage.getItem('nemotas-pad'); } catch (e) {}
  function padShown() { return padChoice === null ? !!(coarse && coarse.matches) : padChoice === '1'; }
  function touchLayout() { return !!(coarse && coarse.matches); }
  function portraitTouch() { return touchLayout() && !!(upright && upright.matches); }

  // The room for the screen: in the touch layout held upright, the width,
  // and of the height what the page's head, its notes and the keys' least
  // room (the min-height style.css gives them) leave; held sideways the
  // screen's box, a cell that the keys leave (style.css); elsewhere what
  // the notes and the keys below the screen leave of the window, or where
  // there are none, the host's own rule.
  function area() {
    var box = $('screen-box'), pad = $('pad');
    if (portraitTouch()) {
      var app = $('app');
      var least = pad.offsetParent === null ? 0 : parseFloat(getComputedStyle(pad).minHeight) || 0;
      var boxTop = box.getBoundingClientRect().top - app.getBoundingClientRect().top;
      return {width: Math.max(box.clientWidth, 160),
              height: Math.max(app.clientHeight - boxTop - $('notes').offsetHeight - least, 100)};
    }
    if (document.body.classList.contains('touch'))
      return {width: Math.max(box.clientWidth, 160), height: Math.max(box.clientHeight, 100)};
    var notes = $('notes').offsetHeight;
    if (!document.body.classList.contains('pad') && !notes) return null;
    var top = box.getBoundingClientRect().top + window.scrollY;
    var keys = document.body.classList.contains('pad') ? pad.offsetHeight + 8 : 0;
    return {width: box.clientWidth, height: Math.max(window.innerHeight - top - notes - keys, 200)};
  }

  function layout() {
    var pad = padShown();
    document.body.classList.toggle('touch', touchLayout());
    document.body.classList.toggle('pad', pad);
    $('show-pad').checked = pad;
    if (game) game.layout();
    fold();
  }

  // ---- the keys folded ----

  // Upright on a small phone the keys do not all fit under the screen: they
  // fold into two sets, the keys that move and hand over and the others, and
  // a key (#pad-fold) shows the one or the other; first the stages stay with
  // the moving keys, where there is no room even for that they go with the
  // others (style.css lays the sets out: the classes fold1 and fold2 of
  // #pad, and "more" while the others show). A stage, Random or Replay
  // chosen there shows the moving keys again.
  var FOLDS = ['', 'fold1', 'fold2'];
  function fold() {
    var pad = $('pad'), more = pad.classList.contains('more');
    var fits = function() {
      var style = getComputedStyle(pad);
      var rows = style.gridTemplateRows.split(' ').map(parseFloat).filter(function(h) { return h >= 0; });
      var needed = rows.reduce(function(sum, h) { return sum + h; }, 0) +
                   Math.max(rows.length - 1, 0) * (parseFloat(style.rowGap) || 0) +
                   parseFloat(style.paddingTop) + parseFloat(style.paddingBottom);
      return needed <= pad.clientHeight + 0.5;
    };
    var level = 0;
    if (portraitTouch() && pad.offsetParent !== null) {
      for (; level < FOLDS.length - 1; level++) {
        setFold(level, false);
        var play = fits();
        setFold(level, true);
        if (play && fits()) break;
      }
    }
    setFold(level, more && level > 0);
  }
  function setFold(level, more) {
    var pad = $('pad'), button = $('pad-fold');
    FOLDS.forEach(function(name, i) { if (name) pad.classList.toggle(name, i === level); });
    pad.classList.toggle('more', more);
    button.textContent = more ? 'Move keys' : 'More keys';
    button.setAttribute('aria-expanded', more ? 'true' : 'false');
  }
  function foldLevel() { return FOLDS.indexOf(FOLDS.filter(function(n) { return n && $('pad').classList.contains(n); })[0] || ''); }
  $('pad-fold').addEventListener('click', function() {
    setFold(foldLevel(), !$('pad').classList.contains('more'));
  });
  if (typeof ResizeObserver == 'function') new ResizeObserver(function() { fold(); }).observe($('pad'));

  layout();
  if (coarse && coarse.addEventListener) coarse.addEventListener('change', layout);
  window.addEventListener('resize', layout);
  $('show-pad').addEventListener('change', function() {
    padChoice = $('show-pad').checked ? '1' : '0';
    try { window.localStorage.setItem('nemotas-pad', padChoice); } catch (e) {}
    layout();
    if (!touchLayout()) screen.focus();
  });

  // ---- the on-screen keys ----

  // The host features' on-screen keys, as the key table gives them (a hint
  // and whatever the table adds), beside the game's own.
  FACTS.padKeys.forEach(function(k) {
    var b = document.createElement('button');
    b.type = 'button';
    b.setAttribute('data-key', k.key);
    b.setAttribute('aria-label', k.label + ' (' + k.shown + ')');
    b.title = k.does;
    b.innerHTML = '<span class="do"></span><span class="key"></span>';
    b.firstChild.textContent = k.label;
    b.lastChild.textContent = k.shown;
    $('pad-more-keys').appendChild(b);
  });

  // Each button is the key of its data-key: pressed while the pointer is
  // down, repeated while held as a held key repeats (HELP and STOP once).
  var REPEAT_DELAY = 500, REPEAT_EVERY = 50;
  Array.prototype.forEach.call(document.querySelectorAll('#pad button[data-key]'), function(button) {
    var key = button.getAttribute('data-key'), timer = null, pointer = null;
    function release() {
      clearTimeout(timer);
      timer = null;
      pointer = null;
      button.classList.remove('held');
      if (button.hasAttribute('data-back')) setFold(foldLevel(), false);
    }
    button.addEventListener('pointerdown', function(e) {
      if (e.button !== 0 || pointer !== null) return;
      e.preventDefault();   // no focus change, no text selection, no mouse events after it
      pointer = e.pointerId;
      button.classList.add('held');
      try { button.setPointerCapture(e.pointerId); } catch (err) {}
      if (game) game.press(key, false);
      var repeat = function() {
        if (game) game.press(key, true);
        timer = setTimeout(repeat, REPEAT_EVERY);
      };
      timer = setTimeout(repeat, REPEAT_DELAY);
    });
    button.addEventListener('pointerup', function(e) { if (e.pointerId === pointer) release(); });
    button.addEventListener('pointercancel', function(e) { if (e.pointerId === pointer) release(); });
    button.addEventListener('lostpointercapture', function(e) { if (e.pointerId === pointer) release(); });
    // Enter or Space on a focused button (a keyboard user's way in).
    button.addEventListener('click', function(e) {
      if (e.detail !== 0) return;
      if (game) game.press(key, false);
      if (button.hasAttribute('data-back')) setFold(foldLevel(), false);
    });
    button.addEventListener('contextmenu', function(e) { e.preventDefault(); });
  });

  // ---- the page's controls ----

  var setField = $('set');
  setField.value = set;
  // After a click on a control the keys go back to the game.
  $('tall').addEventListener('change', function() {
    if (game) game.setTall($('tall').checked);
    screen.focus();
  });
  $('fullscreen').addEventListener('click', function() {
    if (game) game.fullscreen();
    screen.focus();
  });
  function showMuted(muted) {
    var b = $('mute');
    b.textContent = muted ? 'Sound off' : 'Sound on';
    b.setAttribute('aria-pressed', muted ? 'true' : 'false');
  }
  var storedMute = false;
  try { storedMute = window.localStorage.getItem('nemotas-muted') === '1'; } catch (e) {}
  showMuted(storedMute);
  // The colour marks and the dead-end watch: the game's host turns them (as
  // F6 and F7 do) and the browser remembers them; the boxes show what the
  // game says, and before it runs what the browser remembers.
  var TOGGLES = ['marks', 'watch'];
  function showToggles(s) { TOGGLES.forEach(function(name) { $(name).checked = !!s[name]; }); }
  TOGGLES.forEach(function(name) {
    try { $(name).checked = window.localStorage.getItem('nemotas-' + name) === '1'; } catch (e) {}
    $(name).addEventListener('change', function() {
      if (game && !game.setToggle(name, $(name).checked)) $(name).checked = !!game.status[name];
      if (!touchLayout()) screen.focus();
    });
  });
  // The hint: the page's own key, F2, as the on-screen key gives it.
  $('hint').addEventListener('pointerdown', function(e) { e.preventDefault(); });
  $('hint').addEventListener('click', function() {
    if (game) game.press('F2', false);
    if (!touchLayout()) screen.focus();
  });
  $('mute').addEventListener('pointerdown', function(e) { e.preventDefault(); });
  $('mute').addEventListener('click', function() {
    if (game) game.setMuted(!game.status.muted);
    if (!touchLayout()) screen.focus();
  });
  // ---- taps on the screen ----

  // What a player touches on the screen is what they mean: a piece is the
  // piece to take, a free cell in line with it where to go, a stage of the
  // best scores table the stage to play, the HELP line the key list. The
  // page gives the game its own keys for it (Space and Return to hand
  // Nemo-chan over, a cursor key to move), so the moves, their count and the
  // replay log are what those keys make. While the key list or "Hit Any Key"
  // shows, a tap closes it (ESC, a key of no other use there).
  var BOARD = FACTS.board;    // the board's cells on the 640 x 400 screen
  var PANEL_X = BOARD.left + BOARD.cells * BOARD.cell;   // taps right of the board are the panel's
  var HAND_OVER_KEYS = 8;     // more than any piece needs
  var tapStart = null, handing = false;

  // A click that brings the keys back to the screen does only that.
  screen.addEventListener('pointerdown', function(e) {
    var focused = document.activeElement === screen;
    screen.focus();
    tapStart = e.isPrimary && e.button === 0 && (focused || e.pointerType !== 'mouse')
             ? {x: e.clientX, y: e.clientY, at: e.timeStamp} : null;
  });
  screen.addEventListener('pointerup', function(e) {
    var t = tapStart;
    tapStart = null;
    if (!t || Math.abs(e.clientX - t.x) > 12 || Math.abs(e.clientY - t.y) > 12 || e.timeStamp - t.at > 800) return;
    var r = screen.getBoundingClientRect();
    if (!r.width || !r.height) return;
    tapAt((e.clientX - r.left) * 640 / r.width, (e.clientY - r.top) * 400 / r.height);
  });

  function tapAt(x, y) {
    if (!running() || !game.status.waiting || handing) return;
    if (game.status.dialog) {
      game.press('Escape');
      return;
    }
    if (shownStage() === null) return;
    var line = Math.floor(y / FACTS.text.height) + 1;
    if (x >= PANEL_X && line >= FACTS.table.firstRow && line <= FACTS.table.lastRow) {
      game.press(String((line - FACTS.table.firstRow + 1) % 10));
      return;
    }
    if (x >= PANEL_X && line === FACTS.helpRow) {
      game.press('F1');
      return;
    }
    var size = BOARD.cell * BOARD.cells;
    if (x < BOARD.left || y < BOARD.top || x >= BOARD.left + size || y >= BOARD.top + size) return;
    var col = Math.floor((x - BOARD.left) / BOARD.cell) + 1, row = Math.floor((y - BOARD.top) / BOARD.cell) + 1;
    var state = game.state(), at = state.piecePos[state.controlledColour - 1][state.controlledIndex - 1];
    for (var c = 0; c < state.piecePos.length; c++)
      for (var i = 0; i < 2; i++) {
        var p = state.piecePos[c][i];
        if (p[0] === col && p[1] === row) {
          handOver(c + 1, i + 1, HAND_OVER_KEYS);
          return;
        }
      }
    // A free cell in her row or her column, not both: one step towards it.
    if (state.board[col][row] !== 0 || (col !== at[0]) === (row !== at[1])) return;
    game.press(col !== at[0] ? (col > at[0] ? 'ArrowRight' : 'ArrowLeft') : (row > at[1] ? 'ArrowDown' : 'ArrowUp'));
  }

  // Space to the next colour, Return to the other piece of the colour, one
  // key at a time, each once the game has taken the one before.
  function handOver(colour, index, keysLeft) {
    handing = false;
    if (!running() || keysLeft === 0) return;
    var state = game.state();
    if (state.controlledColour === colour && state.controlledIndex === index) return;
    var before = game.status.keys;
    if (!game.press(state.controlledColour === colour ? 'Enter' : ' ')) return;
    handing = true;
    var waited = 0, look = function() {
      if (!running()) {
        handing = false;
        return;
      }
      if (game.status.keys > before && game.status.waiting) handOver(colour, index, keysLeft - 1);
      else if ((waited += 20) < 3000) setTimeout(look, 20);
      else handing = false;
    };
    setTimeout(look, 20);
  }

  // The set field keeps a letter or a digit.
  $('controls').addEventListener('submit', function() {
    if (!setField.value) setField.removeAttribute('name');
  });

  // ---- offline ----

  // The service worker keeps the site for offline play; a new build it finds
  // takes over at once, and the next "Play again" (or reload) starts it.
  // It is registered once the game runs, so that its copy does not share
  // the network with the first download.
  var updated = false, registered = false;
  var workers = 'serviceWorker' in navigator && window.isSecureContext;
  if (workers) {
    // A worker that takes over from another is a new build.
    var hadController = !!navigator.serviceWorker.controller;
    navigator.serviceWorker.addEventListener('controllerchange', function() {
      if (hadController) {
        updated = true;
        show('update', true);
      }
      hadController = true;
    });
  }
  function keepOffline() {
    if (registered || !workers) return;
    registered = true;
    navigator.serviceWorker.register('sw.js').catch(function(e) { console.warn('nemotas: no offline copy: ' + e); });
  }

  // Once nemotas.js (after this script) has run.
  document.addEventListener('DOMContentLoaded', function() { play(); });
})();
