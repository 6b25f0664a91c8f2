// The game's files in the browser's keeping: scores over a reload or a page
// left, STOP that saves nothing, data sets with files of their own.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const w = require('./support');

const s = w.session();

const best = () => w.bestText(1, w.solution(1).moves);
const bestRow = async page => w.row(await w.screenText(page), w.ROW_STAGE_1_BEST);

test('leaving the page keeps the best as Q would', async () => {
  const page = await w.openPage(s.browser, s.at());
  await w.settle(page, 0);
  await w.type(page, [...w.solution(1).presses, 'Space']);
  await page.reload();
  await w.settle(page, 0);
  assert.ok((await bestRow(page)).includes(best()), await bestRow(page));
  await w.closePage(page);
});

for (const key of ['F12', 'Pause']) {
  test(`${key} is STOP: the game ends at once and the new best is not saved`, async () => {
    const page = await w.openPage(s.browser, s.at());
    await w.settle(page, 0);
    await w.type(page, [...w.solution(1).presses, 'Space']);
    assert.ok((await bestRow(page)).includes(best()), await bestRow(page));
    await page.keyboard.press(key);
    assert.equal(await w.waitForEnd(page), 0);
    await page.reload();
    await w.settle(page, 0);
    assert.ok((await bestRow(page)).includes(w.NO_BEST_1), await bestRow(page));
    await w.closePage(page);
  });
}

test('a data set keeps scores of its own (one the page ships no stages for plays the standard ones)', async () => {
  let page = await w.openPage(s.browser, s.at('&set=d'));
  await w.settle(page, 0);
  await w.type(page, [...w.solution(1).presses, 'Space']);
  await page.keyboard.press('q');
  assert.equal(await w.waitForEnd(page), 0);
  // Same browser storage, the standard set: no best there.
  await page.goto(s.at());
  await w.settle(page, 0);
  assert.ok((await bestRow(page)).includes(w.NO_BEST_1), await bestRow(page));
  await page.goto(s.at('&set=D'));
  await w.settle(page, 0);
  assert.ok((await bestRow(page)).includes(best()), await bestRow(page));
  await w.closePage(page);
});

// The stages of a lettered set, as the game draws its start with them: the
// headless runner's picture in a directory holding them as the set's file.
function setStart(letter, stageFile) {
  const dir = w.scratch();
  fs.copyFileSync(path.join(w.DATA, stageFile), path.join(dir, `ZUBA_${letter.toUpperCase()}.STG`));
  assert.equal(w.runHeadless(dir, 'screen:start.png text:start.txt\n', {words: [letter]}), 0);
  return dir;
}

// Removes one file from the browser's keeping, as if an older page had never
// stored it.
function forget(page, name) {
  return page.evaluate(name => new Promise((resolve, reject) => {
    const open = indexedDB.open('/store');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result, tx = db.transaction(['FILE_DATA'], 'readwrite');
      tx.objectStore('FILE_DATA').delete(`/store/${name}`);
      tx.oncomplete = () => { db.close(); resolve(); };
      tx.onerror = () => reject(tx.error);
    };
  }), name);
}

test('sets B and C start on the stages the page ships for them, and keep them with their scores', async () => {
  const page = await w.openPage(s.browser, s.at('&set=c'));
  await w.settle(page, 0);
  const c = setStart('c', 'ZUBA_C.STG');
  await w.assertScreen(page, c, 'start.png', 'start.txt');
  await page.goto(s.at('&set=b'));
  await w.settle(page, 0);
  const b = setStart('b', 'ZUBA_B.STG');
  await w.assertScreen(page, b, 'start.png', 'start.txt');
  await page.keyboard.press('q');
  assert.equal(await w.waitForEnd(page), 0);
  await page.reload();
  await w.settle(page, 0);
  await w.assertScreen(page, b, 'start.png', 'start.txt');
  // Set B's scores kept without its stages, as an older page left them,
  // which played every lettered set on the standard stages: the set goes on
  // with those, now and after.
  await forget(page, 'ZUBA_B.STG');
  const older = setStart('b', 'ZUBA.STG');
  for (const when of ['the first start', 'the next']) {
    await page.reload();
    await w.settle(page, 0);
    await w.assertScreen(page, older, 'start.png', 'start.txt').catch(e => { throw new Error(`${when}: ${e.message}`); });
  }
  await w.closePage(page);
});
