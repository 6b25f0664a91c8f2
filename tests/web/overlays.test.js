// The colour marks and the dead-end watch in the page: F6, F7 and their
// boxes turn them on and off, the browser remembers them, and the canvas
// shows what the runner's shown: output shows (the marks; the watch's line
// after a move into a dead end, worked out by the hint's worker).
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const w = require('./support');

const s = w.session();

// Waits until the canvas shows the runner's picture `png` of dir (the
// overlays come with the next frame, which no key waits for).
async function showsSoon(page, dir, png) {
  const deadline = Date.now() + w.WAIT_MS;
  for (;;) {
    try {
      await w.assertScreen(page, dir, png);
      return;
    } catch (e) {
      if (Date.now() >= deadline) throw e;
    }
    await new Promise(resolve => setTimeout(resolve, 50));
  }
}

test('F6 and the box draw the colour marks as the runner shows them, and the browser remembers them', async () => {
  const dir = w.scratch();
  assert.equal(w.runHeadless(dir, 'MARKS shown:marks.png screen:plain.png\n'), 0);
  const page = await w.openPage(s.browser, s.at());
  await w.settle(page, 0);
  assert.equal((await w.status(page)).marks, false, 'off at first');
  assert.equal(await page.isChecked('#marks'), false);
  await page.focus('#screen');
  await page.keyboard.press('F6');
  await page.waitForFunction(() => window.nemotas.status.marks, null, {polling: 20});
  await showsSoon(page, dir, 'marks.png');
  assert.equal(await page.isChecked('#marks'), true);
  assert.equal((await w.status(page)).keys, 0, 'no key of the game');
  // A new visit starts with them on.
  await page.reload();
  await w.settle(page, 0);
  assert.equal((await w.status(page)).marks, true);
  await showsSoon(page, dir, 'marks.png');
  assert.equal(await page.isChecked('#marks'), true);
  // The box takes them away again, as F6 would.
  await page.click('#marks');
  await page.waitForFunction(() => !window.nemotas.status.marks, null, {polling: 20});
  await showsSoon(page, dir, 'plain.png');
  await page.reload();
  await w.settle(page, 0);
  assert.equal((await w.status(page)).marks, false);
  await w.closePage(page);
});

// Colour 1 clears in 7 moves; DOWN leaves no clear (tests/unit/test_scenarios_overlays.cpp).
const DEAD_END_STAGE = ('"t",64,81,0,0,0,0,0,0,0,0,0,0,14,71,11,21,31,41,51,12,22,32,42,52,' +
                        '61,62,13,23,33,43,53,48,67,57,0,0\r\n').repeat(10);

// Puts a file into the browser's keeping, as the game had written it.
function keep(page, name, text) {
  return page.evaluate(([name, text]) => new Promise((resolve, reject) => {
    const open = indexedDB.open('/store');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result, tx = db.transaction(['FILE_DATA'], 'readwrite');
      tx.objectStore('FILE_DATA').put({timestamp: new Date(), mode: 0o100666, contents: new TextEncoder().encode(text)},
                                      `/store/${name}`);
      tx.oncomplete = () => { db.close(); resolve(); };
      tx.onerror = () => reject(tx.error);
    };
  }), [name, text]);
}

test('the dead-end watch says so after a move into a dead end, through the hint worker, and F7 takes it away', async () => {
  const dir = w.scratch();
  fs.writeFileSync(path.join(dir, 'ZUBA_W.STG'), DEAD_END_STAGE);
  assert.equal(w.runHeadless(dir, 'WATCH DOWN shown:dead.png screen:plain.png\n', {words: ['w']}), 0);
  assert.equal(w.runHeadless(dir, 'WATCH RIGHT shown:open.png\n', {words: ['w']}), 0);
  // Set W's own stages: the page keeps them from its first start on.
  let page = await w.openPage(s.browser, s.at('&set=w'));
  await w.settle(page, 0);
  await keep(page, 'ZUBA_W.STG', DEAD_END_STAGE);
  await page.reload();
  await w.settle(page, 0);
  await page.click('#watch');
  await page.waitForFunction(() => window.nemotas.status.watch, null, {polling: 20});
  await page.focus('#screen');
  await w.type(page, ['ArrowDown']);
  await showsSoon(page, dir, 'dead.png');
  assert.equal(await page.isChecked('#watch'), true);
  await page.keyboard.press('F7');
  await page.waitForFunction(() => !window.nemotas.status.watch, null, {polling: 20});
  await showsSoon(page, dir, 'plain.png');
  // A move that keeps a clear says nothing.
  await page.keyboard.press('F7');
  await page.reload();
  await w.settle(page, 0);
  assert.equal((await w.status(page)).watch, true, 'remembered');
  await page.focus('#screen');
  const moved = Date.now();
  await w.type(page, ['ArrowRight']);
  // Past the watch's second, once the picture holds still: no line came.
  assert.ok(await w.settledCanvas(page, moved, 1500), 'the picture never held still');
  await w.assertScreen(page, dir, 'open.png');
  await w.closePage(page);
});
