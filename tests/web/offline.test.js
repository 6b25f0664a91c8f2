// The site kept by its service worker: after one visit the game starts with
// the network off; a new build served is taken up.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const w = require('./support');

const s = w.session();

// Until the service worker controls the page and has kept the whole site.
async function kept(page) {
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, {timeout: 30000});
  await page.evaluate(() => navigator.serviceWorker.ready);
}

test('after one visit the game starts with the network off', async () => {
  const dir = w.scratch();
  assert.equal(w.runHeadless(dir, 'screen:start.png text:start.txt\n'), 0);
  const server = await w.startServer();
  const url = `${server.url}?clock=${w.CLOCK}`;
  const page = await w.openPage(s.browser, url);
  await w.settle(page, 0);
  await kept(page);
  // No server, and the browser offline too.
  await server.close();
  await page.context().setOffline(true);
  await page.reload();
  await w.settle(page, 0);
  await w.assertScreen(page, dir, 'start.png', 'start.txt');
  // A new tab, with another data set in its address.
  const tab = await w.openTab(page.context(), `${url}&set=c`);
  await w.settle(tab, 0);
  assert.match(await tab.textContent('#status'), /data set C/);
  await w.type(tab, ['Space']);
  assert.deepEqual(tab.errors, []);
  await w.closePage(page);
});

test('a new build served is taken up: at once kept, started by the next reload', async () => {
  const site = fs.mkdtempSync(path.join(os.tmpdir(), 'nemotas-site-'));
  fs.cpSync(process.env.NEMOTAS_SITE, site, {recursive: true});
  const server = await w.startServer(site);
  try {
    const page = await w.openPage(s.browser, `${server.url}?clock=${w.CLOCK}`);
    await w.settle(page, 0);
    await kept(page);
    await page.reload();
    await w.settle(page, 0);
    assert.equal(await page.isVisible('#update'), false, 'the same build: nothing new');
    // The next build: another page, and so another service worker.
    const index = path.join(site, 'index.html'), worker = path.join(site, 'sw.js');
    fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<h1>nemotas', '<h1>nemotas, built anew'));
    fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(/const VERSION = '([0-9a-f]+)'/, "const VERSION = '$1-new'"));
    await page.reload();
    await w.settle(page, 0);
    await page.waitForSelector('#update:not([hidden])', {timeout: 30000});
    await page.reload();
    await w.settle(page, 0);
    assert.match(await page.textContent('h1'), /built anew/);
    // And that build is the one kept for offline play.
    await server.close();
    await page.context().setOffline(true);
    await page.reload();
    await w.settle(page, 0);
    assert.match(await page.textContent('h1'), /built anew/);
    await w.closePage(page);
  } finally {
    await server.close().catch(() => {});
    fs.rmSync(site, {recursive: true, force: true});
  }
});
