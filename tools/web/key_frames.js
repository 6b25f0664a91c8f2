// Measures the game's pace in the page, in headless Chromium: the time from a
// key (a cursor key moving a piece, as the browser hands it to the page) to
// the first frame the game puts on the canvas after it, and the gaps between
// the game's frames while a move slides. Given several sites (a build of main
// beside yours), it measures them by turns and prints them side by side.
// Prints figures; asserts nothing.
//
//   node tools/web/key_frames.js [SITE...] [KEYS]     (defaults: build-web/site, 40)
//
// Needs chromium on PATH and `npm ci` in tests/web (for playwright-core).
'use strict';
const { serveSite, launchChromium, sitesAndCount } = require('./site_server');

const { sites, count: keys } = sitesAndCount(process.argv.slice(2), 40);

// Each key's time to the next frame, and the gaps between the frames that follow it.
const HOOK = `
  window.__frames = [];
  window.__keys = [];
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function() {
    window.__frames.push(performance.now());
    return put.apply(this, arguments);
  };
  window.addEventListener('keydown', e => window.__keys.push(e.timeStamp), true);`;

const stats = list => {
  const v = [...list].sort((a, b) => a - b);
  const at = q => v[Math.min(v.length - 1, Math.floor(q * v.length))];
  const mean = v.reduce((a, b) => a + b, 0) / (v.length || 1);
  return `mean ${mean.toFixed(1)} ms, median ${at(0.5).toFixed(1)}, 90 % ${at(0.9).toFixed(1)}, longest ${v[v.length - 1].toFixed(1)} (${v.length})`;
};

async function measure(browser, site, url) {
  const page = await browser.newPage({viewport: {width: 1400, height: 1000}});
  await page.addInitScript(HOOK);
  await page.goto(`${url}?clock=2000-01-01T00:00:00`);
  await page.waitForFunction(() => window.nemotas && window.nemotas.status.waiting, null, {timeout: 60000});
  await page.focus('#screen');
  const toFrame = [], gaps = [];
  for (let k = 0; k < keys; k++) {
    const before = await page.evaluate(() => ({keys: window.nemotas.status.keys, frames: window.__frames.length}));
    // Right and left by turns: the piece and its partner slide, or a refusal beeps.
    await page.keyboard.press(k % 2 ? 'ArrowLeft' : 'ArrowRight');
    await page.waitForFunction(n => window.nemotas.status.keys > n && window.nemotas.status.waiting, before.keys,
                               {timeout: 30000, polling: 5});
    await new Promise(done => setTimeout(done, 150));
    const got = await page.evaluate(n => ({key: window.__keys[window.__keys.length - 1], frames: window.__frames.slice(n)}),
                                    before.frames);
    if (!got.frames.length) continue;
    toFrame.push(got.frames[0] - got.key);
    for (let i = 1; i < got.frames.length; i++) gaps.push(got.frames[i] - got.frames[i - 1]);
  }
  await page.close();
  return {site, toFrame, gaps};
}

async function main() {
  const servers = [];
  for (const site of sites) servers.push(await serveSite(site));
  const browser = await launchChromium();
  try {
    for (const [k, site] of sites.entries()) {
      const m = await measure(browser, site, servers[k].url);
      console.log(`site ${k + 1}: ${site}`);
      console.log(`site ${k + 1}: key to its first frame: ${stats(m.toFrame)}`);
      console.log(`site ${k + 1}: between the frames of a move: ${stats(m.gaps)}`);
    }
  } finally {
    await browser.close();
    servers.forEach(s => s.close());
  }
}

main().catch(e => {
  console.error(e.message);
  process.exit(1);
});
