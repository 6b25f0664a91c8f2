// Measures the page's start in headless Chromium, served as a plain static
// server serves it (with a modification date): the bytes a first visit
// downloads up to the first frame and in all, and the time from the start of the
// navigation to the first frame of the game on the canvas: on a fast local
// network, at 1.6 Mbit/s, and on a second visit (the offline copy). Prints
// figures; asserts nothing.
//
//   node tools/web/first_frame.js [SITE] [RUNS]     (defaults: build-web/site, 5)
//
// Needs chromium on PATH and `npm ci` in tests/web (for playwright-core).
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const root = path.resolve(__dirname, '../..');
const { chromium } = require(path.join(root, 'tests/web/node_modules/playwright-core'));

const site = path.resolve(process.argv[2] || path.join(root, 'build-web/site'));
const runs = Number(process.argv[3] || 5);
const TYPES = {'.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
               '.png': 'image/png', '.webmanifest': 'application/manifest+json'};

function serve() {
  const served = [];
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
        served.push({name, bytes: 0});
        res.writeHead(304).end();
        return;
      }
      served.push({name, bytes: bytes.length});
      res.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                          'Last-Modified': modified});
      res.end(bytes);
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

async function main() {
  const {server, served, url} = await serve();
  const browser = await chromium.launch({executablePath: process.env.NEMOTAS_CHROMIUM || '/usr/bin/chromium', headless: true,
                                        args: ['--mute-audio']});
  const at = `${url}?clock=2026-12-20T10:00:00`;
  const cold = [], slow = [], warm = [];
  let firstVisit = null, wholeVisit = null;
  for (let i = 0; i < runs; i++) {
    const context = await browser.newContext();
    await context.addInitScript(FIRST_FRAME);
    served.length = 0;
    const first = await firstFrame(context, at, false, true);
    cold.push(first.ms);
    if (firstVisit === null) firstVisit = served.slice();
    // The second visit, once the offline copy is there (where the page makes one).
    await new Promise(done => setTimeout(done, 4000));
    if (wholeVisit === null) wholeVisit = served.slice();
    await first.page.close();
    warm.push(await firstFrame(context, at, false));
    await context.close();
    if (i < 2) {
      const throttled = await browser.newContext();
      await throttled.addInitScript(FIRST_FRAME);
      slow.push(await firstFrame(throttled, at, true));
      await throttled.close();
    }
  }
  await browser.close();
  server.close();
  const sum = list => list.reduce((n, f) => n + f.bytes, 0);
  console.log(`site: ${site}`);
  console.log(`downloaded up to the first frame: ${sum(firstVisit)} bytes in ${firstVisit.length} files (${
    firstVisit.map(f => `${f.name.slice(1)} ${f.bytes}`).join(', ')})`);
  console.log(`the whole first visit, with the offline copy: ${sum(wholeVisit)} bytes in ${wholeVisit.length} requests`);
  console.log(`navigation to the first frame, median of ${runs}: first visit ${median(cold).toFixed(0)} ms, ` +
              `second visit ${median(warm).toFixed(0)} ms`);
  console.log(`first visit at 1.6 Mbit/s, 40 ms round trip: ${slow.map(ms => (ms / 1000).toFixed(2) + ' s').join(', ')}`);
}

main().catch(e => {
  console.error(e);
  process.exit(1);
});
