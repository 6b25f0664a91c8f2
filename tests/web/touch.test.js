// The game on a phone: on-screen keys, the layout in portrait and landscape,
// held keys that repeat, and a screen whose every game pixel is a block of
// one colour at 1x, 2x and 3x device pixels.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const w = require('./support');

const s = w.session();

const PHONE = {width: 390, height: 844};
const TOUCH = {deviceScaleFactor: 3, hasTouch: true, isMobile: true};
const KEY_OF = {ArrowUp: 'ArrowUp', ArrowDown: 'ArrowDown', ArrowLeft: 'ArrowLeft', ArrowRight: 'ArrowRight',
                Space: ' ', Enter: 'Enter'};
const button = key => `#pad button[data-key="${key}"]`;

// Taps the on-screen keys one at a time, each when the game waits for it.
async function tap(page, keys) {
  let taken = (await w.status(page)).keys;
  for (const key of keys) {
    await page.tap(button(key));
    taken += 1;
    await w.settle(page, taken);
  }
}

const rect = (page, selector) => page.$eval(selector, e => {
  const r = e.getBoundingClientRect();
  return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height};
});

test('stage 1 cleared on a touch-only phone by tapping the on-screen keys; its best kept after a reload', async () => {
  const page = await w.openPage(s.browser, s.at(), PHONE, TOUCH);
  await w.settle(page, 0);
  assert.equal(await page.isVisible('#pad'), true, 'the keys show on a touch screen');
  assert.equal(await page.evaluate(() => window.nemotas.audio()), 'none');
  const presses = [...w.solution(1).presses, 'Space'].map(k => KEY_OF[k]);
  await tap(page, presses.slice(0, 1));
  assert.equal(await page.evaluate(() => window.nemotas.audio()), 'running', 'the first tap starts the sound');
  await tap(page, presses.slice(1));
  const best = w.bestText(1, w.solution(1).moves);
  assert.ok(w.row(await w.screenText(page), w.ROW_STAGE_1_BEST).includes(best));
  await page.reload();
  await w.settle(page, 0);
  assert.ok(w.row(await w.screenText(page), w.ROW_STAGE_1_BEST).includes(best), 'kept over the reload');
  await w.closePage(page);
});

test('every on-screen key is delivered as the key it names', async () => {
  // Each key against the runner's screen after that key, from the start.
  const cases = [['ArrowRight', 'RIGHT'], [' ', 'SPACE'], ['Enter', 'RETURN'], ['2', '2'], ['r', 'R'], ['F1', 'HELP']];
  const page = await w.openPage(s.browser, s.at(), PHONE, TOUCH);
  for (const [key, token] of cases) {
    const dir = w.scratch();
    assert.equal(w.runHeadless(dir, `${token} screen:after.png text:after.txt\n`), 0);
    await page.reload();
    await w.settle(page, 0);
    await tap(page, [key]);
    await w.assertScreen(page, dir, 'after.png', 'after.txt');
  }
  // Q saves and ends; STOP ends (each from a fresh start).
  for (const key of ['q', 'Pause']) {
    await page.reload();
    await w.settle(page, 0);
    await page.tap(button(key));
    assert.equal(await w.waitForEnd(page), 0, key);
    const saved = (await w.status(page)).written.includes('ZUBA.SCR');
    assert.equal(saved, key === 'q', `${key}: the score file written`);
  }
  await w.closePage(page);
});

test('portrait: the screen the full width on top, the keys below; landscape: the keys beside it; nothing scrolls', async () => {
  const page = await w.openPage(s.browser, s.at(), PHONE, TOUCH);
  await w.settle(page, 0);
  const check = async name => {
    const view = await page.evaluate(() => ({width: window.innerWidth, height: window.innerHeight}));
    const screen = await rect(page, '#screen');
    const app = await rect(page, '#app');
    assert.ok(app.height <= view.height + 0.5, `${name}: the game fits the window (${app.height})`);
    assert.ok(app.width <= view.width + 0.5, `${name}: the game fits the window (${app.width})`);
    assert.equal(await page.evaluate(() => document.documentElement.scrollWidth), view.width, `${name}: nothing wider`);
    for (const key of ['ArrowUp', 'ArrowLeft', 'ArrowRight', 'ArrowDown', ' ', 'Enter', '1', '0', 'r', 'l', 'F1', 'q', 'Pause']) {
      const r = await rect(page, button(key));
      assert.ok(r.left >= 0 && r.top >= 0 && r.right <= view.width + 0.5 && r.bottom <= view.height + 0.5,
                `${name}: ${JSON.stringify(key)} inside the window: ${JSON.stringify(r)}`);
      assert.ok(r.right <= screen.left + 0.5 || r.left >= screen.right - 0.5 || r.top >= screen.bottom - 0.5,
                `${name}: ${JSON.stringify(key)} clear of the screen`);
      assert.ok(r.width >= 36 && r.height >= 34, `${name}: ${JSON.stringify(key)} large enough to tap`);
    }
    const arrow = await rect(page, button('ArrowUp')), digit = await rect(page, button('1'));
    assert.ok(arrow.width * arrow.height > 1.2 * digit.width * digit.height, `${name}: the cursor keys are the large ones`);
    assert.equal(await page.$eval('#app', e => getComputedStyle(e).touchAction), 'none', `${name}: no zoom or scroll`);
    return {view, screen};
  };
  await page.setViewportSize({width: 360, height: 740});
  await check('small portrait');
  await page.setViewportSize(PHONE);
  const portrait = await check('portrait');
  assert.equal(portrait.screen.width, portrait.view.width, 'the full width');
  assert.ok((await rect(page, button('ArrowUp'))).top >= portrait.screen.bottom, 'the keys below the screen');

  await page.setViewportSize({width: PHONE.height, height: PHONE.width});
  await page.waitForFunction(() => document.getElementById('screen').getBoundingClientRect().width > 500);
  const landscape = await check('landscape');
  assert.ok((await rect(page, button('ArrowLeft'))).right <= landscape.screen.left, 'the cursor keys left of it');
  assert.ok((await rect(page, button(' '))).left >= landscape.screen.right, 'Space right of it');
  // A swipe over the screen scrolls nothing.
  await page.touchscreen.tap(200, 200);
  assert.equal(await page.evaluate(() => window.scrollY), 0);
  await w.closePage(page);
});

test('a held on-screen key repeats as a held key does; HELP once; a mouse works too', async () => {
  const page = await w.openPage(s.browser, s.at());
  await w.settle(page, 0);
  assert.equal(await page.isVisible('#pad'), false, 'no on-screen keys with a mouse, until asked for');
  await page.click('#show-pad');
  const hold = async (key, ms) => {
    const r = await rect(page, button(key));
    await page.mouse.move(r.left + r.width / 2, r.top + r.height / 2);
    await page.mouse.down();
    await page.waitForTimeout(ms);
    await page.mouse.up();
    // Keys pressed before the release reach the game within a few milliseconds.
    await page.waitForTimeout(150);
    const keys = (await w.status(page)).keys;
    await page.waitForTimeout(600);
    assert.equal((await w.status(page)).keys, keys, `${key}: no key after the release`);
    return keys;
  };
  assert.equal(await hold('ArrowRight', 100), 1, 'a short press is one key');
  const held = await hold('ArrowRight', 1000);
  assert.ok(held >= 6, `held for a second: ${held} keys`);
  assert.equal(await hold('F1', 1000), held + 1, 'HELP once, however long');
  await w.closePage(page);
});

// Every device pixel of the screen shows the game pixel under it: the
// runner's start screen enlarged by nearest neighbours, as the browser shows it.
const SCALES = [['1x', {width: 1400, height: 1000}, {deviceScaleFactor: 1}],
                ['2x', {width: 1400, height: 1000}, {deviceScaleFactor: 2}],
                ['2x phone, portrait', PHONE, {...TOUCH, deviceScaleFactor: 2}],
                ['3x phone, portrait', PHONE, TOUCH],
                ['3x small phone, portrait', {width: 360, height: 740}, TOUCH],
                ['3x phone, landscape', {width: PHONE.height, height: PHONE.width}, TOUCH],
                ['2x, 4:3 pixels', {width: 1400, height: 1100}, {deviceScaleFactor: 2}, true]];
test('at 1x, 2x and 3x device pixels every game pixel is a block of one colour', async () => {
  const dir = w.scratch();
  assert.equal(w.runHeadless(dir, 'screen:start.png\n'), 0);
  const expected = w.pngRgb(require('node:path').join(dir, 'start.png')).rgb;
  for (const [name, viewport, options, tall] of SCALES) {
    const page = await w.openPage(s.browser, s.at(), viewport, options);
    await w.settle(page, 0);
    if (tall) {
      await page.keyboard.press('F10');
      await page.waitForFunction(() => { const c = document.getElementById('screen'); return c.height > c.width * 0.7; });
    }
    const dpr = options.deviceScaleFactor;
    const box = await rect(page, '#screen');
    const canvas = await w.canvasPicture(page);
    const device = {left: Math.round(box.left * dpr), top: Math.round(box.top * dpr),
                    width: Math.round(box.right * dpr) - Math.round(box.left * dpr),
                    height: Math.round(box.bottom * dpr) - Math.round(box.top * dpr)};
    assert.equal(`${canvas.width}x${canvas.height}`, `${device.width}x${device.height}`,
                 `${name}: one canvas pixel for each device pixel`);
    assert.ok(canvas.width >= 640 && canvas.height >= 400, `${name}: no game pixel lost`);
    const want = w.enlarge(expected, canvas.width, canvas.height);
    assert.equal(w.pixelDifference(canvas.rgb, want, canvas.width), '', `${name}: the canvas`);
    // What the browser shows, device pixel for device pixel.
    const shot = w.pngRgb(await page.screenshot({scale: 'device'}));
    assert.ok(device.left + device.width <= shot.width && device.top + device.height <= shot.height,
              `${name}: the screen inside the window`);
    const seen = Buffer.alloc(device.width * device.height * 3);
    for (let y = 0; y < device.height; y++)
      shot.rgb.copy(seen, y * device.width * 3, ((device.top + y) * shot.width + device.left) * 3,
                    ((device.top + y) * shot.width + device.left + device.width) * 3);
    assert.equal(w.pixelDifference(seen, want, device.width), '', `${name}: the screen as shown`);
    if (tall) await page.keyboard.press('F10');
    await w.closePage(page);
  }
});
