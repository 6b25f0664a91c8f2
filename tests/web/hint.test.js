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

// The colours the hint changed the picture `want` to: each a colour of the
// hint's own (its yellow among them).
function assertHintColours(canvas, want, when) {
  const colours = changedColours(canvas, want);
  assert.ok(colours.includes('ffff00'), `${when}: the hint's yellow: ${colours}`);
  for (const c of colours) assert.ok(['ffff00', '000000', 'ffffff'].includes(c), `${when}: a colour of the game's: ${c}`);
}

// The hint's second (the host's HINT_BUDGET_MS), within which the worker's
// answers come, and a margin.
const HINT_SEARCH_MS = 2000;

// Asks for a hint the given way and checks the picture and the next key.
async function hintAsked(ask, prepare = async () => {}) {
  const dir = w.scratch();
  assert.equal(w.runHeadless(dir, 'screen:start.png\n'), 0);
  assert.equal(w.runHeadless(dir, 'x screen:x.png\n'), 0);
  const page = await w.openPage(s.browser, s.at(), {width: 1400, height: 1500});
  await w.settle(page, 0);
  await prepare(page);
  await w.laidOut(page);
  const shape = await w.canvasPicture(page);
  const status = await w.status(page);
  assert.equal(status.fill, false, 'a whole scale, so that every pixel keeps its colour');
  const start = w.onCanvas(w.pngRgb(path.join(dir, 'start.png')).rgb, shape.width, shape.height, false);
  const asked = Date.now();
  await ask(page);
  // The hint shows at once ("thinking"), the worker's answers within the
  // hint's second; the picture changes only in the hint's yellow, black and
  // white, from the first picture of it to the last, once the search is
  // over and the picture holds still.
  const shown = await w.canvasUntil(page, canvas => changedColours(canvas, start).length > 0);
  assert.ok(shown, 'the hint changed nothing in the picture');
  assertHintColours(shown, start, 'first shown');
  const settled = await w.settledCanvas(page, asked, HINT_SEARCH_MS);
  assert.ok(settled, 'the hint\'s picture never held still');
  assertHintColours(settled, start, 'settled');
  await w.assertKeysTaken(page, 0, 'the hint is no key of the game');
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
