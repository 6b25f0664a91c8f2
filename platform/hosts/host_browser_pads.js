// The page side's game controllers (linked with --js-library beside
// host_browser.js): the Gamepad API's buttons as the rows of the key table
// name them, and the left stick as the cursor keys.

mergeInto(LibraryManager.library, {
  $NemotasPads: {
    // The Gamepad API's standard mapping: its button numbers for the
    // controller buttons of the key table.
    BUTTONS: {a: 0, b: 1, x: 2, y: 3, leftshoulder: 4, rightshoulder: 5, back: 8, start: 9,
              leftstick: 10, rightstick: 11, dpup: 12, dpdown: 13, dpleft: 14, dpright: 15, guide: 16},
    pads: {},                // each controller's buttons and stick, by its index
    frame: null,             // the animation frame of the next look at the controllers

    // Looks at the controllers while one is connected: once a frame, as long
    // as the page shows (the browser pauses animation frames in the background).
    watch: function() {
      var P = NemotasPads;
      if (P.frame === null && NemotasWeb.api.status.ended === null && P.list().length)
        P.frame = requestAnimationFrame(P.look);
    },

    stop: function() {
      if (NemotasPads.frame !== null) cancelAnimationFrame(NemotasPads.frame);
      NemotasPads.frame = null;
    },

    list: function() {
      var list = [];
      try {
        var all = navigator.getGamepads ? navigator.getGamepads() : [];
        for (var i = 0; i < all.length; i++) if (all[i] && all[i].connected) list.push(all[i]);
      } catch (e) {}
      return list;
    },

    look: function() {
      var P = NemotasPads;
      P.frame = null;
      if (NemotasWeb.api.status.ended !== null) return;
      var list = P.list(), now = performance.now(), seen = {};
      list.forEach(function(pad) {
        seen[pad.index] = true;
        P.read(pad, now);
      });
      for (var index in P.pads) if (!seen[index]) delete P.pads[index];
      if (list.length) P.frame = requestAnimationFrame(P.look);
    },

    // One controller: a button of the table gives its key when pressed (or,
    // with a hold time, once held that long); the left stick gives a cursor
    // key for each push past its threshold, and must come back before the
    // next counts. Buttons only where the browser knows the controller's
    // layout (the standard mapping); the stick everywhere.
    read: function(pad, now) {
      var P = NemotasPads, K = NemotasKeys;
      var p = P.pads[pad.index];
      if (!p) p = P.pads[pad.index] = {down: {}, pushed: false, held: null};
      if (pad.mapping === 'standard') {
        K.keyTable.forEach(function(row) {
          if (!row.controller) return;
          var button = pad.buttons[P.BUTTONS[row.controller]];
          var down = !!(button && button.pressed), was = !!p.down[row.controller];
          p.down[row.controller] = down;
          if (down && !was) {
            if (row.heldMs) p.held = {row: row, at: now + row.heldMs};
            else K.pressRow(row);
          } else if (!down && was && p.held && p.held.row === row) {
            p.held = null;
          }
        });
        if (p.held && now >= p.held.at) {
          K.pressRow(p.held.row);
          p.held = null;
        }
      }
      var stick = K.controllerStick;
      var x = (pad.axes[0] || 0) * stick.full, y = (pad.axes[1] || 0) * stick.full;
      var ax = Math.abs(x), ay = Math.abs(y);
      if (p.pushed) {
        if (ax < stick.release && ay < stick.release) p.pushed = false;
      } else if (ax >= stick.press || ay >= stick.press) {
        p.pushed = true;
        // The stronger axis decides.
        var token = ax >= ay ? (x > 0 ? 'RIGHT' : 'LEFT') : (y > 0 ? 'DOWN' : 'UP');
        K.pressRow(K.keyTable.find(function(row) { return row.token === token; }));
      }
    },
  },
});
