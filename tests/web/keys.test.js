// The key table of the browser host, and the keys it takes from the browser.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const w = require('./support');

const s = w.session();

test('keys the browser would take for itself go to the game; other keys stay the browser\'s', async () => {
  const page = await w.openPage(s.browser, s.at());
  await w.settle(page, 0);
  // Listening after the host, this sees what the host did with each key.
  await page.evaluate(() => {
    window.seen = [];
    window.addEventListener('keydown', e => window.seen.push([e.key, e.defaultPrevented]));
  });
  const cases = [['Tab', true], ['Backspace', true], ['Space', true], ['ArrowDown', true], ['PageUp', true],
                 ['Home', true], ['Escape', true], ['a', true], ['F1', true], ['Shift', false], ['Control+a', false]];
  for (const [key] of cases) await page.keyboard.press(key);
  const seen = await page.evaluate(() => window.seen);
  const expected = [['Tab', true], ['Backspace', true], [' ', true], ['ArrowDown', true], ['PageUp', true],
                    ['Home', true], ['Escape', true], ['a', true], ['F1', true], ['Shift', false], ['Control', false],
                    ['a', false]];
  assert.deepEqual(seen, expected);
  await w.closePage(page);
});

test('the key table', async () => {
  const page = await w.openPage(s.browser, s.at());
  await w.settle(page, 0);
  const SPECIAL = 0x100, HELP = 0x200, STOP = 0x201, OTHER = 0x203, NOT_OURS = -1, TALL = -2, FULL = -3;
  const special = c => SPECIAL + c.charCodeAt(0);
  const cases = [
    // cursor keys, also the keypad's without Num Lock
    [{key: 'ArrowUp'}, special('H')], [{key: 'ArrowDown'}, special('P')],
    [{key: 'ArrowLeft'}, special('K')], [{key: 'ArrowRight'}, special('M')],
    [{key: 'ArrowUp', code: 'Numpad8'}, special('H')],
    // HOME CLR, INS, DEL, ROLL UP, ROLL DOWN
    [{key: 'Home'}, special('G')], [{key: 'Insert'}, special('R')], [{key: 'Delete'}, special('S')],
    [{key: 'PageUp'}, special('I')], [{key: 'PageDown'}, special('Q')],
    // Return (and the keypad's Enter), Space, ESC, BS, TAB
    [{key: 'Enter'}, 13], [{key: 'Enter', code: 'NumpadEnter'}, 13], [{key: ' '}, 32],
    [{key: 'Escape'}, 27], [{key: 'Backspace'}, 8], [{key: 'Tab'}, 9],
    // HELP and STOP, once however long they are held
    [{key: 'F1'}, HELP], [{key: 'End'}, HELP], [{key: 'Pause'}, STOP], [{key: 'F12'}, STOP],
    [{key: 'F1', repeat: true}, OTHER], [{key: 'F12', repeat: true}, OTHER],
    // characters as typed, with Shift and the layout; AltGr types too
    [{key: 'q'}, 113], [{key: 'Q', shiftKey: true}, 81], [{key: '0'}, 48], [{key: '#'}, 35], [{key: '~'}, 126],
    [{key: '@', ctrlKey: true, altKey: true}, 64],
    // the browser's own shortcuts
    [{key: 'r', ctrlKey: true}, NOT_OURS], [{key: 'ArrowLeft', altKey: true}, NOT_OURS],
    [{key: 'c', metaKey: true}, NOT_OURS], [{key: 'Tab', ctrlKey: true}, NOT_OURS],
    // the host's own keys
    [{key: 'F10'}, TALL], [{key: 'Enter', altKey: true}, FULL],
    // keys of no meaning to the game: left to the browser, but still a key
    // that closes a loader's message
    [{key: 'Shift'}, OTHER], [{key: 'F5'}, OTHER], [{key: 'é'}, OTHER], [{key: 'Dead'}, OTHER],
  ];
  const answers = await page.evaluate(list => list.map(e => window.nemotas.keyFor(e)), cases.map(c => c[0]));
  cases.forEach(([event, expected], i) => assert.equal(answers[i], expected, JSON.stringify(event)));
  await w.closePage(page);
});
