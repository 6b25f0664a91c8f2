// The game's files in the browser's keeping: scores over a reload or a page
// left, STOP that saves nothing, data sets with files of their own.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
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

test('a data set keeps scores of its own', async () => {
  let page = await w.openPage(s.browser, s.at('&set=b'));
  await w.settle(page, 0);
  await w.type(page, [...w.solution(1).presses, 'Space']);
  await page.keyboard.press('q');
  assert.equal(await w.waitForEnd(page), 0);
  // Same browser storage, the standard set: no best there.
  await page.goto(s.at());
  await w.settle(page, 0);
  assert.ok((await bestRow(page)).includes(w.NO_BEST_1), await bestRow(page));
  await page.goto(s.at('&set=B'));
  await w.settle(page, 0);
  assert.ok((await bestRow(page)).includes(best()), await bestRow(page));
  await w.closePage(page);
});
