// What the browser tests share: a static server on 127.0.0.1 for the built
// page, headless Chromium, the game's status on the page, the canvas pixels,
// and runs of the headless runner to compare against.
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const { before, after } = require('node:test');
const { chromium } = require('playwright-core');

// Set by tests/web.cmake; for a run by hand, point them at a build.
const SITE = process.env.NEMOTAS_SITE;
const HEADLESS = process.env.NEMOTAS_HEADLESS;
const DATA = process.env.NEMOTAS_DATA_DIR;
const SOLVE = process.env.NEMOTAS_SOLVE;
for (const [name, value] of [['NEMOTAS_SITE', SITE], ['NEMOTAS_HEADLESS', HEADLESS], ['NEMOTAS_DATA_DIR', DATA],
                             ['NEMOTAS_SOLVE', SOLVE]])
  if (!value) throw new Error(`${name} is not set (tests/web.cmake sets it)`);

const CLOCK = '2026-12-20T10:00:00';
const WAIT_MS = 30000;   // the longest wait for the page, far beyond any normal run

// Nothing of a run may outlive it: the whole file gives up after ten minutes.
setTimeout(() => {
  console.error('web tests: gave up after 10 minutes');
  process.exit(1);
}, 10 * 60 * 1000).unref();

const TYPES = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
               '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
               '.webmanifest': 'application/manifest+json'};

// Serves the site folder (or another) on 127.0.0.1 at a free port.
function startServer(folder = SITE) {
  const root = path.resolve(folder);
  const server = http.createServer((req, res) => {
    let name = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, bytes) => {
      if (error) {
        res.writeHead(404).end();
        return;
      }
      res.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                          'Cache-Control': 'no-store'});
      res.end(bytes);
    });
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      resolve({url: `http://127.0.0.1:${server.address().port}/`,
               close: () => new Promise(done => { server.closeAllConnections(); server.close(done); })});
    });
  });
}

function findChromium() {
  if (process.env.NEMOTAS_CHROMIUM) return process.env.NEMOTAS_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter))
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(dir, name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch (e) { /* not here */ }
    }
  throw new Error('chromium is not on PATH');
}

function launch() {
  return chromium.launch({executablePath: findChromium(), headless: true, args: ['--mute-audio']});
}

// A page in a context of its own: its own IndexedDB, so every test starts
// with no scores. Errors of the page fail the test that sees them.
async function openPage(browser, url, viewport = {width: 1400, height: 1000}, options = {}) {
  const context = await browser.newContext({viewport, deviceScaleFactor: 1, ...options});
  return openTab(context, url);
}

// The browsers of their own that pages were opened in: closed with the session, also after a failure.
const ownBrowsers = [];

// A page in a browser of its own whose settings block cookies and site data,
// as a player may set them: the page gets neither Web Locks nor IndexedDB
// nor localStorage. Its profile is a scratch directory that holds the
// setting; closePage closes that browser.
async function openBlockedPage(url, viewport, options = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'nemotas-web-blocked-'));
  scratchDirs.push(profile);
  fs.mkdirSync(path.join(profile, 'Default'));
  fs.writeFileSync(path.join(profile, 'Default', 'Preferences'),
                   JSON.stringify({profile: {default_content_setting_values: {cookies: 2}}}));
  const context = await chromium.launchPersistentContext(profile, {executablePath: findChromium(), headless: true,
    args: ['--mute-audio'], viewport, deviceScaleFactor: 1, ...options});
  ownBrowsers.push(context);
  const page = context.pages()[0] || await context.newPage();
  page.errors = [];
  page.on('pageerror', e => page.errors.push(e.message));
  await page.goto(url);
  return page;
}

// Another page in the same context: a second tab of the same browser.
async function openTab(context, url) {
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', e => page.errors.push(e.message));
  await page.goto(url);
  return page;
}

// Holds the program's download back in every page of the context until the
// returned function is called; the page knows the whole length from the start.
async function holdProgram(context) {
  let release;
  const held = new Promise(done => { release = done; });
  await context.route('**/nemotas.wasm', async route => {
    const response = await route.fetch();
    const body = await response.body();
    await held;
    await route.fulfill({response, body, headers: {...response.headers(), 'content-length': String(body.length)}});
  });
  return release;
}

function status(page) {
  return page.evaluate(() => window.nemotas && Object.assign({}, window.nemotas.status));
}

// Waits until the game has taken `keys` keys, waits for the next one and the
// canvas shows the screen as it is.
async function settle(page, keys) {
  await page.waitForFunction(k => {
    const s = window.nemotas && window.nemotas.status;
    return s && s.keys === k && s.waiting && s.current;
  }, keys, {timeout: WAIT_MS, polling: 20});
}

// Waits until the game waits for a key with none pending (every key the page
// has handed it taken) and the canvas shows the screen, or until it has
// ended; its status then.
async function quiet(page) {
  await page.waitForFunction(() => {
    const s = window.nemotas && window.nemotas.status;
    return s && ((s.waiting && s.current) || s.ended !== null);
  }, null, {timeout: WAIT_MS, polling: 20});
  return status(page);
}

// After presses that must give the game no more keys: once every key handed
// to it is taken, it has taken `keys` in all and plays on. (The key that was
// to come must have been seen taken before, with settle.)
async function assertKeysTaken(page, keys, message) {
  const s = await quiet(page);
  assert.equal(s.ended, null, `${message}: the game ended`);
  assert.equal(s.keys, keys, message);
}

// Resolves after a timer of the page of `ms`: every timer the page set
// before it, as long or shorter, has fired by then, however slow the page.
function pageTimeout(page, ms) {
  return page.evaluate(wait => new Promise(done => setTimeout(done, wait)), ms);
}

// Waits until the canvas holds one pixel for each device pixel its box
// covers (at least 640 x 400): the page's layout has reached it.
async function laidOut(page) {
  await page.waitForFunction(() => {
    const c = document.getElementById('screen'), r = c.getBoundingClientRect(), dpr = window.devicePixelRatio || 1;
    const width = Math.max(640, Math.round(r.right * dpr) - Math.round(r.left * dpr));
    const height = Math.max(400, Math.round(r.bottom * dpr) - Math.round(r.top * dpr));
    return Math.abs(c.width - width) <= 1 && Math.abs(c.height - height) <= 1;
  }, null, {timeout: WAIT_MS, polling: 20});
}

// The canvas once `ms` have passed since `since` (a Date.now()) and it holds
// still between two captures: the picture after a worker's answers that
// come within that time; null when it never holds still in WAIT_MS.
async function settledCanvas(page, since, ms) {
  let previous = null;
  return canvasUntil(page, canvas => {
    const still = previous !== null && canvas.rgb.equals(previous.rgb) && Date.now() - since >= ms;
    previous = canvas;
    return still;
  });
}

// Captures the canvas until `done(canvas)` says so; the canvas then, or null
// after WAIT_MS.
async function canvasUntil(page, done) {
  const deadline = Date.now() + WAIT_MS;
  do {
    const canvas = await canvasPicture(page);
    if (done(canvas)) return canvas;
    await new Promise(resolve => setTimeout(resolve, 50));
  } while (Date.now() < deadline);
  return null;
}

async function waitForEnd(page) {
  await page.waitForFunction(() => window.nemotas && window.nemotas.status.ended !== null, null,
                             {timeout: WAIT_MS, polling: 20});
  return (await status(page)).ended;
}

// Presses keys one at a time, each when the game waits for it, as the
// headless runner hands its script's keys to the game.
async function type(page, keys) {
  let taken = (await status(page)).keys;
  for (const key of keys) {
    await page.keyboard.press(key);
    taken += 1;
    await settle(page, taken);
  }
}

// The canvas as it holds the picture: W x H RGB, 3 bytes a pixel (through a
// lossless PNG of it). The canvas holds one pixel for each device pixel it covers.
async function canvasPicture(page) {
  const url = await page.evaluate(() => document.getElementById('screen').toDataURL('image/png'));
  return pngRgb(Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));
}

// Device pixel x of a W wide picture shows game column floor(x * 640 / W),
// and so for rows: the game's picture enlarged by nearest neighbours.
function enlarge(rgb, width, height) {
  const out = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; y++) {
    const sy = Math.floor(y * 400 / height);
    for (let x = 0; x < width; x++) {
      const from = (sy * 640 + Math.floor(x * 640 / width)) * 3, to = (y * width + x) * 3;
      out[to] = rgb[from];
      out[to + 1] = rgb[from + 1];
      out[to + 2] = rgb[from + 2];
    }
  }
  return out;
}

// The desktop's sharp fill (platform/view.cpp), the reference of what the
// page shows where no whole scale fills the room well: along each axis every
// game pixel a block of floor(target / 640 or 400) device pixels of its
// colour, and the pixels left over spread evenly over the boundaries, each a
// half-and-half blend of its two neighbours; scaled across first, then down.
function sharpAxis(source, target) {
  const index = [], next = [];
  const whole = Math.floor(target / source), extra = target - whole * source;
  let given = 0;
  for (let k = 0; k < source; k++) {
    for (let j = 0; j < whole; j++) {
      index.push(k);
      next.push(0);
    }
    if (k + 1 < source && extra > 0 && Math.floor((k + 1) * extra / (source - 1)) > given) {
      given += 1;
      index.push(k);
      next.push(128);
    }
  }
  return {index, next};
}
const mix = (a, b, ofB) => (ofB ? (a * (256 - ofB) + b * ofB + 128) >> 8 : a);
function sharpFill(rgb, width, height) {
  const xs = sharpAxis(640, width), ys = sharpAxis(400, height);
  const across = Buffer.alloc(width * 400 * 3);
  for (let y = 0; y < 400; y++)
    for (let x = 0; x < width; x++) {
      const a = (y * 640 + xs.index[x]) * 3, b = (y * 640 + Math.min(xs.index[x] + 1, 639)) * 3;
      for (let c = 0; c < 3; c++) across[(y * width + x) * 3 + c] = mix(rgb[a + c], rgb[b + c], xs.next[x]);
    }
  const out = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; y++) {
    const a = ys.index[y] * width * 3, b = Math.min(ys.index[y] + 1, 399) * width * 3;
    for (let i = 0; i < width * 3; i++) out[y * width * 3 + i] = mix(across[a + i], across[b + i], ys.next[y]);
  }
  return out;
}

// What the canvas holds for the game's 640 x 400 picture: the picture itself,
// by the sharp fill where the page says it fills (status.fill), else
// enlarged by nearest neighbours.
function onCanvas(rgb, width, height, fill) {
  if (width === 640 && height === 400) return rgb;
  return fill ? sharpFill(rgb, width, height) : enlarge(rgb, width, height);
}

function screenText(page) {
  return page.evaluate(() => window.nemotas.text());
}

// The RGB pixels of a PNG (a file or its bytes): 8-bit RGB or RGBA, not interlaced.
function pngRgb(file) {
  const bytes = Buffer.isBuffer(file) ? file : fs.readFileSync(file);
  let at = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || (body[9] !== 2 && body[9] !== 6) || body[12] !== 0)
        throw new Error('not an 8-bit RGB PNG');
      channels = body[9] === 2 ? 3 : 4;
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 3);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0, b = previous[i], c = i >= channels ? previous[i - channels] : 0;
      let p = 0;
      if (filter === 1) p = a;
      else if (filter === 2) p = b;
      else if (filter === 3) p = (a + b) >> 1;
      else if (filter === 4) {
        const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + p) & 0xFF;
    }
    for (let x = 0; x < width; x++)
      for (let k = 0; k < 3; k++) out[(y * width + x) * 3 + k] = line[x * channels + k];
    previous = line;
  }
  return {width, height, rgb: out};
}

// A scratch directory with the shipped data files, for the headless runner.
const scratchDirs = [];
function scratch() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'nemotas-web-'));
  scratchDirs.push(dir);
  for (const name of ['ZUBA.CHR', 'ZUBA.STG']) fs.copyFileSync(path.join(DATA, name), path.join(dir, name));
  return dir;
}

// Runs the headless runner in dir with this key script, the test clock,
// more options and the game's command line words; returns its exit status.
function runHeadless(dir, script, {options = [], words = []} = {}) {
  fs.writeFileSync(path.join(dir, 'keys.txt'), script);
  const run = spawnSync(HEADLESS, ['--keys', 'keys.txt', '--clock', CLOCK, ...options, '--', ...words],
                        {cwd: dir, stdio: ['ignore', 'ignore', 'pipe'], timeout: 60000});
  if (run.error) throw run.error;
  return run.status;
}

// An optimal clear of a shipped stage, found by the solver: the keys as the
// game logs them (its procedure file: ' ' Space, '\r' Return, H P M K the
// cursor keys), as a key script for the runner and as presses for the page,
// and the number of moves.
// The words and presses come from the key table, as platform/hosts/host_browser_keys.js
// carries it (between its key list marker lines).
const KEY_TABLE = (() => {
  const source = fs.readFileSync(path.join(__dirname, '..', '..', 'platform', 'hosts', 'host_browser_keys.js'), 'utf8');
  const begin = source.indexOf('keyTable: [', source.indexOf('// ---- BEGIN key list'));
  const end = source.indexOf('// ---- END key list');
  if (begin < 0 || end < begin) throw new Error('platform/hosts/host_browser_keys.js has no key table block');
  const list = source.slice(begin + 'keyTable: '.length, source.lastIndexOf(']', end) + 1);
  return require('node:vm').runInNewContext(`(${list})`);
})();
const SOLVER_KEYS = ['Space', 'Return', 'cursor up', 'cursor down', 'cursor right', 'cursor left'];
const TOKENS = {}, PRESSES = {}, MOVE_CODES = [];
for (const name of SOLVER_KEYS) {
  const row = KEY_TABLE.find(r => r.name === name);
  if (!row) throw new Error(`the key table has no row ${name}`);
  TOKENS[row.logged] = row.token;
  PRESSES[row.logged] = row.browser[0] === ' ' ? 'Space' : row.browser[0];   // playwright names the space bar
  if (name.startsWith('cursor ')) MOVE_CODES.push(row.logged);
}
const solutions = new Map();
function solution(stage) {
  if (solutions.has(stage)) return solutions.get(stage);
  const dir = scratch();
  const run = spawnSync(SOLVE, ['--write-procedures', dir, path.join(DATA, 'ZUBA.STG'), String(stage)],
                        {stdio: ['ignore', 'ignore', 'pipe'], timeout: 120000});
  if (run.error) throw run.error;
  if (run.status !== 0) throw new Error(`nemotas-solve: ${run.stderr}`);
  const keys = [...fs.readFileSync(path.join(dir, `ZUBA${String(stage).padStart(2, '0')}.TJN`), 'latin1')];
  for (const k of keys) if (!(k in TOKENS)) throw new Error(`stage ${stage}: unknown key ${JSON.stringify(k)}`);
  const s = {script: keys.map(k => TOKENS[k]).join(' '), presses: keys.map(k => PRESSES[k]),
             moves: keys.filter(k => MOVE_CODES.includes(k)).length};
  solutions.set(stage, s);
  return s;
}

// The text of a best score in the table, as "No. 1:　　　５:26-12-20" shows it.
function bestText(stage, moves) {
  const wide = [...String(moves)].map(d => String.fromCharCode(0xFF10 + Number(d))).join('');
  return `No.${String(stage).padStart(2)}:${'　'.repeat(4 - wide.length)}${wide}:26-12-20`;
}

// The first pixels that differ, for a message; '' when the pictures match.
function pixelDifference(actual, expected, width = 640) {
  if (actual.length !== expected.length) return `sizes differ: ${actual.length} and ${expected.length} bytes`;
  const lines = [];
  let count = 0;
  for (let i = 0; i < actual.length; i += 3) {
    if (actual[i] === expected[i] && actual[i + 1] === expected[i + 1] && actual[i + 2] === expected[i + 2]) continue;
    count += 1;
    if (lines.length < 5) {
      const hex = (b, j) => b.subarray(j, j + 3).toString('hex');
      lines.push(`(${(i / 3) % width}, ${Math.floor(i / 3 / width)}): ${hex(actual, i)} instead of ${hex(expected, i)}`);
    }
  }
  return count ? `${count} pixels differ, first ${lines.join('; ')}` : '';
}

// One server and one browser for the tests of a file; s.at(query) is the
// page's address with the test clock.
function session() {
  const s = {server: null, browser: null, at: (query = '') => `${s.server.url}?clock=${CLOCK}${query}`};
  before(async () => {
    s.server = await startServer();
    s.browser = await launch();
  });
  after(async () => {
    for (const context of ownBrowsers.splice(0)) await context.close().catch(() => {});
    if (s.browser) await s.browser.close();
    if (s.server) await s.server.close();
    for (const dir of scratchDirs.splice(0)) fs.rmSync(dir, {recursive: true, force: true});
  });
  return s;
}

// The canvas against the runner's PNG in dir, as the canvas shows it at its
// size, and the text screen against its text output when one is named.
async function assertScreen(page, dir, png, txt) {
  const expected = pngRgb(path.join(dir, png));
  assert.equal(`${expected.width}x${expected.height}`, '640x400');
  const canvas = await canvasPicture(page);
  assert.ok(canvas.width >= 640 && canvas.height >= 400, `the canvas is ${canvas.width}x${canvas.height}`);
  const want = onCanvas(expected.rgb, canvas.width, canvas.height, (await status(page)).fill);
  assert.equal(pixelDifference(canvas.rgb, want, canvas.width), '', `the canvas against ${png}`);
  if (txt) assert.equal(await screenText(page), fs.readFileSync(path.join(dir, txt), 'utf8'), `the text against ${txt}`);
}

async function closePage(page) {
  assert.deepEqual(page.errors, [], 'errors on the page');
  await page.context().close();
}

// Line n (1..25) of the text screen; the best of stage 1 is on line 15.
const row = (text, n) => text.split('\n')[n - 1];
const ROW_STAGE_1_BEST = 15;
const NO_BEST_1 = 'No. 1:１９９９:**-**-**';

module.exports = {CLOCK, DATA, WAIT_MS, ROW_STAGE_1_BEST, NO_BEST_1, session, startServer, openPage, openBlockedPage, openTab, closePage, holdProgram,
                  status, settle, quiet, assertKeysTaken, pageTimeout, laidOut, canvasUntil, settledCanvas, waitForEnd, type,
                  canvasPicture, enlarge, sharpFill, onCanvas, screenText, row, pngRgb, pixelDifference, assertScreen, scratch, runHeadless, solution,
                  bestText};
