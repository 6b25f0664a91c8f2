// The key table of the browser host, and the keys it takes from the browser.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const w = require('./support');

const s = w.session();

test('keys the browser would take for itself go to the game, but Tab; other keys stay the browser\'s', async () => {
  const page = await w.openPage(s.browser, s.at());
  await w.settle(page, 0);
  // Listening after the host, this sees what the host did with each key.
  await page.evaluate(() => {
    window.seen = [];
    window.addEventListener('keydown', e => window.seen.push([e.key, e.defaultPrevented]));
  });
  // Tab last: it moves the focus off the screen, as on any page.
  const cases = [['Backspace', true], ['Space', true], ['ArrowDown', true], ['PageUp', true],
                 ['Home', true], ['Escape', true], ['a', true], ['F1', true], ['Shift', false], ['Control+a', false],
                 ['Tab', false]];
  for (const [key] of cases) await page.keyboard.press(key);
  const seen = await page.evaluate(() => window.seen);
  const expected = [['Backspace', true], [' ', true], ['ArrowDown', true], ['PageUp', true],
                    ['Home', true], ['Escape', true], ['a', true], ['F1', true], ['Shift', false], ['Control', false],
                    ['a', false], ['Tab', false]];
  assert.deepEqual(seen, expected);
  await w.closePage(page);
});

test('the key table', async () => {
  const page = await w.openPage(s.browser, s.at());
  await w.settle(page, 0);
  const cases = [
    // cursor keys, also the keypad's without Num Lock
    [{key: 'ArrowUp'}, 'row cursor up'], [{key: 'ArrowDown'}, 'row cursor down'],
    [{key: 'ArrowLeft'}, 'row cursor left'], [{key: 'ArrowRight'}, 'row cursor right'],
    [{key: 'ArrowUp', code: 'Numpad8'}, 'row cursor up'], [{key: 'ArrowUp', repeat: true}, 'row cursor up held'],
    // HOME CLR, INS, DEL, ROLL UP, ROLL DOWN
    [{key: 'Home'}, 'row HOME CLR'], [{key: 'Insert'}, 'row INS'], [{key: 'Delete'}, 'row DEL'],
    [{key: 'PageUp'}, 'row ROLL UP'], [{key: 'PageDown'}, 'row ROLL DOWN'],
    // Return (and the keypad's Enter), Space, ESC, BS, TAB
    [{key: 'Enter'}, 'row Return'], [{key: 'Enter', code: 'NumpadEnter'}, 'row Return'], [{key: ' '}, 'row Space'],
    [{key: 'Escape'}, 'row ESC'], [{key: 'Backspace'}, 'row BS'],
    // Tab moves the focus: the page types no TAB, which does nothing in the game
    [{key: 'Tab'}, 'other'], [{key: 'Tab', shiftKey: true}, 'other'],
    // HELP and STOP (the game acts on a held one once)
    [{key: 'F1'}, 'row HELP'], [{key: 'End'}, 'row HELP'], [{key: 'Pause'}, 'row STOP'], [{key: 'F12'}, 'row STOP'],
    // characters as typed, with Shift and the layout; AltGr types too
    [{key: 'q'}, 'typed q'], [{key: 'Q', shiftKey: true}, 'typed Q'], [{key: '0'}, 'typed 0'], [{key: '#'}, 'typed #'],
    [{key: '~'}, 'typed ~'], [{key: '@', ctrlKey: true, altKey: true}, 'typed @'],
    // the browser's own shortcuts
    [{key: 'r', ctrlKey: true}, 'browser'], [{key: 'ArrowLeft', altKey: true}, 'browser'],
    [{key: 'c', metaKey: true}, 'browser'], [{key: 'Tab', ctrlKey: true}, 'browser'], [{key: 'F11'}, 'other'],
    // the host features of the table
    [{key: 'F10'}, 'row 4:3 aspect'], [{key: 'Enter', altKey: true}, 'row full screen (Alt+Enter)'],
    [{key: 'F9'}, 'row sound on/off'], [{key: 'F2'}, 'row hint'], [{key: 'F2', ctrlKey: true}, 'browser'],
    // undo and redo with Ctrl (Shift or Caps Lock make a capital of the letter), the share key;
    // the letters alone are typed, and with AltGr or Meta they are not ours
    [{key: 'z', ctrlKey: true}, 'row undo'], [{key: 'Z', ctrlKey: true}, 'row undo'],
    [{key: 'y', ctrlKey: true}, 'row redo'], [{key: 'Y', ctrlKey: true, shiftKey: true}, 'row redo'],
    [{key: 'Z', ctrlKey: true, shiftKey: true}, 'row redo (Ctrl+Shift+Z)'], [{key: 'F4'}, 'row share'],
    [{key: 'z'}, 'typed z'], [{key: 'Z', shiftKey: true}, 'typed Z'], [{key: 'z', metaKey: true}, 'browser'],
    [{key: 'z', ctrlKey: true, altKey: true}, 'typed z'], [{key: 'z', ctrlKey: true, metaKey: true}, 'browser'],
    // keys of no meaning to the game: left to the browser, but still a key
    // that closes a loader's message
    [{key: 'Shift'}, 'other'], [{key: 'F5'}, 'other'], [{key: 'é'}, 'other'], [{key: 'Dead'}, 'other'],
  ];
  const answers = await page.evaluate(list => list.map(e => window.nemotas.keyFor(e)), cases.map(c => c[0]));
  cases.forEach(([event, expected], i) => assert.equal(answers[i], expected, JSON.stringify(event)));
  await w.closePage(page);
});

// Keys typed while the page's text has the focus (after a click in it) are
// the page's: they scroll it, and none reaches the game, not even one that
// would end it there (ROLL DOWN is the game's Q, End its HELP).
test('keys typed on the page\'s text scroll it and never reach the game; a click on the screen gives the game its keys', async () => {
  const page = await w.openPage(s.browser, s.at(), {width: 1000, height: 700});
  await w.settle(page, 0);
  await page.click('#how p');
  assert.equal(await page.evaluate(() => document.activeElement.tagName), 'BODY');
  // Where the page stands once it has stopped moving (a scroll may glide).
  const scrollY = () => page.evaluate(() => new Promise(done => {
    let last = NaN, still = 0;
    const look = () => {
      still = window.scrollY === last ? still + 1 : 0;
      last = window.scrollY;
      if (still >= 5) done(last);
      else requestAnimationFrame(look);
    };
    look();
  }));
  // Each key, and the way it moves the page.
  const SCROLLS = [['Home', 'top'], ['PageDown', 'down'], ['Space', 'down'], ['ArrowDown', 'down'],
                   ['End', 'down'], ['ArrowUp', 'up'], ['PageUp', 'up'], ['Shift+Space', 'up']];
  for (const [key, way] of SCROLLS) {
    const before = await scrollY();
    await page.keyboard.press(key);
    await page.waitForFunction(([y, to]) => (to === 'top' ? window.scrollY === 0 : to === 'down' ? window.scrollY > y : window.scrollY < y),
                               [before, way], {timeout: w.WAIT_MS})
      .catch(() => { throw new Error(`${key} did not scroll ${way} from ${before}`); });
  }
  // Neither these nor the keys that end the game or stop it act in it.
  for (const key of ['ArrowLeft', 'ArrowRight', 'Enter', 'Escape', 'F1', '1', 'r', 'q', 'Pause', 'F12'])
    await page.keyboard.press(key);
  await w.assertKeysTaken(page, 0, 'no key reached the game, which runs on');
  assert.equal((await w.status(page)).dialog, false, 'no key list');
  await page.click('#screen');
  await w.type(page, ['ArrowUp']);
  assert.equal((await w.status(page)).moves, 1);
  await w.closePage(page);
});

// Every control a keyboard reaches on the page, in the order Tab takes them.
const focusable = page => page.$$eval('a[href], button, input, select, textarea, [tabindex]', list => list
  .filter(e => e.tabIndex >= 0 && !e.disabled && e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden')
  .map(e => e.id || e.getAttribute('data-key') || e.getAttribute('href') || e.textContent.trim()));
const focused = page => page.evaluate(() => {
  const e = document.activeElement;
  return e === document.body ? 'BODY' : e.id || e.getAttribute('data-key') || e.getAttribute('href') || e.textContent.trim();
});

for (const [name, withPad] of [['the page', false], ['the page with the on-screen keys', true]])
  test(`Tab and Shift+Tab move through every control of ${name}, out of the screen and back: no trap`, async () => {
    const page = await w.openPage(s.browser, s.at());
    await w.settle(page, 0);
    if (withPad) {
      await page.click('#show-pad');
      assert.equal(await focused(page), 'screen', 'the keys back to the screen');
    }
    const order = await focusable(page);
    const at = order.indexOf('screen');
    assert.ok(at > 0 && at < order.length - 1, JSON.stringify(order));
    const forward = [];
    for (let i = at + 1; i < order.length; i++) {
      await page.keyboard.press('Tab');
      forward.push(await focused(page));
    }
    assert.deepEqual(forward, order.slice(at + 1), 'Tab from the screen');
    assert.equal(forward[forward.length - 1], '#head', 'the last control, "Back to the game"');
    const back = [];
    for (let i = order.length - 2; i >= 0; i--) {
      await page.keyboard.press('Shift+Tab');
      back.push(await focused(page));
    }
    assert.deepEqual(back, order.slice(0, -1).reverse(), 'Shift+Tab to the first control');
    await w.assertKeysTaken(page, 0, 'Tab is no key of the game');
    await w.closePage(page);
  });

test('on a focused on-screen key, Enter and Space press that key, once; other keys typed there are the game\'s', async () => {
  const page = await w.openPage(s.browser, s.at());
  await w.settle(page, 0);
  await page.click('#show-pad');
  await page.focus('#pad button[data-key="2"]');
  // The key, and what the game then shows: its stage, and the colour of
  // Nemo-chan's piece (a set-up gives her the first; a Space of the game's the next).
  const cases = [['Enter', 1, 2], ['Space', 2, 2], ['5', 3, 5]];
  for (const [key, keys, stage] of cases) {
    await page.keyboard.press(key);
    await w.settle(page, keys);
    const state = await page.evaluate(() => window.nemotas.state());
    assert.deepEqual([(await w.status(page)).stage, state.controlledColour], [stage, 1], key);
  }
  await w.closePage(page);
});
