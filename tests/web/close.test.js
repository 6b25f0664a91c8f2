// A page left in the middle of a stage's clear keeps what a closed window
// keeps: the clear's best and its replay, both, at whatever moment the page
// goes (its last key taken, the celebration still to come).
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const w = require('./support');

const s = w.session();

test('a page left in the middle of a clear keeps the best and its replay', async () => {
  const page = await w.openPage(s.browser, s.at());
  await w.settle(page, 0);
  const presses = w.solution(1).presses;
  await w.type(page, presses.slice(0, -1));
  // The key that clears the stage, and the page left as soon as the
  // celebration has begun (the game's news of the clear), long before the
  // table shows the best.
  await page.keyboard.press(presses[presses.length - 1]);
  await page.waitForFunction(() => window.nemotas.status.dialog, null, {polling: 5});
  const shown = w.row(await w.screenText(page), w.ROW_STAGE_1_BEST);
  await page.reload();
  assert.ok(shown.includes(w.NO_BEST_1), `the best already showed: ${shown}`);
  await w.settle(page, 0);
  const row = w.row(await w.screenText(page), w.ROW_STAGE_1_BEST);
  assert.ok(row.includes(w.bestText(1, w.solution(1).moves)), row);
  // L replays the kept clear to its celebration.
  await page.keyboard.press('l');
  await page.waitForFunction(() => /クリアです/.test(window.nemotas.text()), null, {timeout: 30000, polling: 20});
  await w.closePage(page);
});
