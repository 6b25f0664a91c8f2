// Measures how much CPU the game's page uses while the game idles at its key
// wait, in headless Chromium: the page's main thread (Chromium's own task
// time) and all of the browser's processes together (from /proc). Prints
// figures; asserts nothing. The idle pictures come with their sweeps of tones
// after 16, 22 and 28 s without a key.
//
//   node tools/web/idle_cpu.js [SITE] [SECONDS]     (defaults: build-web/site, 20)
//
// Needs chromium on PATH and `npm ci` in tests/web (for playwright-core).
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { root, serveSite, launchChromium, builtSite } = require('./site_server');

const site = path.resolve(process.argv[2] || path.join(root, 'build-web/site'));
const seconds = Number(process.argv[3] || 20);

// utime + stime of all descendants of a process, in clock ticks.
function descendantTicks(pid) {
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const parent = Number(fields[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push({pid: Number(entry), ticks: Number(fields[11]) + Number(fields[12])});
    } catch (e) { /* gone meanwhile */ }
  }
  let ticks = 0;
  const walk = p => (children.get(p) || []).forEach(c => { ticks += c.ticks; walk(c.pid); });
  walk(pid);
  return ticks;
}

async function main() {
  const server = await serveSite(builtSite(site));
  const browser = await launchChromium();
  try {
    const page = await browser.newPage();
    await page.goto(server.url);
    // One key, so the page's sound runs as it would for a player.
    await page.waitForFunction(() => window.nemotas && window.nemotas.status.waiting, null, {timeout: 30000});
    await page.keyboard.press('Space');
    await page.waitForFunction(() => window.nemotas.status.keys === 1 && window.nemotas.status.waiting, null,
                               {timeout: 30000});
    await new Promise(done => setTimeout(done, 3000));  // past the sound's rest

    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Performance.enable');
    const metrics = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics
      .map(m => [m.name, m.value]));
    const pid = process.pid;  // the browser runs as a child of this script
    const hz = 100;  // USER_HZ on Linux
    const before = await metrics(), ticksBefore = descendantTicks(pid), start = Date.now();
    await new Promise(done => setTimeout(done, seconds * 1000));
    const after = await metrics(), ticksAfter = descendantTicks(pid), elapsed = (Date.now() - start) / 1000;

    const percent = x => `${(100 * x / elapsed).toFixed(1)} %`;
    console.log(`idle for ${elapsed.toFixed(1)} s at the key wait, sound ${await page.evaluate(() => window.nemotas.audio())}`);
    console.log(`page main thread busy: ${percent(after.TaskDuration - before.TaskDuration)} of one core ` +
                `(script ${percent(after.ScriptDuration - before.ScriptDuration)})`);
    console.log(`all browser processes: ${percent((ticksAfter - ticksBefore) / hz)} of one core`);
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch(e => {
  console.error(e.message);
  process.exit(1);
});
