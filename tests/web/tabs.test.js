// Two tabs of one browser: one tab plays a data set; another shows that the
// game runs elsewhere and moves it to itself, the first tab's scores saved
// first; tabs of two data sets keep each other's files.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const w = require('./support');

const s = w.session();

const best = () => w.bestText(1, w.solution(1).moves);
const bestRow = async page => w.row(await w.screenText(page), w.ROW_STAGE_1_BEST);
const shown = (page, id) => page.isVisible('#' + id);

test('a second tab on the same data set does not play; "Play here" moves the game, saved as Q saves it', async () => {
  const first = await w.openPage(s.browser, s.at());
  await w.settle(first, 0);
  const context = first.context();

  const second = await w.openTab(context, s.at());
  await second.waitForSelector('#elsewhere:not([hidden])');
  assert.match(await second.textContent('#elsewhere-text'), /standard data set runs in another tab/);
  // No game runs in it: nothing there could write a file.
  assert.equal(await second.evaluate(() => typeof window.nemotas), 'undefined');
  assert.equal(await shown(first, 'elsewhere'), false);

  // A new best in the first tab, not saved by Q: the move saves it.
  await w.type(first, [...w.solution(1).presses, 'Space']);
  await second.click('#move-here');
  assert.equal(await w.waitForEnd(first), 0);
  await first.waitForSelector('#ended:not([hidden])');
  assert.match(await first.textContent('#ended-text'), /moved to another tab; your best scores and replays are saved/);
  await w.settle(second, 0);
  assert.ok((await bestRow(second)).includes(best()), await bestRow(second));

  // Now the first tab is the other one: "Play again" there offers the move back.
  await first.click('#play-again');
  await first.waitForSelector('#elsewhere:not([hidden])');
  assert.equal((await w.status(first)).ended, 0, 'no new game started in the first tab');
  // Closing the tab that waits changes nothing for the one that plays.
  await first.close();
  await w.type(second, ['Space']);
  assert.deepEqual(first.errors, []);
  await w.closePage(second);
});

test('tabs of two data sets play at once, and neither loses the other\'s files', async () => {
  const standard = await w.openPage(s.browser, s.at());
  await w.settle(standard, 0);
  const other = await w.openTab(standard.context(), s.at('&set=d'));
  await w.settle(other, 0);
  assert.equal(await shown(other, 'elsewhere'), false);
  // Set D (on the standard stages) gets a best and its replay, and saves them; then the standard set
  // saves its own table.
  await w.type(other, [...w.solution(1).presses, 'Space']);
  await other.keyboard.press('q');
  assert.equal(await w.waitForEnd(other), 0);
  await standard.keyboard.press('q');
  assert.equal(await w.waitForEnd(standard), 0);
  await other.goto(s.at('&set=d'));
  await w.settle(other, 0);
  assert.ok((await bestRow(other)).includes(best()), await bestRow(other));
  await w.closePage(other);
});

test('"Play here" while the other tab is still loading the game moves it as soon as it runs', async () => {
  const context = await s.browser.newContext({viewport: {width: 1000, height: 800}});
  const release = await w.holdProgram(context);
  const first = await w.openTab(context, s.at());
  await first.waitForSelector('#loading:not([hidden])');
  const second = await w.openTab(context, s.at());
  await second.waitForSelector('#elsewhere:not([hidden])');
  await second.click('#move-here');
  await second.waitForSelector('#loading:not([hidden])');
  release();
  await w.settle(second, 0);
  assert.equal(await w.waitForEnd(first), 0);
  assert.match(await first.textContent('#ended-text'), /moved to another tab/);
  assert.deepEqual((await w.status(first)).written, [], 'the first tab wrote nothing');
  await w.type(second, ['Space']);
  assert.deepEqual(first.errors, []);
  await w.closePage(second);
});

test('the tab that waits notices when the other one\'s game ends or that tab closes, and "Play here" then plays in it', async () => {
  const first = await w.openPage(s.browser, s.at());
  await w.settle(first, 0);
  const second = await w.openTab(first.context(), s.at());
  await second.waitForSelector('#elsewhere:not([hidden])');
  const says = (page, text) => page.waitForFunction(t => document.getElementById('elsewhere-text').textContent.includes(t),
                                                    text, {timeout: 30000});
  const free = () => says(second, 'No other tab plays the standard data set now');
  // The first tab's game ends (Q): the second says so.
  await first.keyboard.press('q');
  assert.equal(await w.waitForEnd(first), 0);
  await free();
  assert.match(await second.textContent('#status'), /“Play here” starts the game in this tab/);
  // The first plays again, once the second has let go of the data set: the second waits again.
  await first.waitForFunction(() => navigator.locks.query().then(q => q.held.length === 0), null, {timeout: 30000});
  await first.click('#play-again');
  await w.settle(first, 0);
  await says(second, 'runs in another tab');
  // The first tab closes: the second notices, and plays.
  await first.close();
  await free();
  await second.click('#move-here');
  await w.settle(second, 0);
  await w.type(second, ['Space']);
  assert.deepEqual(first.errors, []);
  await w.closePage(second);
});
