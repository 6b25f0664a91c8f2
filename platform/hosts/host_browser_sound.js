// The page side's sound (linked with --js-library beside host_browser.js):
// the game's tones as WebAudio square waves at their real times, sound on
// and off (kept in the browser), and the audio device let go while silent.

mergeInto(LibraryManager.library, {
  $NemotasSound: {
    TONE_LEVEL: 0.12,        // of full scale
    TONE_RAMP: 0.001,        // seconds of fade in and out, against clicks
    TONE_LATENCY: 0.03,      // seconds between a tone's real time and its sound
    AUDIO_REST_MS: 2000,     // silence after which the audio device is let go, until the next tone
    audio: null,
    muted: false,            // F9 and the page's mute button; kept in localStorage

    stop: function() {
      var A = NemotasSound;
      if (!A.audio) return;
      var a = A.audio;
      clearTimeout(a.rest);
      setTimeout(function() { try { a.context.close(); } catch (e) {} }, 500);
    },

    setMuted: function(on) {
      var A = NemotasSound;
      A.muted = !!on;
      NemotasWeb.api.status.muted = A.muted;
      try { window.localStorage.setItem('nemotas-muted', A.muted ? '1' : '0'); } catch (e) {}
      if (A.audio) A.audio.out.gain.value = A.muted ? 0 : 1;
      NemotasWeb.changed();
    },

    // Browsers let sound start only from a user's gesture: the first key.
    start: function() {
      var A = NemotasSound;
      try {
        if (!A.audio) {
          var Context = window.AudioContext || window.webkitAudioContext;
          if (!Context) return;
          var context = new Context(), out = context.createGain();
          out.gain.value = A.muted ? 0 : 1;
          out.connect(context.destination);
          A.audio = {context: context, out: out, last: null, rest: null, resting: false};
        }
        // Started by the first key; a device at rest waits for the next tone.
        if (A.audio.context.state === 'suspended' && !A.audio.resting) A.audio.context.resume();
        if (!A.audio.resting) A.rest(A.audio.last ? A.audio.last.end : 0);
      } catch (e) {
        A.audio = null;
      }
    },

    // A square wave from realStartMs (performance.now time) for durationMs.
    // A tone that starts where the previous one ends joins it without a fade,
    // as one beeper changing its pitch.
    tone: function(realStartMs, durationMs, frequency) {
      var A = NemotasSound, a = A.audio;
      NemotasWeb.api.status.tones++;
      if (!a || a.context.state === 'closed') return;
      var ctx = a.context;
      // Its clock stands still while suspended, so the tone keeps its place
      // among its neighbours; it sounds once the device has resumed.
      a.resting = false;
      if (ctx.state === 'suspended') ctx.resume();
      if (!(frequency >= 20 && frequency < ctx.sampleRate / 2)) return;
      var now = ctx.currentTime;
      var t0 = now + (realStartMs - performance.now()) / 1000 + A.TONE_LATENCY;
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
      var ramp = Math.min(A.TONE_RAMP, (t1 - t0) / 4);
      var osc = ctx.createOscillator();
      osc.type = 'square';
      osc.frequency.value = frequency;
      var gain = ctx.createGain();
      if (joined) {
        gain.gain.setValueAtTime(A.TONE_LEVEL, t0);
      } else {
        gain.gain.setValueAtTime(0, t0);
        gain.gain.linearRampToValueAtTime(A.TONE_LEVEL, t0 + ramp);
      }
      gain.gain.setValueAtTime(A.TONE_LEVEL, t1 - ramp);
      gain.gain.linearRampToValueAtTime(0, t1);
      osc.connect(gain);
      gain.connect(a.out);
      osc.onended = function() { osc.disconnect(); gain.disconnect(); };
      osc.start(t0);
      osc.stop(t1);
      a.last = {gain: gain, end: t1, fadeFrom: t1 - ramp};
      A.rest(t1);
    },

    // A running audio device costs CPU even when silent: suspend it once the
    // tones have ended (at audio time `until`) and a rest has passed.
    rest: function(until) {
      var a = NemotasSound.audio, ctx = a.context;
      clearTimeout(a.rest);
      a.rest = setTimeout(function() {
        if (ctx.state !== 'running') return;
        a.resting = true;
        ctx.suspend();
      }, Math.max(0, until - ctx.currentTime) * 1000 + NemotasSound.AUDIO_REST_MS);
    },

  },
});
