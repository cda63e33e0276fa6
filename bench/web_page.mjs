// make bench, the page: measured in headless Chromium from a server on
// 127.0.0.1.  Prints its progress, then one line for each figure:
//   row<TAB>FIGURE<TAB>MEASURED<TAB>TARGET<TAB>MET (1, 0 or -)
//
//   node bench/web_page.mjs SITE_DIR NATIVE_BUILD_DIR ROUNDS
import {execFileSync, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {newContext, require, startBrowser, startServer} from '../tests/web/browser.mjs';

const fflate = require('fflate');
const SITE = path.resolve(process.argv[2]);
const NATIVE = path.resolve(process.argv[3]);
const ROUNDS = Math.max(1, Number(process.argv[4]) || 7);
const DEADLINE = 120000;

const median = (values) => {
  const v = [...values].sort((a, b) => a - b);
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
};
const row = (figure, measured, target, met) => console.log(['row', figure, measured, target, met].join('\t'));

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zan-page-bench-'));
try {
  // The site's size: every file, uncompressed.
  let siteBytes = 0;
  for (const f of fs.readdirSync(SITE)) siteBytes += fs.statSync(path.join(SITE, f)).size;

  // The 1.00 sample adventure, as a zip for the page and as files for zanupd.
  const sample = path.join(work, 'sample');
  execFileSync(path.join(NATIVE, 'zansample'), ['adventure', sample, '--format', '100', '--quiet']);
  const entries = {};
  for (const f of fs.readdirSync(sample)) entries[f] = new Uint8Array(fs.readFileSync(path.join(sample, f)));
  const zip = path.join(work, 'sample.zip');
  fs.writeFileSync(zip, fflate.zipSync(entries));

  // The native upgrade of the same files, process start included.
  const nativeMs = [];
  for (let i = 0; i < ROUNDS; ++i) {
    const copy = path.join(work, 'native-' + i);
    fs.cpSync(sample, copy, {recursive: true});
    const started = process.hrtime.bigint();
    const r = spawnSync(path.join(NATIVE, 'zanupd'), ['!'], {cwd: copy, stdio: 'ignore'});
    nativeMs.push(Number(process.hrtime.bigint() - started) / 1e6);
    if (r.status !== 0) throw new Error('native zanupd ! failed');
  }

  const log = [];
  const server = await startServer(SITE, log);
  const origin = `http://127.0.0.1:${server.address().port}/`;
  const browser = await startBrowser(DEADLINE);
  const readyMs = [];
  const compileMs = [];
  const upgradeMs = [];
  for (let i = 0; i < ROUNDS; ++i) {
    // A fresh context each round: nothing cached, no service worker yet.
    const context = await newContext(browser, []);
    const page = await context.newPage();
    await page.goto(origin);
    await page.waitForSelector('body[data-ready="yes"]', {timeout: DEADLINE});
    readyMs.push(Number(await page.getAttribute('body', 'data-ready-ms')));
    compileMs.push(Number(await page.getAttribute('body', 'data-compile-ms')));
    await page.setInputFiles('#zip-input', zip);
    await page.waitForSelector('body[data-jobs="1"]', {timeout: DEADLINE});
    await Promise.all([page.waitForEvent('download', {timeout: DEADLINE}), page.click('#upgrade')]);
    await page.waitForSelector('body[data-jobs="2"]', {timeout: DEADLINE});
    upgradeMs.push(Number(await page.getAttribute('body', 'data-upgrade-ms')));
    console.log(`round ${i + 1}: page ready ${readyMs[i].toFixed(0)} ms (WebAssembly compiled in` +
      ` ${compileMs[i].toFixed(0)} ms), upgrade ${upgradeMs[i].toFixed(1)} ms, native zanupd !` +
      ` ${nativeMs[i].toFixed(1)} ms`);
    await context.close();
  }
  await browser.close();
  server.close();

  const ready = median(readyMs);
  const upgrade = median(upgradeMs);
  const nativeUpgrade = median(nativeMs);
  row('page: ready (WebAssembly compiled, controls usable)', `${(ready / 1000).toFixed(3)} s` +
    ` (compile ${(median(compileMs) / 1000).toFixed(3)} s)`, '<= 1 s', ready <= 1000 ? 1 : 0);
  row('page: 1.00 sample adventure upgraded, zip in hand', `${(upgrade / 1000).toFixed(3)} s`, '< 0.2 s',
    upgrade < 200 ? 1 : 0);
  row('  native zanupd ! on the same files (process start too)', `${(nativeUpgrade / 1000).toFixed(3)} s` +
    ` (page ${(upgrade / nativeUpgrade).toFixed(1)}x)`, '(beside)', '-');
  row('page: the site, uncompressed', `${siteBytes} bytes (${(siteBytes / 1048576).toFixed(2)} MiB)`,
    '<= 1 MiB', siteBytes <= 1048576 ? 1 : 0);
} finally {
  fs.rmSync(work, {recursive: true, force: true});
}
