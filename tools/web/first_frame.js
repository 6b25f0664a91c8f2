// Measures the page's start in headless Chromium, served as a static host
// serves it (with a modification date, and gzip-compressed where the host
// compresses: text, scripts, styles, the program): the bytes a first visit
// downloads up to the first frame and in all, file by file, raw and as sent,
// and the time from the start of the navigation to the first frame of the
// game on the canvas: on a fast local network, at 1.6 Mbit/s, and on a second
// visit (the offline copy). Given several sites (a build of main beside
// yours), it measures them by turns in one run and prints them side by side;
// --plain serves every file as it is, as a server that compresses nothing.
// Prints figures; asserts nothing.
//
//   node tools/web/first_frame.js [--plain] [SITE...] [RUNS]     (defaults: build-web/site, 5)
//
// Needs chromium on PATH and `npm ci` in tests/web (for playwright-core).
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const zlib = require('node:zlib');
const { launchChromium, sitesAndCount } = require('./site_server');

const plain = process.argv.includes('--plain');
const { sites, count: runs } = sitesAndCount(process.argv.slice(2).filter(a => a !== '--plain'), 5);
const TYPES = {'.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
               '.png': 'image/png', '.webmanifest': 'application/manifest+json', '.txt': 'text/plain'};
// What a static host compresses: text of every kind and the program; not
// pictures, nor files that are compressed already or of no known type.
const COMPRESSED = new Set(['.html', '.js', '.css', '.wasm', '.webmanifest', '.txt']);

function serve(site) {
  const served = [];
  const gzipped = new Map();
  const server = http.createServer((req, res) => {
    let name = new URL(req.url, 'http://127.0.0.1').pathname;
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(site, path.normalize(name));
    fs.readFile(file, (error, bytes) => {
      if (error || !file.startsWith(site + path.sep)) {
        res.writeHead(404).end();
        return;
      }
      // As a plain static server does: a date to revalidate against.
      const modified = fs.statSync(file).mtime.toUTCString();
      if (req.headers['if-modified-since'] === modified) {
        served.push({name, raw: 0, sent: 0});
        res.writeHead(304).end();
        return;
      }
      const headers = {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream', 'Last-Modified': modified,
                       'Vary': 'Accept-Encoding'};
      let body = bytes;
      if (!plain && COMPRESSED.has(path.extname(file)) && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
        if (!gzipped.has(file)) gzipped.set(file, zlib.gzipSync(bytes));
        body = gzipped.get(file);
        headers['Content-Encoding'] = 'gzip';
      }
      served.push({name, raw: bytes.length, sent: body.length});
      res.writeHead(200, headers);
      res.end(body);
    });
  });
  return new Promise(done => server.listen(0, '127.0.0.1', () => done({server, served,
    url: `http://127.0.0.1:${server.address().port}/`})));
}

// Milliseconds from the navigation's start to the first picture put on the canvas.
const FIRST_FRAME = `
  window.__firstFrame = null;
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function() {
    if (window.__firstFrame === null) window.__firstFrame = performance.now();
    return put.apply(this, arguments);
  };`;

async function firstFrame(context, url, throttle, keep = false) {
  const page = await context.newPage();
  if (throttle) {
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    // 1.6 Mbit/s down, 40 ms round trip.
    await cdp.send('Network.emulateNetworkConditions',
                   {offline: false, latency: 40, downloadThroughput: 1.6e6 / 8, uploadThroughput: 1.6e6 / 8});
  }
  await page.goto(url);
  await page.waitForFunction(() => window.__firstFrame !== null, null, {timeout: 120000, polling: 10});
  const ms = await page.evaluate(() => window.__firstFrame);
  if (keep) return {ms, page};
  await page.close();
  return ms;
}

const median = list => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];

async function measure(browser, m, i) {
  const at = `${m.url}?clock=2026-12-20T10:00:00`;
  const context = await browser.newContext();
  await context.addInitScript(FIRST_FRAME);
  m.served.length = 0;
  const first = await firstFrame(context, at, false, true);
  m.cold.push(first.ms);
  if (m.firstVisit === null) m.firstVisit = m.served.slice();
  // The second visit, once the offline copy is there (where the page makes one).
  await new Promise(done => setTimeout(done, 4000));
  if (m.wholeVisit === null) m.wholeVisit = m.served.slice();
  await first.page.close();
  m.warm.push(await firstFrame(context, at, false));
  await context.close();
  if (i < 2) {
    const throttled = await browser.newContext();
    await throttled.addInitScript(FIRST_FRAME);
    m.slow.push(await firstFrame(throttled, at, true));
    await throttled.close();
  }
}

function report(measured) {
  const sum = (list, key) => list.reduce((n, f) => n + f[key], 0);
  const column = (text, width) => String(text).padStart(width);
  measured.forEach((m, k) => console.log(`site ${k + 1}: ${m.site}`));
  // File by file: the first request of each file in the whole first visit,
  // and whether it came before the first frame.
  const names = [];
  for (const m of measured) for (const f of m.wholeVisit) if (!names.includes(f.name)) names.push(f.name);
  const width = Math.max(...names.map(n => n.length), 30);
  console.log(`\n${'file (* before the first frame)'.padEnd(width)}` +
              measured.map((m, k) => `${column(`${k + 1}: raw`, 10)}${column('sent', 9)}`).join('  '));
  for (const name of names) {
    const cells = measured.map(m => {
      const f = m.wholeVisit.find(x => x.name === name && x.raw > 0) || m.wholeVisit.find(x => x.name === name);
      if (!f) return `${column('-', 10)}${column('-', 9)}`;
      const early = m.firstVisit.some(x => x.name === name) ? '*' : ' ';
      return `${column(f.raw, 9)}${early}${column(f.sent, 9)}`;
    });
    console.log(`${name.slice(1).padEnd(width)}${cells.join('  ')}`);
  }
  console.log('');
  for (const [k, m] of measured.entries()) {
    console.log(`site ${k + 1}: up to the first frame ${sum(m.firstVisit, 'raw')} bytes raw, ${sum(m.firstVisit, 'sent')} sent, ` +
                `in ${m.firstVisit.length} files; the whole first visit with the offline copy ${sum(m.wholeVisit, 'raw')} raw, ` +
                `${sum(m.wholeVisit, 'sent')} sent, in ${m.wholeVisit.length} requests`);
    console.log(`site ${k + 1}: navigation to the first frame, median of ${m.cold.length}: first visit ${median(m.cold).toFixed(0)} ms, ` +
                `second visit ${median(m.warm).toFixed(0)} ms; at 1.6 Mbit/s, 40 ms round trip: ` +
                m.slow.map(ms => (ms / 1000).toFixed(2) + ' s').join(', '));
  }
}

async function main() {
  const measured = [];
  for (const site of sites)
    measured.push({site, ...(await serve(site)), firstVisit: null, wholeVisit: null, cold: [], warm: [], slow: []});
  const browser = await launchChromium();
  for (let i = 0; i < runs; i++)
    for (const m of measured) await measure(browser, m, i);
  await browser.close();
  for (const m of measured) m.server.close();
  report(measured);
}

main().catch(e => {
  console.error(e);
  process.exit(1);
});
