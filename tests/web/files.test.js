// The game's files in the browser's keeping: scores over a reload or a page
// left, STOP that saves nothing, data sets with files of their own.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const w = require('./support');

const s = w.session();

test('leaving the page keeps the best as Q would', async () => {
  const page = await w.openPage(s.browser, s.at());
  await w.settle(page, 0);
  await w.type(page, ['ArrowLeft', 'Space']);
  await page.reload();
  await w.settle(page, 0);
  assert.match(w.row(await w.screenText(page), w.ROW_STAGE_1_BEST), /No\. 1:　　　１:26-12-20/);
  await w.closePage(page);
});

for (const key of ['F12', 'Pause']) {
  test(`${key} is STOP: the game ends at once and the new best is not saved`, async () => {
    const page = await w.openPage(s.browser, s.at());
    await w.settle(page, 0);
    await w.type(page, ['ArrowLeft', 'Space']);
    assert.match(w.row(await w.screenText(page), w.ROW_STAGE_1_BEST), /１:26-12-20/);
    await page.keyboard.press(key);
    assert.equal(await w.waitForEnd(page), 0);
    await page.reload();
    await w.settle(page, 0);
    assert.match(w.row(await w.screenText(page), w.ROW_STAGE_1_BEST), /No\. 1:１９９９:\*\*-\*\*-\*\*/);
    await w.closePage(page);
  });
}

test('a data set keeps scores of its own', async () => {
  let page = await w.openPage(s.browser, s.at('&set=b'));
  await w.settle(page, 0);
  await w.type(page, ['ArrowLeft', 'Space']);
  await page.keyboard.press('q');
  assert.equal(await w.waitForEnd(page), 0);
  // Same browser storage, the standard set: no best there.
  await page.goto(s.at());
  await w.settle(page, 0);
  assert.match(w.row(await w.screenText(page), w.ROW_STAGE_1_BEST), /No\. 1:１９９９/);
  await page.goto(s.at('&set=B'));
  await w.settle(page, 0);
  assert.match(w.row(await w.screenText(page), w.ROW_STAGE_1_BEST), /No\. 1:　　　１:26-12-20/);
  await w.closePage(page);
});
