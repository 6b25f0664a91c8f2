// The hint in the page: F2, the Hint button and the on-screen key F2 ask the
// page's worker (its own small program) for the next move, shown over the
// picture in the hint's own colours until the next key, which takes it away;
// the game itself is untouched by it.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const path = require('path');
const w = require('./support');

const s = w.session();

// The colours of the canvas's pixels that differ from the picture `want`, as hex.
function changedColours(canvas, want) {
  const colours = new Set();
  for (let i = 0; i < canvas.rgb.length; i += 3)
    if (canvas.rgb[i] !== want[i] || canvas.rgb[i + 1] !== want[i + 1] || canvas.rgb[i + 2] !== want[i + 2])
      colours.add(canvas.rgb.subarray(i, i + 3).toString('hex'));
  return [...colours].sort();
}

async function canvasDiffers(page, want) {
  for (let i = 0; i < 100; i++) {
    const canvas = await w.canvasPicture(page);
    if (changedColours(canvas, want).length) return canvas;
    await page.waitForTimeout(50);
  }
  return null;
}

// Asks for a hint the given way and checks the picture and the next key.
async function hintAsked(ask, prepare = async () => {}) {
  const dir = w.scratch();
  assert.equal(w.runHeadless(dir, 'screen:start.png\n'), 0);
  assert.equal(w.runHeadless(dir, 'x screen:x.png\n'), 0);
  const page = await w.openPage(s.browser, s.at(), {width: 1400, height: 1500});
  await w.settle(page, 0);
  await prepare(page);
  await page.waitForTimeout(300);  // the screen laid out anew
  const shape = await w.canvasPicture(page);
  const status = await w.status(page);
  assert.equal(status.fill, false, 'a whole scale, so that every pixel keeps its colour');
  const start = w.onCanvas(w.pngRgb(path.join(dir, 'start.png')).rgb, shape.width, shape.height, false);
  await ask(page);
  // The worker's first answer comes within the hint's second; the picture
  // changes only in the hint's yellow, black and white.
  const shown = await canvasDiffers(page, start);
  assert.ok(shown, 'the hint changed nothing in the picture');
  await page.waitForTimeout(1200);
  const settled = await w.canvasPicture(page);
  const colours = changedColours(settled, start);
  assert.ok(colours.includes('ffff00'), `the hint's yellow: ${colours}`);
  for (const c of colours) assert.ok(['ffff00', '000000', 'ffffff'].includes(c), `a colour of the game's: ${c}`);
  assert.equal((await w.status(page)).keys, 0, 'the hint is no key of the game');
  // The next key takes it away: the picture is the runner's after that key.
  await page.focus('#screen');
  await w.type(page, ['x']);
  await w.assertScreen(page, dir, 'x.png');
  await w.closePage(page);
}

test('F2 shows the hint over the picture, and the next key takes it away', async () => {
  await hintAsked(async page => {
    await page.focus('#screen');
    await page.keyboard.press('F2');
  });
});

test('the Hint button does the same', async () => {
  await hintAsked(page => page.click('#hint'));
});

test('the on-screen key F2 does the same', async () => {
  await hintAsked(page => page.click('button[data-key="F2"]'), page => page.check('#show-pad'));
});
