// The page's size, from the built site: what a first visit downloads up to
// the first frame (the page, what it links, the program), raw and gzip as a
// static host sends it; the whole offline copy; the hint's worker. Each under
// its target, with some room. And the host's waits: every import of the page
// side that returns to the browser until it answers (Asyncify.handleSleep)
// is one the build instruments for (its ASYNCIFY_IMPORTS), and no other.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
// Set by tests/web.cmake: the built site.
const SITE = process.env.NEMOTAS_SITE;

const bytes = name => fs.readFileSync(path.join(SITE, name));
const gzip = name => zlib.gzipSync(bytes(name)).length;
const sum = (names, size) => names.reduce((n, name) => n + size(name), 0);

// The page and the files it links (its scripts, style sheet and icon), and
// the program page.js fetches.
function firstFrameFiles() {
  const html = bytes('index.html').toString('utf8');
  const linked = [...html.matchAll(/<(?:script|link)\b[^>]*?\b(?:src|href)="([^":?#]+\.(?:js|css|png))"/g)].map(m => m[1]);
  return ['index.html', ...new Set(linked), 'nemotas.wasm'];
}

test('the first frame, the offline copy and the hint stay small', () => {
  const first = firstFrameFiles();
  for (const name of ['page.js', 'nemotas.js', 'style.css']) assert.ok(first.includes(name), `the page links ${name}`);
  const figures = [
    // what, bytes, target
    ['up to the first frame, raw', sum(first, n => bytes(n).length), 600000],
    ['up to the first frame, gzip', sum(first, gzip), 250000],
    ['the program alone, raw', bytes('nemotas.wasm').length + bytes('nemotas.js').length, 470000],
  ];
  // The offline copy: every file the service worker keeps, and the worker.
  const sw = bytes('sw.js').toString('utf8');
  const kept = [...sw.slice(sw.indexOf('const FILES = ['), sw.indexOf('];')).matchAll(/'([^']+)'/g)]
    .map(m => (m[1] === './' ? 'index.html' : m[1]));
  assert.ok(kept.includes('glyphs.bin.gz') && kept.includes('ZUBA_B.STG'), 'the offline copy keeps the later files');
  figures.push(['the whole first visit with the offline copy, raw', sum([...kept, 'sw.js'], n => bytes(n).length), 800000]);
  figures.push(['the hint worker, raw',
                sum(['hint_worker.js', 'nemotas-hint.js', 'nemotas-hint.wasm'], n => bytes(n).length), 150000]);
  for (const [what, size, target] of figures) {
    console.log(`${what}: ${size} bytes (target ${target})`);
    assert.ok(size <= target, `${what}: ${size} bytes, over ${target}`);
  }
});

test('the imports that wait are the ones the build instruments', () => {
  const hosts = path.join(__dirname, '../../platform/hosts');
  const waiting = [];
  for (const file of fs.readdirSync(hosts).filter(f => /^host_browser.*\.js$/.test(f))) {
    const text = fs.readFileSync(path.join(hosts, file), 'utf8');
    // The library's entries, each from its name at the mergeInto level to the next.
    const entries = text.split(/\n(?=  [$\w]+: function)/);
    for (const entry of entries) {
      const name = /^  ([$\w]+): function/.exec(entry);
      if (name && /Asyncify\.handle(Sleep|Async)\b/.test(entry)) waiting.push(name[1]);
    }
  }
  const listed = fs.readFileSync(path.join(SITE, '..', 'asyncify_imports.txt'), 'utf8').trim().split(/\s+/);
  assert.ok(waiting.includes('nemotas_web_sleep'), 'the scan finds the sleep');
  assert.deepStrictEqual([...waiting].sort(), [...listed].sort());
});
