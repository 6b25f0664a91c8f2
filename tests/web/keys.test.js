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
    [{key: 'Escape'}, 'row ESC'], [{key: 'Backspace'}, 'row BS'], [{key: 'Tab'}, 'row TAB'],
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
