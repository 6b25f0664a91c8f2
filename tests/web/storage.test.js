// Where the browser refuses its storage (a private window, storage turned
// off, a full disk), the game still plays; the page says that scores cannot
// be kept, and after Q that they were not, never that they were saved.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const w = require('./support');

const s = w.session();

// How a browser refuses IndexedDB, set up before the page runs.
const REFUSALS = [
  ['open throws (storage turned off)', () => {
    IDBFactory.prototype.open = function() { throw new DOMException('The user denied permission', 'SecurityError'); };
  }],
  ['open fails later (a private window)', () => {
    IDBFactory.prototype.open = function() {
      const request = {};
      setTimeout(() => { if (request.onerror) request.onerror({preventDefault() {}, target: request}); }, 20);
      return request;
    };
  }],
  ['no IndexedDB at all', () => {
    Object.defineProperty(window, 'indexedDB', {configurable: true, value: undefined});
  }],
  ['open never answers', () => {
    IDBFactory.prototype.open = function() { return {}; };
  }],
];

async function refusedPage(refuse) {
  const context = await s.browser.newContext({viewport: {width: 1000, height: 800}, deviceScaleFactor: 1});
  await context.addInitScript(refuse);
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', e => page.errors.push(e.message));
  await page.goto(s.at());
  return page;
}

const best = () => w.bestText(1, w.solution(1).moves);

// Where the browser keeps nothing: the game plays (stage 1 cleared, its best
// shown), and after Q the page says that the best scores are not kept, and
// never that they were saved.
async function playsAndKeepsNothing(page) {
  await w.type(page, [...w.solution(1).presses, 'Space']);
  assert.ok(w.row(await w.screenText(page), w.ROW_STAGE_1_BEST).includes(best()), 'the game plays on');
  await page.keyboard.press('q');
  assert.equal(await w.waitForEnd(page), 0);
  await page.waitForSelector('#ended:not([hidden])');
  const ended = await page.textContent('#ended-text');
  assert.match(ended, /best scores and replays are not kept/);
  assert.doesNotMatch(ended, /saved/);
  assert.doesNotMatch(await page.textContent('#status'), /saved/);
  assert.deepEqual((await w.status(page)).written, []);
}

for (const [name, refuse] of REFUSALS) {
  test(`${name}: the page says scores cannot be kept, the game plays, and after Q the scores are not shown as saved`, async () => {
    const page = await refusedPage(refuse);
    // "Open never answers" waits out the host's wait for the store.
    await page.waitForSelector('#store-note:not([hidden])', {timeout: w.WAIT_MS});
    assert.match(await page.textContent('#store-text'), /best scores and replays cannot be kept/);
    assert.doesNotMatch(await page.textContent('#store-text'), /ZUBA|\.SCR|\.TJN/, 'in words a player knows');
    assert.match(await page.textContent('#status'), /best scores and replays cannot be kept/);
    await w.settle(page, 0);
    assert.equal((await w.status(page)).persistent, false);
    await playsAndKeepsNothing(page);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });
}

test('the browser refuses the writes (its storage full): the page says so at once; after Q the scores are reported lost, not saved', async () => {
  const page = await refusedPage(() => {
    IDBObjectStore.prototype.put = function() { throw new DOMException('The quota has been exceeded', 'QuotaExceededError'); };
  });
  await w.settle(page, 0);
  assert.equal((await w.status(page)).persistent, true, 'the store opens and reads');
  assert.equal(await page.isVisible('#store-note'), false);
  // A new best writes its replay at once: refused, and said.
  await w.type(page, [...w.solution(1).presses, 'Space']);
  await page.waitForSelector('#store-note:not([hidden])', {timeout: w.WAIT_MS});
  assert.match(await page.textContent('#store-text'), /refused to keep your best scores and replays/);
  assert.doesNotMatch(await page.textContent('#store-text'), /ZUBA|\.SCR|\.TJN/, 'in words a player knows');
  assert.match(await page.textContent('#status'), /refused to keep your best scores and replays/);
  // The game plays on.
  await w.type(page, ['ArrowUp']);
  await page.keyboard.press('q');
  assert.equal(await w.waitForEnd(page), 0);
  await page.waitForSelector('#ended:not([hidden])');
  const ended = await page.textContent('#ended-text');
  assert.match(ended, /refused to keep your best scores/);
  assert.doesNotMatch(ended, /saved/);
  const status = await w.status(page);
  assert.deepEqual(status.written, []);
  assert.ok(status.failed.includes('ZUBA.SCR') && status.failed.includes('ZUBA01.TJN'), JSON.stringify(status.failed));
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('cookies and site data blocked in the browser\'s settings: on a phone the game starts and plays; a note under the screen says what is not kept; after Q never "saved"', async () => {
  const page = await w.openBlockedPage(s.at(), {width: 360, height: 640}, {deviceScaleFactor: 3, hasTouch: true, isMobile: true});
  // What the setting does to the page: no lock, no database.
  const refused = await page.evaluate(async () => ({
    lock: await navigator.locks.request('probe', () => 'granted').catch(e => e.name),
    database: await new Promise(done => {
      const open = indexedDB.open('probe');
      open.onsuccess = () => done('opened');
      open.onerror = () => done('refused');
    }),
  }));
  assert.deepEqual(refused, {lock: 'SecurityError', database: 'refused'});
  await w.settle(page, 0);
  assert.equal((await w.status(page)).persistent, false);
  await page.waitForSelector('#store-note:not([hidden])');
  const said = await page.textContent('#store-text');
  assert.match(said, /best scores and replays cannot be kept/);
  assert.doesNotMatch(said, /ZUBA|\.SCR|\.TJN/, 'in words a player knows');
  const note = await page.$eval('#store-note', e => e.getBoundingClientRect().toJSON());
  const screen = await page.$eval('#screen', e => e.getBoundingClientRect().toJSON());
  assert.ok(note.top >= screen.bottom && note.bottom <= 640, `the note under the screen: ${JSON.stringify([note, screen])}`);
  await playsAndKeepsNothing(page);
  // "Play again": a new game, its scores from nothing.
  await page.tap('#play-again');
  await w.settle(page, 0);
  assert.ok(w.row(await w.screenText(page), w.ROW_STAGE_1_BEST).includes(w.NO_BEST_1));
  await w.closePage(page);
});
