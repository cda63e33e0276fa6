// What the page's tests and its benchmark share: a static server on
// 127.0.0.1 for the site, and Debian's Chromium, headless, driven by
// playwright-core.
import {createRequire} from 'node:module';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const require = createRequire(path.join(here, '../../web/package.json'));
const {chromium} = require('playwright-core');

// Serves the files of `site` on a free port of 127.0.0.1; `log` gets the
// path of every request.
export function startServer(site, log) {
  const types = {'.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm'};
  const server = http.createServer((req, res) => {
    log.push(req.url);
    const url = new URL(req.url, 'http://127.0.0.1');
    const name = url.pathname === '/' ? 'index.html' : decodeURIComponent(url.pathname.slice(1));
    const file = path.join(site, name);
    if (name.includes('..') || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
    res.end(fs.readFileSync(file));
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => resolve(server));
  });
}

function findChromium() {
  if (process.env.ZAN_CHROMIUM) return process.env.ZAN_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir, name);
      if (fs.existsSync(p)) return p;
    }
  }
  throw new Error('no chromium on PATH (scripts/install-deps.sh installs it; ZAN_CHROMIUM names another)');
}

// Chromium, headless, with a fresh profile of its own.  The sandbox stays
// on, as a user has it; Chromium will not start as root with it, so only
// then is it turned off.  A browser that does not start throws, the reason
// in the message.
export async function startBrowser(timeout) {
  const root = typeof process.getuid === 'function' && process.getuid() === 0;
  const executablePath = findChromium();
  try {
    return await chromium.launch({
      executablePath,
      headless: true,
      chromiumSandbox: !root,
      timeout,
      args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
        '--disable-component-update', '--disable-sync'],
    });
  } catch (e) {
    throw new Error(`${executablePath} did not start: ${e.message}`);
  }
}

// A fresh context whose every request goes into `requested`; any request
// for another host than 127.0.0.1 is also refused.
export async function newContext(browser, requested) {
  const context = await browser.newContext({acceptDownloads: true});
  context.on('request', (r) => requested.push(r.url()));
  await context.route('**/*', (route) => {
    const url = new URL(route.request().url());
    if (/^(http|https|ws|wss):$/.test(url.protocol) && url.hostname !== '127.0.0.1') route.abort();
    else route.continue();
  });
  return context;
}
