// The measuring scripts' static server of a built site, on a free port of
// 127.0.0.1, and the browser they measure in.
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');

const root = path.resolve(__dirname, '../..');
const TYPES = {'.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm'};

// Serves the files of `site`; resolves to the server, whose `url` is its address.
async function serveSite(site) {
  const server = http.createServer((req, res) => {
    const name = new URL(req.url, 'http://127.0.0.1').pathname.replace(/\/$/, '/index.html');
    const file = path.join(site, path.normalize(name));
    fs.readFile(file, (error, bytes) => {
      if (error || !file.startsWith(site)) return res.writeHead(404).end();
      res.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream'}).end(bytes);
    });
  });
  await new Promise(done => server.listen(0, '127.0.0.1', done));
  server.url = `http://127.0.0.1:${server.address().port}/`;
  return server;
}

// Headless Chromium (NEMOTAS_CHROMIUM, or chromium on PATH), through the browser tests' playwright-core.
function launchChromium() {
  const { chromium } = require(path.join(root, 'tests/web/node_modules/playwright-core'));
  const executablePath = process.env.NEMOTAS_CHROMIUM ||
    require('node:child_process').execSync('command -v chromium', {encoding: 'utf8'}).trim();
  return chromium.launch({executablePath, args: ['--mute-audio']});
}

// The site folder, when it holds a built page; else a message saying how to build one.
function builtSite(site) {
  if (!fs.existsSync(path.join(site, 'nemotas.wasm'))) throw new Error(`no built page in ${site} (tools/web/build.sh)`);
  return site;
}

// The sites named among the words (build-web/site when none is), each a built
// page, and the first number among them, else `count`.
function sitesAndCount(words, count) {
  const numbers = words.filter(a => /^\d+$/.test(a));
  const sites = words.filter(a => !/^\d+$/.test(a)).map(s => path.resolve(s));
  if (!sites.length) sites.push(path.join(root, 'build-web/site'));
  return {sites: sites.map(builtSite), count: Number(numbers[0] || count)};
}

module.exports = {root, serveSite, launchChromium, builtSite, sitesAndCount};
