// Undo, redo and shared boards in the page: Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z
// (the page takes them from the browser) and the on-screen Undo and Redo
// keys do what the runner's UNDO and REDO do; F4 and the Share key give a
// link to the board, which ?board=CODE starts on; a code that cannot be read
// says why and the game starts on stage 1.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const w = require('./support');

const s = w.session();

// The game's lines go in the host's line area (the right-hand panel's gap,
// with room for a third row below it, in the game's pixels, and a pixel
// around it); outside it the canvas must be the runner's picture.
const NOTE_AREA = {x: 417, y: 163, w: 197, h: 68};

function outsideNote(rgb, width, height) {
  const out = Buffer.from(rgb);
  for (let y = 0; y < height; y++) {
    const gy = y * 400 / height;
    if (gy < NOTE_AREA.y || gy >= NOTE_AREA.y + NOTE_AREA.h) continue;
    for (let x = 0; x < width; x++) {
      const gx = x * 640 / width;
      if (gx >= NOTE_AREA.x && gx < NOTE_AREA.x + NOTE_AREA.w) out.fill(0, (y * width + x) * 3, (y * width + x) * 3 + 3);
    }
  }
  return out;
}

async function assertScreenOutsideNote(page, dir, png) {
  const expected = w.pngRgb(path.join(dir, png));
  const canvas = await w.canvasPicture(page);
  const want = w.onCanvas(expected.rgb, canvas.width, canvas.height, (await w.status(page)).fill);
  assert.equal(w.pixelDifference(outsideNote(canvas.rgb, canvas.width, canvas.height),
                                 outsideNote(want, canvas.width, canvas.height), canvas.width), '',
               `the canvas outside the game's line against ${png}`);
  return {canvas, want};
}

// The game's state without its idle counter, which counts the page's own passes.
async function stateOf(page) {
  const state = await page.evaluate(() => window.nemotas.state());
  delete state.idleCounter;
  return state;
}
function runnerState(dir, file) {
  const state = JSON.parse(fs.readFileSync(path.join(dir, file), 'utf8'));
  delete state.idleCounter;
  return state;
}

// Presses a key of the host (no key of the game) and waits for the game's line about it.
async function pressForLine(page, press, line) {
  const before = (await w.status(page)).note;
  await press();
  await page.waitForFunction(([was, want]) => {
    const st = window.nemotas.status;
    return st.note !== was && st.note.startsWith(want) && st.waiting && st.current;
  }, [before, line], {timeout: 30000, polling: 20});
}

test('Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z undo and redo as the runner does', async () => {
  const keys = w.solution(1);
  const moves = keys.presses.length > 4 ? keys.presses.slice(0, 4) : keys.presses;
  const words = keys.script.split(' ').slice(0, moves.length).join(' ');
  const dir = w.scratch();
  assert.equal(w.runHeadless(dir, `${words} screen:typed.png text:typed.txt state:typed.json
                                   UNDO screen:undone.png text:undone.txt state:undone.json\n`), 0);
  const page = await w.openPage(s.browser, s.at());
  await w.settle(page, 0);
  await page.focus('#screen');
  await w.type(page, moves);
  const typed = await stateOf(page);
  assert.deepEqual(typed, runnerState(dir, 'typed.json'));

  await pressForLine(page, () => page.keyboard.press('Control+z'), 'Undo: ');
  assert.deepEqual(await stateOf(page), runnerState(dir, 'undone.json'));
  assert.equal(await w.screenText(page), fs.readFileSync(path.join(dir, 'undone.txt'), 'utf8'));
  const {canvas, want} = await assertScreenOutsideNote(page, dir, 'undone.png');
  assert.notEqual(w.pixelDifference(canvas.rgb, want, canvas.width), '', 'no line over the picture');
  assert.equal((await w.status(page)).keys, moves.length, 'an undo is no key of the game');

  await pressForLine(page, () => page.keyboard.press('Control+y'), 'Redo: ');
  assert.deepEqual(await stateOf(page), typed);
  await assertScreenOutsideNote(page, dir, 'typed.png');
  await pressForLine(page, () => page.keyboard.press('Control+z'), 'Undo: ');
  await pressForLine(page, () => page.keyboard.press('Control+Shift+Z'), 'Redo: ');
  assert.deepEqual(await stateOf(page), typed);
  // The next key takes the line away: the picture is the game's alone.
  await w.type(page, ['x']);
  assert.equal(w.runHeadless(dir, `${words} x screen:x.png\n`), 0);
  await w.assertScreen(page, dir, 'x.png');
  await w.closePage(page);
});

test('the on-screen Undo and Redo keys do the same', async () => {
  const page = await w.openPage(s.browser, s.at());
  await w.settle(page, 0);
  await page.check('#show-pad');
  const labels = await page.$$eval('#pad-more-keys button', bs => bs.map(b => b.textContent));
  for (const want of ['UndoCtrl+Z', 'RedoCtrl+Y', 'ShareF4']) assert.ok(labels.includes(want), `${want} in ${labels}`);
  await page.focus('#screen');
  const keys = w.solution(1);
  await w.type(page, keys.presses.slice(0, 2));
  const typed = await stateOf(page);
  await pressForLine(page, () => page.click('button[data-key="Control+z"]'), 'Undo: ');
  assert.equal((await stateOf(page)).moveCount, typed.moveCount - 1);
  await pressForLine(page, () => page.click('button[data-key="Control+y"]'), 'Redo: ');
  assert.deepEqual(await stateOf(page), typed);
  // The game's line stands in the page's line as well.
  assert.match(await page.textContent('#status'), /^Redo: a move put back/);
  await w.closePage(page);
});

test('F4 gives a link to the board, and the link starts on it', async () => {
  const dir = w.scratch();
  const keys = w.solution(1);
  const words = keys.script.split(' ').slice(0, 3).join(' ');
  assert.equal(w.runHeadless(dir, `${words} share:code.txt state:shared.json\n`), 0);
  const code = fs.readFileSync(path.join(dir, 'code.txt'), 'utf8').trim();
  assert.match(code, /^A[A-Za-z0-9_-]{41}$/);

  // The clipboard, where the browser lets the page write it.
  const page = await w.openPage(s.browser, s.at(), {width: 1400, height: 1000},
                                {permissions: ['clipboard-read', 'clipboard-write']});
  await w.settle(page, 0);
  await page.focus('#screen');
  await w.type(page, keys.presses.slice(0, 3));
  await page.keyboard.press('F4');
  await page.waitForFunction(() => window.nemotas.status.shared && window.nemotas.status.shared.copied !== null);
  const shared = (await w.status(page)).shared;
  assert.equal(shared.code, code);
  assert.equal(shared.link, `${s.server.url}?board=${code}`);
  assert.equal(shared.copied, true);
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), shared.link);
  assert.equal(await page.textContent('#status'), `The link to this board is copied: ${shared.link}`);
  await w.closePage(page);

  // Where the browser refuses the clipboard, or has none for the page (one
  // that is not secure), the page's line still gives the link.
  const refusals = [() => { navigator.clipboard.writeText = () => Promise.reject(new Error('NotAllowedError')); },
                    () => { Object.defineProperty(navigator, 'clipboard', {value: undefined}); }];
  for (const refusal of refusals) {
    const context = await s.browser.newContext({viewport: {width: 1400, height: 1000}, deviceScaleFactor: 1});
    await context.addInitScript(refusal);
    const refused = await w.openTab(context, s.at());
    await w.settle(refused, 0);
    await refused.focus('#screen');
    await refused.keyboard.press('F4');
    await refused.waitForFunction(() => window.nemotas.status.shared && window.nemotas.status.shared.copied !== null);
    assert.equal((await w.status(refused)).shared.copied, false);
    const line = await refused.textContent('#status');
    assert.match(line, /^The link to this board, to copy: http:\/\/127\.0\.0\.1:\d+\/\?board=A[A-Za-z0-9_-]{41}$/);
    await w.closePage(refused);
  }

  // The link's board: the runner's --board gives the same picture and state.
  assert.equal(w.runHeadless(dir, 'screen:coded.png text:coded.txt state:coded.json\n',
                             {options: ['--board', code]}), 0);
  const coded = await w.openPage(s.browser, `${shared.link}&clock=${w.CLOCK}`);
  await w.settle(coded, 0);
  assert.deepEqual(await stateOf(coded), runnerState(dir, 'coded.json'));
  const state = await stateOf(coded), was = runnerState(dir, 'shared.json');
  for (const field of ['board', 'goalGrid', 'piecePos', 'controlledColour', 'controlledIndex'])
    assert.deepEqual(state[field], was[field], field);
  await w.assertScreen(coded, dir, 'coded.png', 'coded.txt');
  await w.closePage(coded);
});

test('a ?board= that cannot be read says why, and the game starts on stage 1', async () => {
  const dir = w.scratch();
  assert.equal(w.runHeadless(dir, 'screen:usual.png state:usual.json\n'), 0);
  const page = await w.openPage(s.browser, s.at('&board=Anotacode'));
  await w.settle(page, 0);
  await page.waitForFunction(() => window.nemotas.status.note !== null);
  assert.equal((await w.status(page)).note, 'Board code refused: the code is cut short');
  assert.equal(await page.textContent('#status'), (await w.status(page)).note);
  assert.deepEqual(await stateOf(page), runnerState(dir, 'usual.json'));
  await assertScreenOutsideNote(page, dir, 'usual.png');
  await w.closePage(page);
});
