// The page side's screen (linked with --js-library beside host_browser.js):
// the canvas, its size on the page and its scaling, the 4:3 aspect and full
// screen.

mergeInto(LibraryManager.library, {
  $NemotasScreen: {
    WIDTH: 640, HEIGHT: 400,
    // A whole scale of the picture is taken when it has at least this share
    // of the size the room allows; below it the sharp fill fills the room.
    WHOLE_SCALE_SHARE: 0.85,
    tall: false,             // 4:3 aspect: each pixel 1.2 times taller
    canvas: null,
    context: null,
    image: null,             // the game's 640 x 400 frame
    shown: null,             // the frame enlarged to the canvas's device pixels
    fill: false,             // the screen fills its room by the sharp fill, not by a whole scale
    observer: null,

    start: function() {
      var S = NemotasScreen;
      S.canvas = Module['canvas'] || document.getElementById('screen');
      S.canvas.width = S.WIDTH;
      S.canvas.height = S.HEIGHT;
      S.context = S.canvas.getContext('2d', {alpha: false});
      S.image = S.context.createImageData(S.WIDTH, S.HEIGHT);
      try { S.tall = window.localStorage.getItem('nemotas-tall') === '1'; } catch (e) {}
      NemotasWeb.api.status.tall = S.tall;
      S.watchCanvas();
      S.layout();
    },

    stop: function() {
      if (NemotasScreen.observer) NemotasScreen.observer.disconnect();
      NemotasScreen.observer = null;
    },

    setTall: function(on) {
      var S = NemotasScreen;
      S.tall = !!on;
      NemotasWeb.api.status.tall = S.tall;
      try { window.localStorage.setItem('nemotas-tall', S.tall ? '1' : '0'); } catch (e) {}
      S.layout();
      NemotasWeb.changed();
    },

    toggleFullscreen: function() {
      var box = NemotasScreen.canvas.parentElement;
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
      var S = NemotasScreen, c = S.canvas;
      if (!c) return;
      var box = c.parentElement;
      var dpr = window.devicePixelRatio || 1;
      var full = document.fullscreenElement === box;
      var area = !full && NemotasWeb.api.area ? NemotasWeb.api.area() : null;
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
      var w = S.WIDTH, h = S.tall ? S.HEIGHT * 6 / 5 : S.HEIGHT;
      var fit = Math.min(availW / w, availH / h);
      var most = fit * dpr, scale = Math.floor(most);
      var fill = most >= 1 && scale < S.WHOLE_SCALE_SHARE * most;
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
      if (fill !== S.fill) {
        S.fill = fill;
        NemotasWeb.api.status.fill = fill;
        S.show();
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
      var S = NemotasScreen;
      if (typeof ResizeObserver != 'function') return;
      S.observer = new ResizeObserver(function(entries) {
        var e = entries[entries.length - 1], size = e.devicePixelContentBoxSize && e.devicePixelContentBoxSize[0];
        var dpr = window.devicePixelRatio || 1, r = S.canvas.getBoundingClientRect();
        // The device pixels the box covers once the browser has snapped its edges to them.
        var width = Math.round(r.right * dpr) - Math.round(r.left * dpr);
        var height = Math.round(r.bottom * dpr) - Math.round(r.top * dpr);
        // The browser's own figure where it has one (some emulated screens give CSS pixels).
        if (size && Math.abs(size.inlineSize - width) <= 1 && Math.abs(size.blockSize - height) <= 1) {
          width = size.inlineSize;
          height = size.blockSize;
        }
        S.resize(width, height);
      });
      try {
        S.observer.observe(S.canvas, {box: 'device-pixel-content-box'});
      } catch (err) {
        S.observer.observe(S.canvas);
      }
    },

    resize: function(width, height) {
      var S = NemotasScreen, c = S.canvas;
      // Below 640 x 400 device pixels game pixels would be lost: the browser shrinks it.
      if (width < S.WIDTH || height < S.HEIGHT) {
        width = S.WIDTH;
        height = S.HEIGHT;
      }
      if (c.width === width && c.height === height && S.shown) return;
      c.width = width;
      c.height = height;
      S.context = c.getContext('2d', {alpha: false});
      S.shown = width === S.WIDTH && height === S.HEIGHT ? S.image : S.context.createImageData(width, height);
      // Device pixel x shows game column floor(x * 640 / width), and so for rows.
      S.columns = new Int32Array(width);
      for (var x = 0; x < width; x++) S.columns[x] = Math.floor(x * S.WIDTH / width);
      S.rows = new Int32Array(height);
      for (var y = 0; y < height; y++) S.rows[y] = Math.floor(y * S.HEIGHT / height);
      S.show();
    },

    // The frame onto the canvas: by the sharp fill, or enlarged by nearest
    // neighbours (at a whole scale every game pixel a block of one colour).
    show: function() {
      var S = NemotasScreen;
      if (!S.shown) return;
      var width = S.shown.width, height = S.shown.height;
      var sharp = S.fill && S.shown !== S.image ? _nemotas_web_sharp_fill(width, height) : 0;
      if (sharp) {
        // Straight from the program's memory, which holds it as the canvas takes it.
        S.context.putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, sharp, width * height * 4), width, height), 0, 0);
        return;
      }
      if (S.shown !== S.image) {
        var from = new Uint32Array(S.image.data.buffer), to = new Uint32Array(S.shown.data.buffer);
        var columns = S.columns, rows = S.rows;
        for (var y = 0, last = -1; y < height; y++) {
          var at = y * width;
          if (rows[y] === last) {
            to.copyWithin(at, at - width, at);
            continue;
          }
          last = rows[y];
          var line = last * S.WIDTH;
          for (var x = 0; x < width; x++) to[at + x] = from[line + columns[x]];
        }
      }
      S.context.putImageData(S.shown, 0, 0);
    },

    present: function(rgba) {
      var S = NemotasScreen;
      S.image.data.set(HEAPU8.subarray(rgba, rgba + S.WIDTH * S.HEIGHT * 4));
      if (!S.shown) S.resize(S.canvas.width, S.canvas.height);
      else S.show();
    },

  },
});
