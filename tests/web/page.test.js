// The page around the game: sound that starts with the first key, and the
// screen's scaling and 4:3 pixels.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const w = require('./support');

const s = w.session();

test('sound starts with the first key and plays every tone of the runner', async () => {
  const dir = w.scratch();
  assert.equal(w.runHeadless(dir, `${w.solution(1).script} SPACE tones:tones.txt\n`), 0);
  const expected = fs.readFileSync(path.join(dir, 'tones.txt'), 'utf8').trim().split('\n').length;
  const page = await w.openPage(s.browser, s.at());
  await w.settle(page, 0);
  assert.equal(await page.evaluate(() => window.nemotas.audio()), 'none');
  await w.type(page, [...w.solution(1).presses, 'Space']);
  assert.equal(await page.evaluate(() => window.nemotas.audio()), 'running');
  assert.equal((await w.status(page)).tones, expected);
  await w.closePage(page);
});

// The screen's size on a desktop page (its box under the 60 pixels of the
// page's head), by the largest whole scale where it fills the room well, else
// by the sharp fill to the room; with 4:3 pixels 480 game rows tall.
const SIZES = [[{width: 1400, height: 1000}, '1280x800 whole', '1253x940 fill'],
               [{width: 1400, height: 900}, '1280x800 whole', '1120x840 fill'],
               [{width: 700, height: 560}, '640x400 whole', '640x480 whole'],
               [{width: 1280, height: 800}, '1184x740 fill', '986x740 fill'],
               [{width: 2000, height: 1500}, '1920x1200 whole', '1920x1440 whole']];
test('the screen grows by whole numbers where one fills the room well, else by the sharp fill; F10 gives 4:3 pixels, kept over a reload', async () => {
  // After the rendering steps that deliver a resize to the page.
  const size = page => page.evaluate(() => new Promise(done => requestAnimationFrame(() => requestAnimationFrame(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    done(`${r.width}x${r.height} ${window.nemotas.status.fill ? 'fill' : 'whole'}`);
  }))));
  const page = await w.openPage(s.browser, s.at(), {width: 1400, height: 1000});
  await w.settle(page, 0);
  for (const [viewport, square, tall] of SIZES) {
    await page.setViewportSize(viewport);
    assert.equal(await size(page), square, JSON.stringify(viewport));
    await page.keyboard.press('F10');
    assert.equal(await size(page), tall, JSON.stringify(viewport) + ' with 4:3 pixels');
    assert.equal(await page.isChecked('#tall'), true);
    await page.keyboard.press('F10');
  }
  await page.keyboard.press('F10');
  await page.reload();
  await w.settle(page, 0);
  assert.equal(await size(page), '1920x1440 whole');
  assert.equal((await w.status(page)).keys, 0, 'F10 never reaches the game');
  await w.closePage(page);
});

test('after a click on the page\'s controls the keys go to the game again', async () => {
  const page = await w.openPage(s.browser, s.at());
  await w.settle(page, 0);
  await page.click('#tall');
  assert.equal((await w.status(page)).tall, true);
  await w.type(page, ['Space']);
  await page.click('#tall');
  await w.type(page, ['Space']);
  // Typed into the data set field, a key is the field's.
  await page.click('#set');
  await page.keyboard.press('b');
  assert.equal(await page.inputValue('#set'), 'b');
  await w.assertKeysTaken(page, 2, 'a key typed into the field is no key of the game');
  await w.closePage(page);
});
