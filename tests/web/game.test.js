// The game in headless Chromium: the canvas and the text screen against the
// headless runner's for the same keys and clock, the key table, scores that
// survive a reload, data sets, the STOP key, sound and the screen's scaling.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const w = require('./support');

let server, browser;
before(async () => {
  server = await w.startServer();
  browser = await w.launch();
});
after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
});

const at = (query = '') => `${server.url}?clock=${w.CLOCK}${query}`;

async function assertScreen(page, dir, png, txt) {
  const expected = w.pngRgb(path.join(dir, png));
  assert.equal(`${expected.width}x${expected.height}`, '640x400');
  assert.equal(w.pixelDifference(await w.canvasRgb(page), expected.rgb), '', `the canvas against ${png}`);
  if (txt) assert.equal(await w.screenText(page), fs.readFileSync(path.join(dir, txt), 'utf8'), `the text against ${txt}`);
}

async function closePage(page) {
  assert.deepEqual(page.errors, [], 'errors on the page');
  await page.context().close();
}

// Stage 1 of the shipped stages clears with one move: LEFT.
const ROW_STAGE_1_BEST = 15;
const row = (text, n) => text.split('\n')[n - 1];

test('the start screen is the runner\'s, pixel for pixel and character for character', async () => {
  const dir = w.scratch();
  assert.equal(w.runHeadless(dir, 'screen:start.png text:start.txt\n'), 0);
  const page = await w.openPage(browser, at());
  await w.settle(page, 0);
  await assertScreen(page, dir, 'start.png', 'start.txt');
  await closePage(page);
});

test('a cleared stage shows the runner\'s screen; Q keeps the best and its replay over a reload', async () => {
  const dir = w.scratch();
  assert.equal(w.runHeadless(dir, 'LEFT screen:clear.png text:clear.txt SPACE q\n'), 0);
  assert.equal(w.runHeadless(dir, 'screen:again.png text:again.txt L screen:replay.png\n'), 0);

  const page = await w.openPage(browser, at());
  await w.settle(page, 0);
  await w.type(page, ['ArrowLeft']);
  await assertScreen(page, dir, 'clear.png', 'clear.txt');
  await w.type(page, ['Space']);
  await page.keyboard.press('q');
  assert.equal(await w.waitForEnd(page), 0);

  await page.reload();
  await w.settle(page, 0);
  await assertScreen(page, dir, 'again.png', 'again.txt');
  assert.match(row(await w.screenText(page), ROW_STAGE_1_BEST), /No\. 1:　　　１:26-12-20/);
  // L replays the best clear from the procedure file the first page wrote.
  await w.type(page, ['l']);
  await assertScreen(page, dir, 'replay.png');
  await closePage(page);
});

test('leaving the page keeps the best as Q would', async () => {
  const page = await w.openPage(browser, at());
  await w.settle(page, 0);
  await w.type(page, ['ArrowLeft', 'Space']);
  await page.reload();
  await w.settle(page, 0);
  assert.match(row(await w.screenText(page), ROW_STAGE_1_BEST), /No\. 1:　　　１:26-12-20/);
  await closePage(page);
});

for (const key of ['F12', 'Pause']) {
  test(`${key} is STOP: the game ends at once and the new best is not saved`, async () => {
    const page = await w.openPage(browser, at());
    await w.settle(page, 0);
    await w.type(page, ['ArrowLeft', 'Space']);
    assert.match(row(await w.screenText(page), ROW_STAGE_1_BEST), /１:26-12-20/);
    await page.keyboard.press(key);
    assert.equal(await w.waitForEnd(page), 0);
    await page.reload();
    await w.settle(page, 0);
    assert.match(row(await w.screenText(page), ROW_STAGE_1_BEST), /No\. 1:１９９９:\*\*-\*\*-\*\*/);
    await closePage(page);
  });
}

for (const key of ['F1', 'End']) {
  test(`${key} is HELP: the runner's key list, closed by any key`, async () => {
    const dir = w.scratch();
    assert.equal(w.runHeadless(dir, 'HELP screen:help.png text:help.txt x screen:closed.png\n'), 0);
    const page = await w.openPage(browser, at());
    await w.settle(page, 0);
    await w.type(page, [key]);
    await assertScreen(page, dir, 'help.png', 'help.txt');
    await w.type(page, ['x']);
    await assertScreen(page, dir, 'closed.png');
    await closePage(page);
  });
}

test('keys the browser would take for itself go to the game; other keys stay the browser\'s', async () => {
  const page = await w.openPage(browser, at());
  await w.settle(page, 0);
  // Listening after the host, this sees what the host did with each key.
  await page.evaluate(() => {
    window.seen = [];
    window.addEventListener('keydown', e => window.seen.push([e.key, e.defaultPrevented]));
  });
  const cases = [['Tab', true], ['Backspace', true], ['Space', true], ['ArrowDown', true], ['PageUp', true],
                 ['Home', true], ['Escape', true], ['a', true], ['Shift', false], ['Control+a', false]];
  for (const [key] of cases) await page.keyboard.press(key);
  const seen = await page.evaluate(() => window.seen);
  const expected = [['Tab', true], ['Backspace', true], [' ', true], ['ArrowDown', true], ['PageUp', true],
                    ['Home', true], ['Escape', true], ['a', true], ['Shift', false], ['Control', false], ['a', false]];
  assert.deepEqual(seen, expected);
  await closePage(page);
});

test('the key table', async () => {
  const page = await w.openPage(browser, at());
  await w.settle(page, 0);
  const SPECIAL = 0x100, HELP = 0x200, STOP = 0x201, OTHER = 0x203, NOT_OURS = -1, TALL = -2, FULL = -3;
  const special = c => SPECIAL + c.charCodeAt(0);
  const cases = [
    // cursor keys, also the keypad's without Num Lock
    [{key: 'ArrowUp'}, special('H')], [{key: 'ArrowDown'}, special('P')],
    [{key: 'ArrowLeft'}, special('K')], [{key: 'ArrowRight'}, special('M')],
    [{key: 'ArrowUp', code: 'Numpad8'}, special('H')],
    // HOME CLR, INS, DEL, ROLL UP, ROLL DOWN
    [{key: 'Home'}, special('G')], [{key: 'Insert'}, special('R')], [{key: 'Delete'}, special('S')],
    [{key: 'PageUp'}, special('I')], [{key: 'PageDown'}, special('Q')],
    // Return (and the keypad's Enter), Space, ESC, BS, TAB
    [{key: 'Enter'}, 13], [{key: 'Enter', code: 'NumpadEnter'}, 13], [{key: ' '}, 32],
    [{key: 'Escape'}, 27], [{key: 'Backspace'}, 8], [{key: 'Tab'}, 9],
    // HELP and STOP, once however long they are held
    [{key: 'F1'}, HELP], [{key: 'End'}, HELP], [{key: 'Pause'}, STOP], [{key: 'F12'}, STOP],
    [{key: 'F1', repeat: true}, OTHER], [{key: 'F12', repeat: true}, OTHER],
    // characters as typed, with Shift and the layout; AltGr types too
    [{key: 'q'}, 113], [{key: 'Q', shiftKey: true}, 81], [{key: '0'}, 48], [{key: '#'}, 35], [{key: '~'}, 126],
    [{key: '@', ctrlKey: true, altKey: true}, 64],
    // the browser's own shortcuts
    [{key: 'r', ctrlKey: true}, NOT_OURS], [{key: 'ArrowLeft', altKey: true}, NOT_OURS],
    [{key: 'c', metaKey: true}, NOT_OURS], [{key: 'Tab', ctrlKey: true}, NOT_OURS],
    // the host's own keys
    [{key: 'F10'}, TALL], [{key: 'Enter', altKey: true}, FULL],
    // keys of no meaning to the game: left to the browser, but still a key
    // that closes a loader's message
    [{key: 'Shift'}, OTHER], [{key: 'F5'}, OTHER], [{key: 'é'}, OTHER], [{key: 'Dead'}, OTHER],
  ];
  const answers = await page.evaluate(list => list.map(e => window.nemotas.keyFor(e)), cases.map(c => c[0]));
  cases.forEach(([event, expected], i) => assert.equal(answers[i], expected, JSON.stringify(event)));
  await closePage(page);
});

test('a data set keeps scores of its own', async () => {
  let page = await w.openPage(browser, at('&set=b'));
  await w.settle(page, 0);
  await w.type(page, ['ArrowLeft', 'Space']);
  await page.keyboard.press('q');
  assert.equal(await w.waitForEnd(page), 0);
  // Same browser storage, the standard set: no best there.
  await page.goto(at());
  await w.settle(page, 0);
  assert.match(row(await w.screenText(page), ROW_STAGE_1_BEST), /No\. 1:１９９９/);
  await page.goto(at('&set=B'));
  await w.settle(page, 0);
  assert.match(row(await w.screenText(page), ROW_STAGE_1_BEST), /No\. 1:　　　１:26-12-20/);
  await closePage(page);
});

test('a data set that is no letter or digit ends with the game\'s message, kept until a key', async () => {
  const dir = w.scratch();
  assert.equal(w.runHeadless(dir, '', {options: ['--screen', 'bad.png', '--text', 'bad.txt'], words: ['#']}), 2);
  const page = await w.openPage(browser, at('&set=%23'));
  await page.waitForFunction(() => window.nemotas && window.nemotas.status.current && window.nemotas.text().trim(),
                             null, {timeout: 30000});
  await assertScreen(page, dir, 'bad.png', 'bad.txt');
  assert.match(await page.textContent('#status'), /データセットの指定は英字か数字の一文字です/);
  assert.equal((await w.status(page)).ended, null, 'the message stays until a key');
  await page.keyboard.press('Shift');
  assert.equal(await w.waitForEnd(page), 2);
  await closePage(page);
});

test('sound starts with the first key and plays every tone of the runner', async () => {
  const dir = w.scratch();
  assert.equal(w.runHeadless(dir, 'LEFT SPACE tones:tones.txt\n'), 0);
  const expected = fs.readFileSync(path.join(dir, 'tones.txt'), 'utf8').trim().split('\n').length;
  const page = await w.openPage(browser, at());
  await w.settle(page, 0);
  assert.equal(await page.evaluate(() => window.nemotas.audio()), 'none');
  await w.type(page, ['ArrowLeft', 'Space']);
  assert.equal(await page.evaluate(() => window.nemotas.audio()), 'running');
  assert.equal((await w.status(page)).tones, expected);
  await closePage(page);
});

test('the screen grows by whole numbers; F10 gives 4:3 pixels, kept over a reload', async () => {
  const size = page => page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return `${r.width}x${r.height}`;
  });
  const page = await w.openPage(browser, at(), {width: 1400, height: 1000});
  await w.settle(page, 0);
  const cases = [[{width: 1400, height: 1000}, '1280x800', '1280x960'],
                 [{width: 1400, height: 900}, '1280x800', '640x480'],
                 [{width: 700, height: 520}, '640x400', '640x480'],
                 [{width: 2000, height: 1500}, '1920x1200', '1920x1440']];
  for (const [viewport, square, tall] of cases) {
    await page.setViewportSize(viewport);
    assert.equal(await size(page), square, JSON.stringify(viewport));
    await page.keyboard.press('F10');
    assert.equal(await size(page), tall, JSON.stringify(viewport) + ' with 4:3 pixels');
    assert.equal(await page.isChecked('#tall'), true);
    await page.keyboard.press('F10');
  }
  await page.keyboard.press('F10');
  await page.reload();
  await w.settle(page, 0);
  assert.equal(await size(page), '1920x1440');
  assert.equal((await w.status(page)).keys, 0, 'F10 never reaches the game');
  await closePage(page);
});
