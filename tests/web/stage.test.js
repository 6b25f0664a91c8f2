// A link to a stage: ?stage=N (1 … 10) in the page's address starts the game
// with that stage, and the address follows the stage played, its other words
// kept as they were.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const w = require('./support');

const s = w.session();

const stageOf = page => page.evaluate(() => new URLSearchParams(window.location.search).get('stage'));
const challenge = async page => w.row(await w.screenText(page), 6).trim();

// The address's word, the key the runner takes for it (none: stage 1), the
// keys the game then has taken, and whether the page says that the word is
// no stage.
const STARTS = [['3', '3', 1, false], ['10', '0', 1, false], ['7', '7', 1, false], ['1', '', 0, false],
                ['11', '', 0, true], ['0', '', 0, true], ['03', '', 0, true], ['x', '', 0, true],
                ['3.5', '', 0, true], ['abc', '', 0, true], ['', '', 0, false]];
test('?stage=N starts with stage N as the runner shows it after the key that chooses it; a word that is no stage starts with stage 1, and the page says so', async () => {
  const page = await w.openPage(s.browser, s.at());
  for (const [word, key, keys, wrong] of STARTS) {
    const dir = w.scratch();
    assert.equal(w.runHeadless(dir, `${key} screen:start.png text:start.txt\n`), 0);
    await page.goto(s.at(`&stage=${word}`));
    await w.settle(page, keys);
    await w.assertScreen(page, dir, 'start.png', 'start.txt');
    // The page's own key is no gesture of the player's.
    assert.equal(await page.evaluate(() => window.nemotas.audio()), 'none', `?stage=${word}: no sound started`);
    assert.equal(await page.isVisible('#address-note'), wrong, `?stage=${word}: the note`);
    if (wrong) {
      const said = `“${word}” in the address is no stage (a stage is 1 to 10): stage 1 is played.`;
      assert.equal(await page.textContent('#address-text'), said);
      assert.ok((await page.textContent('#status')).includes(said), `?stage=${word}: the status line`);
    }
  }
  await w.closePage(page);
});

// A data set the game cannot take (one letter or digit): the page does not
// hand it to the game, which would end with its message, but plays the
// standard set, and says so in a line under the screen, never over it;
// "Play again" plays that again.
const SETS = [['!', '!'], ['%E3%81%82', 'あ'], ['%23b', '#b'], ['-', '-']];
test('?set= of no letter or digit: the standard set is played, a line under the screen says so, and "Play again" plays it', async () => {
  const dir = w.scratch();
  assert.equal(w.runHeadless(dir, 'screen:start.png text:start.txt\n'), 0);
  const page = await w.openPage(s.browser, s.at(), {width: 1000, height: 800});
  for (const [word, shown] of SETS) {
    await page.goto(s.at(`&set=${word}`));
    for (const round of ['the first game', 'Play again']) {
      await w.settle(page, 0);
      await w.assertScreen(page, dir, 'start.png', 'start.txt').catch(e => { throw new Error(`?set=${word}, ${round}: ${e.message}`); });
      const said = `“${shown}” in the address is no data set (a data set is one letter or digit): the standard data set is played.`;
      assert.equal(await page.textContent('#address-text'), said, `?set=${word}, ${round}`);
      assert.match(await page.textContent('#status'), /Playing the standard data set/, `?set=${word}, ${round}`);
      const note = await page.$eval('#address-note', e => e.getBoundingClientRect().toJSON());
      const screen = await page.$eval('#screen', e => e.getBoundingClientRect().toJSON());
      assert.ok(note.height > 0 && note.top >= screen.bottom && note.bottom <= 800, `?set=${word}: the note under the screen, in the window`);
      await page.keyboard.press('q');
      assert.equal(await w.waitForEnd(page), 0, `?set=${word}, ${round}: Q ends the game`);
      assert.ok((await w.status(page)).written.includes('ZUBA.SCR'), 'the standard set\'s scores');
      await page.click('#play-again');
    }
  }
  await w.closePage(page);
});

test('the address follows the stage chosen, in place, its other words kept; a random board has none; "Play again" and a reload start with it', async () => {
  const page = await w.openPage(s.browser, s.at('&set=b'));
  await w.settle(page, 0);
  const start = await page.evaluate(() => ({search: window.location.search, length: window.history.length}));
  assert.equal(await stageOf(page), null, 'stage 1 at the start: the address as it was');
  // Keys that choose no stage leave the address alone (the page follows the
  // stage when it hears that the game waits, before settle sees it).
  await w.type(page, ['ArrowUp', 'Space']);
  assert.equal(await page.evaluate(() => window.location.search), start.search, 'a move and a hand-over');
  const steps = [['7', '7'], ['0', '10'], ['r', null], ['1', '1'], ['4', '4']];
  for (const [key, stage] of steps) {
    await w.type(page, [key]);
    await page.waitForFunction(want => new URLSearchParams(window.location.search).get('stage') === want, stage,
                               {timeout: w.WAIT_MS});
    assert.equal(await page.evaluate(() => window.location.search),
                 start.search + (stage === null ? '' : `&stage=${stage}`), `after ${key}`);
  }
  assert.equal(await page.evaluate(() => window.history.length), start.length, 'the address replaced, no new entry');
  assert.match(await challenge(page), /No\. 4 Stage!/);
  // Q, then "Play again": the new game starts with the address's stage.
  await page.keyboard.press('q');
  assert.equal(await w.waitForEnd(page), 0);
  await page.click('#play-again');
  await w.settle(page, 1);
  assert.match(await challenge(page), /No\. 4 Stage!/, 'Play again');
  await page.reload();
  await w.settle(page, 1);
  assert.match(await challenge(page), /No\. 4 Stage!/, 'a reload');
  assert.match(await page.textContent('#status'), /data set B/, 'the data set kept');
  await w.closePage(page);
});
