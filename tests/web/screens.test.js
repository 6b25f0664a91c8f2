// The canvas and the text screen against the headless runner's for the same
// keys and clock: the start, a cleared stage, its replay, the key list, a
// loader's message; and a random board drawn on a slow machine.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const w = require('./support');

const s = w.session();

test('the start screen is the runner\'s, pixel for pixel and character for character', async () => {
  const dir = w.scratch();
  assert.equal(w.runHeadless(dir, 'screen:start.png text:start.txt\n'), 0);
  const page = await w.openPage(s.browser, s.at());
  await w.settle(page, 0);
  await w.assertScreen(page, dir, 'start.png', 'start.txt');
  await w.closePage(page);
});

test('a cleared stage shows the runner\'s screen; Q keeps the best and its replay over a reload', async () => {
  const dir = w.scratch();
  const stage1 = w.solution(1);
  assert.equal(w.runHeadless(dir, `${stage1.script} screen:clear.png text:clear.txt SPACE q\n`), 0);
  assert.equal(w.runHeadless(dir, 'screen:again.png text:again.txt L screen:replay.png\n'), 0);

  const page = await w.openPage(s.browser, s.at());
  await w.settle(page, 0);
  await w.type(page, stage1.presses);
  await w.assertScreen(page, dir, 'clear.png', 'clear.txt');
  await w.type(page, ['Space']);
  await page.keyboard.press('q');
  assert.equal(await w.waitForEnd(page), 0);

  await page.reload();
  await w.settle(page, 0);
  await w.assertScreen(page, dir, 'again.png', 'again.txt');
  assert.ok(w.row(await w.screenText(page), w.ROW_STAGE_1_BEST).includes(w.bestText(1, stage1.moves)));
  // L replays the best clear from the procedure file the first page wrote.
  await w.type(page, ['l']);
  await w.assertScreen(page, dir, 'replay.png');
  await w.closePage(page);
});

test('the last stage, played with the solver\'s keys, clears as in the runner', async () => {
  const stage10 = w.solution(10);
  const dir = w.scratch();
  assert.equal(w.runHeadless(dir, `0 ${stage10.script} screen:clear.png text:clear.txt\n`), 0);
  const page = await w.openPage(s.browser, s.at());
  await w.settle(page, 0);
  await w.type(page, ['0', ...stage10.presses]);
  await w.assertScreen(page, dir, 'clear.png', 'clear.txt');
  assert.ok(w.row(await w.screenText(page), 24).includes(w.bestText(10, stage10.moves)));
  await w.closePage(page);
});

for (const key of ['F1', 'End']) {
  test(`${key} is HELP: the runner's key list, closed by any key`, async () => {
    const dir = w.scratch();
    assert.equal(w.runHeadless(dir, 'HELP screen:help.png text:help.txt x screen:closed.png\n'), 0);
    const page = await w.openPage(s.browser, s.at());
    await w.settle(page, 0);
    await w.type(page, [key]);
    await w.assertScreen(page, dir, 'help.png', 'help.txt');
    await w.type(page, ['x']);
    await w.assertScreen(page, dir, 'closed.png');
    await w.closePage(page);
  });
}

// A score file the game refuses (its check value does not match its scores):
// the runner's made with Q, its check value changed.
function refusedScores(dir) {
  assert.equal(w.runHeadless(dir, 'q\n'), 0);
  const lines = fs.readFileSync(path.join(dir, 'ZUBA.SCR'), 'latin1').split('\r\n');
  const check = lines.findLastIndex(line => line.trim() !== '');
  lines[check] = ` ${Number(lines[check].trim()) + 1} `;
  fs.writeFileSync(path.join(dir, 'ZUBA.SCR'), lines.join('\r\n'), 'latin1');
  return fs.readFileSync(path.join(dir, 'ZUBA.SCR'));
}

test('a refused score file ends the game with its message, as the runner shows it, kept until a key', async () => {
  const dir = w.scratch();
  const bytes = refusedScores(dir);
  assert.equal(w.runHeadless(dir, '', {options: ['--screen', 'bad.png', '--text', 'bad.txt']}), 1);
  const page = await w.openPage(s.browser, s.at());
  await w.settle(page, 0);
  await page.keyboard.press('F12');
  assert.equal(await w.waitForEnd(page), 0);
  // Into the browser's keeping, as a game of this page would have left it.
  await page.evaluate(bytes => new Promise((resolve, reject) => {
    const open = indexedDB.open('/store');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result, tx = db.transaction(['FILE_DATA'], 'readwrite');
      tx.objectStore('FILE_DATA').put({timestamp: new Date(), mode: 0o100644, contents: new Uint8Array(bytes)}, '/store/ZUBA.SCR');
      tx.oncomplete = () => { db.close(); resolve(); };
      tx.onerror = () => reject(tx.error);
    };
  }), [...bytes]);
  await page.reload();
  // After the start's banner, the message.
  const text = fs.readFileSync(path.join(dir, 'bad.txt'), 'utf8');
  await page.waitForFunction(t => window.nemotas && window.nemotas.status.current && window.nemotas.text() === t,
                             text, {timeout: 30000});
  await w.assertScreen(page, dir, 'bad.png', 'bad.txt');
  assert.match(await page.textContent('#status'), /削除の後、再実行して下さい/);
  assert.equal((await w.status(page)).ended, null, 'the message stays until a key');
  await page.keyboard.press('Shift');
  assert.equal(await w.waitForEnd(page), 1);
  await w.closePage(page);
});

test('R on a slow machine, where the game goes back to the browser while it draws the random board, plays on', async () => {
  const page = await w.openPage(s.browser, s.at(), {width: 800, height: 600});
  await w.settle(page, 0);
  // At a fortieth of the speed the game falls behind and hands the browser
  // its turn inside the drawing of the board's numbers.
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', {rate: 40});
  for (let keys = 1; keys <= 6; keys++) {
    await page.keyboard.press('r');
    await w.settle(page, keys);
  }
  await cdp.send('Emulation.setCPUThrottlingRate', {rate: 1});
  assert.match(w.row(await w.screenText(page), 6), /Challenge RANDOM Stage!/);
  await w.closePage(page);
});
