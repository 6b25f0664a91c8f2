// The game on a phone: on-screen keys labelled by what they do and large
// enough for a finger, the layout in portrait and landscape, held keys that
// repeat, taps on the screen, and a screen shown as the canvas holds it at
// 1x, 2x and 3x device pixels, by whole scales or the sharp fill.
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
    await page.goto(s.at());   // not a reload: the address keeps the stage a digit chose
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

// The phones a player holds, upright and sideways, at their device scales.
const PHONES = [['360 x 640, 2x', {width: 360, height: 640}, 2], ['360 x 640, 3x', {width: 360, height: 640}, 3],
                ['360 x 740', {width: 360, height: 740}, 3], ['390 x 844', PHONE, 3],
                ['412 x 915', {width: 412, height: 915}, 2.625], ['640 x 360, 2x', {width: 640, height: 360}, 2],
                ['740 x 360', {width: 740, height: 360}, 3], ['844 x 390', {width: PHONE.height, height: PHONE.width}, 3]];
const PAD_KEYS = ['ArrowUp', 'ArrowLeft', 'ArrowRight', 'ArrowDown', ' ', 'Enter', '1', '0', 'r', 'l', 'F1', 'F2',
                  'Control+z', 'Control+y', 'F4', 'q', 'Pause'];
const shown = (page, selector) => page.$eval(selector, e => e.getClientRects().length > 0);

test('on every phone the screen is at least 320 x 200 with no empty band, and every key is in reach: upright the keys below it, folded where they do not fit, sideways beside it; nothing scrolls', async () => {
  for (const [name, viewport, dpr] of PHONES) {
    const page = await w.openPage(s.browser, s.at(), viewport, {...TOUCH, deviceScaleFactor: dpr});
    await w.settle(page, 0);
    const upright = viewport.height > viewport.width;
    const view = await page.evaluate(() => ({width: window.innerWidth, height: window.innerHeight}));
    const screen = await rect(page, '#screen');
    const app = await rect(page, '#app');
    assert.ok(app.height <= view.height + 0.5 && app.width <= view.width + 0.5, `${name}: the game fits the window`);
    assert.equal(await page.evaluate(() => document.documentElement.scrollWidth), view.width, `${name}: nothing wider`);
    assert.ok(screen.width >= 320 && screen.height >= 200, `${name}: the screen is ${screen.width} x ${screen.height}`);
    // Each key where a finger finds it: shown, or one tap on "More keys" away.
    const checkKey = async (selector, where) => {
      const r = await rect(page, selector);
      assert.ok(r.left >= 0 && r.top >= 0 && r.right <= view.width + 0.5 && r.bottom <= view.height + 0.5,
                `${where}: ${selector} inside the window: ${JSON.stringify(r)}`);
      assert.ok(r.right <= screen.left + 0.5 || r.left >= screen.right - 0.5 || r.top >= screen.bottom - 0.5,
                `${where}: ${selector} clear of the screen`);
      assert.ok(r.width >= 44 && r.height >= 44, `${where}: ${selector} large enough to tap: ${JSON.stringify(r)}`);
    };
    const folded = [];
    for (const key of PAD_KEYS)
      if (await shown(page, button(key))) await checkKey(button(key), name);
      else folded.push(key);
    if (!(await shown(page, '#pad-how'))) folded.push('how');
    for (const key of ['ArrowUp', ' ', 'Enter'])
      assert.ok(!folded.includes(key), `${name}: ${JSON.stringify(key)} is never folded away`);
    if (folded.length) {
      await checkKey('#pad-fold', name);
      await page.tap('#pad-fold');
      for (const key of folded) await checkKey(key === 'how' ? '#pad-how' : button(key), `${name}, more keys`);
      // A stage or a random board chosen there brings the moving keys back.
      await page.tap(button((await shown(page, button('0'))) ? '0' : 'r'));
      await w.settle(page, 1);
      await page.waitForFunction(() => document.querySelector('#pad button[data-key="ArrowUp"]').getClientRects().length > 0,
                                 null, {timeout: w.WAIT_MS});
    }
    const arrow = await rect(page, button('ArrowUp')), digit = await rect(page, button('1'));
    if (!folded.includes('1'))
      assert.ok(arrow.width * arrow.height > 1.2 * digit.width * digit.height, `${name}: the cursor keys are the large ones`);
    assert.equal(await page.$eval('#app', e => getComputedStyle(e).touchAction), 'none', `${name}: no zoom or scroll`);
    if (upright) {
      assert.ok(screen.width >= 0.85 * view.width, `${name}: the width, or a whole scale near it`);
      assert.ok(arrow.top >= screen.bottom, `${name}: the keys below the screen`);
      // The keys take the room under the screen: no band of nothing between.
      const keys = await page.$$eval('#pad button, #pad a', list => list.filter(b => b.getClientRects().length)
        .map(b => b.getBoundingClientRect()).map(r => [r.top, r.bottom]));
      const top = Math.min(...keys.map(k => k[0])), bottom = Math.max(...keys.map(k => k[1]));
      assert.ok(top - screen.bottom <= 48, `${name}: ${top - screen.bottom} pixels of nothing under the screen`);
      assert.ok(view.height - bottom <= 48, `${name}: ${view.height - bottom} pixels of nothing under the keys`);
    } else {
      assert.ok(arrow.right <= screen.left, `${name}: the cursor keys left of it`);
      assert.ok((await rect(page, button(' '))).left >= screen.right, `${name}: Space right of it`);
    }
    // A swipe over the screen scrolls nothing.
    await page.touchscreen.tap(screen.left + 20, screen.top + 20);
    assert.equal(await page.evaluate(() => window.scrollY), 0, `${name}: scrolled`);
    await w.closePage(page);
  }
});

test('a held on-screen key repeats as a held key does; HELP once; a mouse works too', async () => {
  const page = await w.openPage(s.browser, s.at());
  await w.settle(page, 0);
  assert.equal(await page.isVisible('#pad'), false, 'no on-screen keys with a mouse, until asked for');
  await page.click('#show-pad');
  // Presses the key with the mouse and lets go once `until()` says so; the
  // keys the game has taken in all once those of the press are in.
  const hold = async (key, until) => {
    const r = await rect(page, button(key));
    await page.mouse.move(r.left + r.width / 2, r.top + r.height / 2);
    await page.mouse.down();
    await until();
    await page.mouse.up();
    const keys = (await w.quiet(page)).keys;
    // A repeat the release did not stop would come before a timer of the
    // page set now for longer than the repeat's first wait (500 ms).
    await w.pageTimeout(page, 600);
    await w.assertKeysTaken(page, keys, `${key}: no key after the release`);
    return keys;
  };
  // A short press: let go at once (the repeat waits 500 ms).
  assert.equal(await hold('ArrowRight', async () => {}), 1, 'a short press is one key');
  // Held, the key repeats: six more keys come while it is held.
  const held = await hold('ArrowRight', () =>
    page.waitForFunction(() => window.nemotas.status.keys >= 7, null, {timeout: w.WAIT_MS, polling: 20})
      .catch(() => assert.fail('held: the key does not repeat')));
  // HELP once, however long: held past many repeats' time.
  assert.equal(await hold('F1', () => w.pageTimeout(page, 1000)), held + 1, 'HELP once, however long');
  await w.closePage(page);
});

// Every device pixel of the screen shows what the canvas holds: the runner's
// start screen at a whole scale (each game pixel a block of one colour), or
// where no whole scale fills the room well, by the desktop's sharp fill.
const SCALES = [['1x', {width: 1400, height: 1000}, {deviceScaleFactor: 1}, false, 'whole'],
                ['2x', {width: 1400, height: 1000}, {deviceScaleFactor: 2}, false, 'whole'],
                ['1x, 1280 x 800', {width: 1280, height: 800}, {deviceScaleFactor: 1}, false, 'fill'],
                ['2x phone, portrait', PHONE, {...TOUCH, deviceScaleFactor: 2}, false, 'fill'],
                ['3x phone, portrait', PHONE, TOUCH, false, 'fill'],
                ['3x small phone, portrait', {width: 360, height: 740}, TOUCH, false, 'fill'],
                ['3x phone, landscape', {width: PHONE.height, height: PHONE.width}, TOUCH, false, 'fill'],
                ['2x, 4:3 pixels', {width: 1400, height: 1100}, {deviceScaleFactor: 2}, true, 'whole'],
                ['1x, 4:3 pixels, 1280 x 800', {width: 1280, height: 800}, {deviceScaleFactor: 1}, true, 'fill']];
test('at 1x, 2x and 3x device pixels the screen shows the canvas as it is: whole scales, or the sharp fill', async () => {
  const dir = w.scratch();
  assert.equal(w.runHeadless(dir, 'screen:start.png\n'), 0);
  const expected = w.pngRgb(require('node:path').join(dir, 'start.png')).rgb;
  for (const [name, viewport, options, tall, mode] of SCALES) {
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
    const fill = (await w.status(page)).fill;
    assert.equal(fill ? 'fill' : 'whole', mode, `${name}: scaled by ${mode}`);
    const want = w.onCanvas(expected, canvas.width, canvas.height, fill);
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

// The layouts a player meets: a phone held either way (a small one too), a
// 1280 x 800 desktop, with and without the on-screen keys.
const LAYOUTS = [['phone, portrait', PHONE, TOUCH], ['small phone, portrait', {width: 360, height: 740}, TOUCH],
                 ['phone, landscape', {width: PHONE.height, height: PHONE.width}, TOUCH],
                 ['small phone, landscape', {width: 740, height: 360}, TOUCH],
                 ['desktop', {width: 1280, height: 800}, {}], ['desktop with the on-screen keys', {width: 1280, height: 800}, {}, true]];
// Each on-screen key: what it does in large letters, the old machine's key small.
const LABELS = [[' ', 'Next colour', 'Space'], ['Enter', 'Other piece', 'Return'], ['0', '10', '0'],
                ['r', 'Random', 'R'], ['l', 'Replay', 'L'], ['F1', 'Key list', 'HELP'],
                ['q', 'Save, quit', 'Q'], ['Pause', 'Quit, no save', 'STOP'],
                ['Control+z', 'Undo', 'Ctrl+Z'], ['Control+y', 'Redo', 'Ctrl+Y'], ['F4', 'Share', 'F4']];

test('every button at least 44 x 44 CSS pixels with its label inside it, in every layout; the keys say what they do', async () => {
  for (const [name, viewport, options, showPad] of LAYOUTS) {
    const page = await w.openPage(s.browser, s.at(), viewport, options);
    await w.settle(page, 0);
    if (showPad) await page.click('#show-pad');
    const visible = () => page.$$eval('button, a.button', list => list.filter(b => b.offsetParent !== null).map(b => {
      const r = b.getBoundingClientRect(), range = document.createRange();
      range.selectNodeContents(b);
      const t = range.getBoundingClientRect();
      return {name: b.id || b.getAttribute('data-key') || b.textContent.trim(), width: r.width, height: r.height,
              inside: b.scrollWidth <= b.clientWidth && b.scrollHeight <= b.clientHeight &&
                      t.left >= r.left - 0.5 && t.right <= r.right + 0.5 && t.top >= r.top - 0.5 && t.bottom <= r.bottom + 0.5};
    }));
    // Folded keys: the other set is one tap away, and each of its buttons counts as well.
    let buttons = await visible();
    if (buttons.some(b => b.name === 'pad-fold')) {
      await page.tap('#pad-fold');
      buttons = buttons.concat(await visible());
    }
    const names = buttons.map(b => b.name);
    for (const wanted of ['mute', ...(options.hasTouch || showPad ? ['ArrowUp', ' ', '0', 'F1', 'q', 'Pause', 'pad-how'] : [])])
      assert.ok(names.includes(wanted), `${name}: ${JSON.stringify(wanted)} shows`);
    for (const b of buttons) {
      assert.ok(b.width >= 44 && b.height >= 44, `${name}: ${JSON.stringify(b.name)} is ${b.width} x ${b.height}`);
      assert.ok(b.inside, `${name}: the label of ${JSON.stringify(b.name)} overflows its button`);
    }
    if (options.hasTouch || showPad)
      for (const [key, does, old] of LABELS) {
        const label = await page.$eval(button(key), b => {
          const size = e => (e ? parseFloat(getComputedStyle(e).fontSize) : 0);
          const big = b.querySelector('.do'), small = b.querySelector('.key');
          return {does: big && big.textContent, old: small && small.textContent, big: size(big), small: size(small)};
        });
        assert.equal(label.does, does, `${name}: ${JSON.stringify(key)}`);
        assert.equal(label.old, old, `${name}: ${JSON.stringify(key)} keeps the old key's name`);
        assert.ok(label.small < label.big, `${name}: ${JSON.stringify(key)}: the old key's name small`);
      }
    if (options.hasTouch) {
      // How to play is one tap away, and the tap brings it into view.
      await page.tap('#pad-how');
      await page.waitForFunction(() => {
        const r = document.getElementById('how').getBoundingClientRect();
        return r.top >= -1 && r.top < window.innerHeight / 2;
      }, null, {timeout: w.WAIT_MS});
    }
    await w.closePage(page);
  }
});

// Taps on the screen, each from the start, against the runner's screen after
// the keys the tap stands for. On stage 1 Nemo-chan stands on the blue piece
// in column 6, row 7; its partner is right of it, the yellow pair in columns
// 1 and 2 of that row, the rock left of her.
const cell = (col, row) => [8 + 48 * (col - 1) + 24, 8 + 48 * (row - 1) + 24];
const TAPS = [['the partner: Return', [cell(7, 7)], 'RETURN', 1],
              ['a piece five colours on: Space five times', [cell(1, 7)], 'SPACE SPACE SPACE SPACE SPACE', 5],
              ['the free cell above her: up', [cell(6, 6)], 'UP', 1],
              ['a free cell far above her: one step up', [cell(6, 2)], 'UP', 1],
              // Each way a step the other way would end elsewhere: right from the partner (left of
              // it stands Nemo-chan's first piece), left and down after a step up.
              ['the partner, then the free cell right of it: right', [cell(7, 7), cell(8, 7)], 'RETURN RIGHT', 2],
              ['a step up, then a free cell far left of her: left', [cell(6, 5), cell(2, 6)], 'UP LEFT', 2],
              ['a step up, then the free cell below her: down', [cell(6, 5), cell(6, 7)], 'UP DOWN', 2],
              ['stage 3 of the best scores table', [[500, 16 * 16 + 8]], '3', 1],
              ['stage 10, the table\'s last row', [[500, 23 * 16 + 8]], '0', 1],
              ['the HELP line, then anywhere: the key list, closed', [[450, 24 * 16 + 8], [100, 100]], 'HELP ESC', 2],
              ['a free cell not in line with her: nothing', [cell(5, 6)], '', 0]];
test('a tap on the screen: a piece takes Nemo-chan, a free cell in line moves her, a stage is chosen, HELP opens and closes', async () => {
  const page = await w.openPage(s.browser, s.at(), PHONE, TOUCH);
  for (const [name, taps, script, keys] of TAPS) {
    const dir = w.scratch();
    assert.equal(w.runHeadless(dir, `${script} screen:after.png text:after.txt\n`), 0);
    await page.goto(s.at());   // the address, which follows the stage, back at the start
    await w.settle(page, 0);
    let taken = 0;
    for (const [x, y] of taps) {
      const r = await rect(page, '#screen');
      await page.touchscreen.tap(r.left + x * r.width / 640, r.top + y * r.height / 400);
      taken += script.split(' ').length / taps.length;
      if (keys) await w.settle(page, taken);
    }
    await w.assertKeysTaken(page, keys, `${name}: the keys the game took`);
    await w.assertScreen(page, dir, 'after.png', 'after.txt').catch(e => { throw new Error(`${name}: ${e.message}`); });
  }
  await w.closePage(page);
});
