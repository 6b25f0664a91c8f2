// Measures what the hint's worker costs the page, in headless Chromium:
// the bytes it adds to a first visit (its program and script, compressed as
// a server would send them), and the gaps between the page's animation frames
// while the worker works on hints of a random board, against the same time
// without; a key every 700 ms keeps the game drawing meanwhile. Prints
// figures; asserts nothing.
//
//   node tools/web/hint_frames.js [SITE] [SECONDS]     (defaults: build-web/site, 6)
//
// Needs chromium on PATH and `npm ci` in tests/web (for playwright-core).
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { root, serveSite, launchChromium } = require('./site_server');

const site = path.resolve(process.argv[2] || path.join(root, 'build-web/site'));
const seconds = Number(process.argv[3] || 6);

function quantiles(gaps) {
  const v = [...gaps].sort((a, b) => a - b);
  const at = q => v[Math.min(v.length - 1, Math.floor(q * v.length))];
  const mean = v.reduce((a, b) => a + b, 0) / (v.length || 1);
  return `${v.length} frames, mean ${mean.toFixed(1)} ms, median ${at(0.5).toFixed(1)}, ` +
         `99 % ${at(0.99).toFixed(1)}, longest ${v[v.length - 1].toFixed(1)} ms`;
}

async function main() {
  if (!fs.existsSync(path.join(site, 'nemotas-hint.wasm'))) throw new Error(`no built page in ${site} (tools/web/build.sh)`);
  let added = 0;
  for (const name of ['nemotas-hint.wasm', 'nemotas-hint.js', 'hint_worker.js']) {
    const bytes = fs.readFileSync(path.join(site, name));
    const gz = zlib.gzipSync(bytes, {level: 9}).length;
    added += gz;
    console.log(`${name}: ${bytes.length} bytes, ${gz} gzip`);
  }
  console.log(`the hint adds ${(added / 1024).toFixed(1)} KiB gzip to a first visit`);

  const server = await serveSite(site);
  const browser = await launchChromium();
  try {
    const page = await browser.newPage({viewport: {width: 1400, height: 1000}});
    await page.goto(`${server.url}?clock=2000-01-01T00:00:00`);
    await page.waitForFunction(() => window.nemotas && window.nemotas.status.waiting, null, {timeout: 30000});
    await page.focus('#screen');
    await page.keyboard.press('r');  // a random board: a hard hint
    await page.waitForFunction(() => window.nemotas.status.keys === 1 && window.nemotas.status.waiting, null,
                               {timeout: 30000});
    // The gaps between animation frames and between the game's presented
    // frames over a span, with or without hints asked for every 1.1 s.
    const span = async hints => page.evaluate(async ([ms, ask]) => {
      const frames = [];
      let last = performance.now(), running = true;
      const tick = now => {
        frames.push(now - last);
        last = now;
        if (running) requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
      const timer = ask ? setInterval(() => window.nemotas.press('F2', false), 1100) : null;
      if (ask) window.nemotas.press('F2', false);
      // A key every 700 ms: the game draws meanwhile (and each key takes the
      // hint away, so the worker starts afresh at the next).
      const keys = setInterval(() => window.nemotas.press(' ', false), 700);
      await new Promise(done => setTimeout(done, ms));
      running = false;
      clearInterval(keys);
      if (timer) clearInterval(timer);
      return frames.slice(1);
    }, [seconds * 1000, hints]);
    const without = await span(false);
    const withHints = await span(true);
    console.log(`the page's frames without hints: ${quantiles(without)}`);
    console.log(`the page's frames while the worker works: ${quantiles(withHints)}`);
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch(e => {
  console.error(e.message);
  process.exit(1);
});
