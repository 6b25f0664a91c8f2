// Game controllers in the page (the Gamepad API), with the desktop's mapping:
// the D-pad and the left stick the cursor keys, A Space, B Return, Y R, X L,
// Back HELP, Start held one second Q; the right shoulder the page's hint key.
// The controller is a stand-in for navigator.getGamepads, set up before the
// page runs.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const w = require('./support');

const s = w.session();

// The Gamepad API's standard mapping.
const A = 0, B = 1, X = 2, Y = 3, RIGHT_SHOULDER = 5, BACK = 8, START = 9, UP = 12, DOWN = 13, LEFT = 14, RIGHT = 15;

// A page whose browser has one controller, plugged in from the start or not.
async function padPage(plugged = true) {
  const context = await s.browser.newContext({viewport: {width: 1000, height: 800}, deviceScaleFactor: 1});
  await context.addInitScript(isPlugged => {
    const buttons = Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}));
    window.testPad = {id: 'test pad (standard)', index: 0, connected: true, mapping: 'standard', timestamp: 0,
                      buttons, axes: [0, 0, 0, 0]};
    window.padPlugged = isPlugged;
    Object.defineProperty(Navigator.prototype, 'getGamepads', {
      configurable: true, value: () => [window.padPlugged ? window.testPad : null, null, null, null]});
  }, plugged);
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', e => page.errors.push(e.message));
  await page.goto(s.at());
  return page;
}

// The controller as it is now, for a few of the page's frames.
const frames = page => page.evaluate(() => new Promise(done =>
  requestAnimationFrame(() => requestAnimationFrame(() => requestAnimationFrame(done)))));
async function setButton(page, button, down) {
  await page.evaluate(([b, d]) => {
    window.testPad.buttons[b] = {pressed: d, touched: d, value: d ? 1 : 0};
    window.testPad.timestamp += 1;
  }, [button, down]);
  await frames(page);
}
async function setStick(page, x, y) {
  await page.evaluate(([ax, ay]) => {
    window.testPad.axes = [ax, ay, 0, 0];
    window.testPad.timestamp += 1;
  }, [x, y]);
  await frames(page);
}
// The controller left as it is for `ms` of the page's own time, through the
// animation frames in which the page looks at it.
const heldFor = (page, ms) => page.evaluate(wait => new Promise(done => {
  const end = performance.now() + wait;
  const tick = () => (performance.now() >= end ? done() : requestAnimationFrame(tick));
  requestAnimationFrame(tick);
}), ms);
// The button pressed in one animation frame and let go in the first frame
// `ms` of the page's time later, so that the page sees it held that long
// however slowly the test's own steps reach it.
const pressFor = (page, button, ms) => page.evaluate(([b, wait]) => new Promise(done => {
  const set = down => {
    window.testPad.buttons[b] = {pressed: down, touched: down, value: down ? 1 : 0};
    window.testPad.timestamp += 1;
  };
  requestAnimationFrame(() => {
    set(true);
    const end = performance.now() + wait;
    const tick = () => {
      if (performance.now() < end) return requestAnimationFrame(tick);
      set(false);
      requestAnimationFrame(() => requestAnimationFrame(done));
    };
    requestAnimationFrame(tick);
  });
}), [button, ms]);
// A press and a release, once the game waits for its next key.
async function push(page, button) {
  const taken = (await w.status(page)).keys;
  await setButton(page, button, true);
  await w.settle(page, taken + 1);
  await setButton(page, button, false);
}

const BUTTONS = [['A', A, 'SPACE'], ['B', B, 'RETURN'], ['Y', Y, 'R'], ['X', X, 'L'], ['Back', BACK, 'HELP'],
                 ['D-pad up', UP, 'UP'], ['D-pad down', DOWN, 'DOWN'], ['D-pad left', LEFT, 'LEFT'],
                 ['D-pad right', RIGHT, 'RIGHT']];
test('each button of the controller is its key of the old machine, as the runner shows it', async () => {
  const page = await padPage();
  for (const [name, button, token] of BUTTONS) {
    const dir = w.scratch();
    assert.equal(w.runHeadless(dir, `${token} screen:after.png text:after.txt\n`), 0);
    await page.goto(s.at());
    await w.settle(page, 0);
    await push(page, button);
    await w.assertScreen(page, dir, 'after.png', 'after.txt');
    await w.assertKeysTaken(page, 1, `${name}: one key`);
  }
  // A button held gives its key once.
  await page.goto(s.at());
  await w.settle(page, 0);
  await setButton(page, RIGHT, true);
  await w.settle(page, 1);
  await heldFor(page, 700);
  await setButton(page, RIGHT, false);
  await w.assertKeysTaken(page, 1, 'held: one key');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('the left stick: a push past its threshold is a cursor key, once until it comes back', async () => {
  const dir = w.scratch();
  assert.equal(w.runHeadless(dir, 'RIGHT UP screen:after.png text:after.txt\n'), 0);
  const page = await padPage();
  await w.settle(page, 0);
  await setStick(page, 0.95, 0.1);
  await w.settle(page, 1);
  await heldFor(page, 300);
  // Resting near the edge, and back only halfway: no key.
  await setStick(page, 0.5, 0);
  await setStick(page, 0.9, 0);
  await w.assertKeysTaken(page, 1, 'no second key without coming back');
  await setStick(page, 0, 0);
  // The stronger axis decides: up.
  await setStick(page, 0.3, -0.8);
  await w.settle(page, 2);
  await setStick(page, 0, 0);
  await w.assertScreen(page, dir, 'after.png', 'after.txt');
  await page.context().close();
});

test('Start held one second is Q; shorter, nothing', async () => {
  const page = await padPage();
  await w.settle(page, 0);
  // Once the page has seen it let go, no Q can come of it.
  await pressFor(page, START, 500);
  await w.assertKeysTaken(page, 0, 'half a second: still playing, no key');
  const pressed = Date.now();
  await setButton(page, START, true);
  assert.equal(await w.waitForEnd(page), 0);
  assert.ok(Date.now() - pressed >= 950, `Q after ${Date.now() - pressed} ms`);
  assert.ok((await w.status(page)).written.includes('ZUBA.SCR'), 'Q saves the scores');
  await page.context().close();
});

test('the right shoulder asks for a hint, which shows over the picture; the game takes no key', async () => {
  const page = await padPage();
  await w.settle(page, 0);
  const before = (await w.canvasPicture(page)).rgb;
  await setButton(page, RIGHT_SHOULDER, true);
  await setButton(page, RIGHT_SHOULDER, false);
  assert.ok(await w.canvasUntil(page, canvas => !canvas.rgb.equals(before)), 'no hint over the picture');
  await w.assertKeysTaken(page, 0, 'the hint is no key of the game');
  await page.context().close();
});

test('a controller plugged in while the page runs is taken up', async () => {
  const page = await padPage(false);
  await w.settle(page, 0);
  await setButton(page, A, true);
  await setButton(page, A, false);
  await w.assertKeysTaken(page, 0, 'no controller yet');
  await page.evaluate(() => {
    window.padPlugged = true;
    window.dispatchEvent(new Event('gamepadconnected'));
  });
  await push(page, A);
  assert.equal((await w.status(page)).keys, 1);
  await page.context().close();
});
