// After the game has ended, "Play again" starts a new one on the same page,
// without loading the page again; the page's own texts, sound control and
// keyboard access.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const w = require('./support');

const s = w.session();

// Counts the page's navigations from now on.
function navigations(page) {
  const seen = {count: 0};
  page.on('framenavigated', frame => { if (frame === page.mainFrame()) seen.count += 1; });
  return seen;
}

test('Q, then "Play again", then a move, with no navigation in between', async () => {
  const dir = w.scratch();
  const stage1 = w.solution(1);
  assert.equal(w.runHeadless(dir, `${stage1.script} SPACE q\n`), 0);
  assert.equal(w.runHeadless(dir, 'RIGHT screen:moved.png text:moved.txt\n'), 0);

  const page = await w.openPage(s.browser, s.at());
  await w.settle(page, 0);
  const seen = navigations(page);
  await page.evaluate(() => { window.samePage = true; });
  await w.type(page, [...stage1.presses, 'Space']);
  await page.keyboard.press('q');
  assert.equal(await w.waitForEnd(page), 0);
  await page.waitForSelector('#ended:not([hidden])');
  assert.match(await page.textContent('#ended-text'), /ended; your best scores and replays are saved/);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'play-again');
  // Keys for the ended game go nowhere.
  await page.keyboard.press('ArrowRight');
  await page.click('#play-again');
  await w.settle(page, 0);
  assert.equal(await page.isVisible('#ended'), false);
  await w.type(page, ['ArrowRight']);
  // The new game read the best the first one saved, and moved as the runner does.
  await w.assertScreen(page, dir, 'moved.png', 'moved.txt');
  assert.equal(seen.count, 0, 'no navigation');
  assert.equal(await page.evaluate(() => window.samePage), true);
  await w.closePage(page);
});

test('after STOP the page says nothing was saved; Enter plays again, as often as wanted', async () => {
  const page = await w.openPage(s.browser, s.at());
  await w.settle(page, 0);
  const seen = navigations(page);
  for (let round = 0; round < 3; round++) {
    await w.type(page, ['Space']);
    await page.keyboard.press('F12');
    assert.equal(await w.waitForEnd(page), 0);
    await page.waitForSelector('#ended:not([hidden])');
    assert.match(await page.textContent('#ended-text'), /without saving/);
    await page.keyboard.press('Enter');
    await w.settle(page, 0);
  }
  // Each game has one set of listeners: one key is one key.
  await w.type(page, ['Space']);
  assert.equal((await w.status(page)).keys, 1);
  assert.equal(seen.count, 0, 'no navigation');
  await w.closePage(page);
});

test('the data set in English on the page: "?set=ab" is data set A, a blank one the standard set', async () => {
  const cases = [['&set=ab', /Playing data set A\b/], ['&set=', /Playing the standard data set/],
                 ['', /Playing the standard data set/], ['&set=%20%20c', /Playing data set C\b/]];
  for (const [query, message] of cases) {
    const page = await w.openPage(s.browser, s.at(query));
    await w.settle(page, 0);
    assert.match(await page.textContent('#status'), message, query);
    await w.closePage(page);
  }
});

test('F9 and the Sound button silence the game, remembered over a reload; the page says so', async () => {
  const page = await w.openPage(s.browser, s.at());
  await w.settle(page, 0);
  assert.match(await page.textContent('#sound-note'), /sound.*starts with your first key or tap/i);
  const level = () => page.evaluate(() => window.nemotas.status.muted);
  assert.equal(await level(), false);
  await page.keyboard.press('F9');
  assert.equal(await level(), true);
  assert.equal(await page.textContent('#mute'), 'Sound off');
  await w.assertKeysTaken(page, 0, 'F9 never reaches the game');
  // Tones still take their time (and are counted), unheard.
  await w.type(page, ['ArrowUp']);
  assert.equal(await page.evaluate(() => window.nemotas.volume()), 0);
  await page.reload();
  await w.settle(page, 0);
  assert.equal(await level(), true, 'kept over a reload');
  assert.equal(await page.textContent('#mute'), 'Sound off');
  await w.type(page, ['ArrowUp']);
  assert.equal(await page.evaluate(() => window.nemotas.volume()), 0, 'muted from the first tone on');
  await page.click('#mute');
  assert.equal(await level(), false);
  assert.equal(await page.evaluate(() => window.nemotas.volume()), 1);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen', 'the keys go to the game again');
  await w.closePage(page);
});

test('Tab and Shift+Tab leave the screen for the page, and keys then stay the page\'s; Shift+Tab or a click brings them back, with a focus ring', async () => {
  const page = await w.openPage(s.browser, s.at());
  await w.settle(page, 0);
  for (const leave of ['Tab', 'Shift+Tab']) {
    await page.keyboard.press(leave);
    const left = await page.evaluate(() => document.activeElement.id || document.activeElement.tagName);
    assert.notEqual(left, 'screen', leave);
    // Away from the screen, keys are not the game's.
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('x');
    await w.assertKeysTaken(page, 0, `${leave}: no key of the game`);
    // The focus ring shows where the keys go.
    await page.keyboard.press(leave === 'Tab' ? 'Shift+Tab' : 'Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen', `${leave}, and back`);
    assert.equal(await page.$eval('#screen', e => getComputedStyle(e).outlineStyle), 'solid');
  }
  await w.type(page, ['Space']);
  await page.keyboard.press('Shift+Tab');
  await page.click('#screen');
  await w.type(page, ['Space']);
  assert.equal((await w.status(page)).keys, 2);
  await w.closePage(page);
});

test('the page while it loads shows progress; its heading, description, icons and manifest', async () => {
  const page = await w.openPage(s.browser, s.at());
  assert.match(await page.textContent('h1'), /nemotas/);
  assert.match(await page.getAttribute('meta[name=description]', 'content'), /puzzle/);
  await w.settle(page, 0);
  assert.equal(await page.isVisible('#loading'), false, 'the progress is gone once the game runs');
  const manifest = await page.evaluate(() => fetch(document.querySelector('link[rel=manifest]').href).then(r => r.json()));
  assert.equal(manifest.display, 'standalone');
  assert.ok(manifest.theme_color && manifest.name);
  // The icons are the desktop's, drawn from ZUBA.CHR.
  for (const icon of manifest.icons) {
    const size = Number(icon.sizes.split('x')[0]);
    const served = w.pngRgb(Buffer.from(await page.evaluate(src => fetch(src).then(r => r.arrayBuffer())
      .then(b => Array.from(new Uint8Array(b))), icon.src)));
    assert.equal(served.width, size, icon.src);
    const drawn = path.join(path.dirname(process.env.NEMOTAS_DATA_DIR), 'icons', `nemotas-${size}.png`);
    assert.ok(served.rgb.equals(w.pngRgb(fs.readFileSync(drawn)).rgb), `${icon.src} is ${drawn}`);
  }
  await w.closePage(page);
});

test('while the program downloads the page shows how far it is', async () => {
  const context = await s.browser.newContext({viewport: {width: 1000, height: 800}});
  // The program is held back until the page has been seen waiting for it.
  const release = await w.holdProgram(context);
  const page = await context.newPage();
  await page.goto(s.at());
  await page.waitForSelector('#loading:not([hidden])');
  assert.match(await page.textContent('#loading-text'), /Loading the game/);
  assert.equal(await page.$eval('#progress', e => e.value), 0);
  release();
  await page.waitForFunction(() => window.nemotas && window.nemotas.status.current, null, {timeout: 30000});
  assert.equal(await page.isVisible('#loading'), false);
  assert.equal(await page.textContent('#loading-text'), 'Loading the game… 100 %');
  assert.equal(await page.$eval('#progress', e => e.value), 1);
  await context.close();
});
