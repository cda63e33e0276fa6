// The page in a real browser: Debian's headless Chromium, driven by
// playwright-core, the site served from 127.0.0.1 by a server this test
// starts (and once opened straight from disk).  Every file the page hands
// out is compared with what the native programs make of the same input.
//
//   node tests/web/page_test.mjs SITE_DIR NATIVE_BUILD_DIR
//
// Environment: ZAN_CHROMIUM names the browser (default: chromium on PATH).
// Ends with the line "N passed, N failed"; exit status 1 when a case failed
// or the browser could not start.

import {execFileSync, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {pathToFileURL} from 'node:url';
import {newContext, require, startBrowser, startServer} from './browser.mjs';

const fflate = require('fflate');

const SITE = path.resolve(process.argv[2] || 'build-web/site');
const NATIVE = path.resolve(process.argv[3] || 'build');
const WORK = fs.mkdtempSync(path.join(os.tmpdir(), 'zan-page-test-'));
const DEADLINE = 120000; // a generous wait for any one event

const results = [];
async function test(name, body) {
  try {
    await body();
    results.push([name, true]);
    console.log('ok     ' + name);
  } catch (e) {
    results.push([name, false]);
    console.log('FAILED ' + name + '\n       ' + String(e && e.stack || e).split('\n').join('\n       '));
  }
}
function check(ok, what) {
  if (!ok) throw new Error(what);
}
function sameBytes(a, b) {
  return a.length === b.length && Buffer.compare(Buffer.from(a), Buffer.from(b)) === 0;
}

// ---- The native programs and their inputs -------------------------------------------

function native(program, args, cwd) {
  const r = spawnSync(path.join(NATIVE, program), args, {cwd});
  if (r.error) throw r.error;
  return {status: r.status, stdout: r.stdout, stderr: r.stderr};
}

function readDir(dir) {
  const out = new Map();
  for (const name of fs.readdirSync(dir).sort()) out.set(name, fs.readFileSync(path.join(dir, name)));
  return out;
}

function copyDir(from, to) {
  fs.mkdirSync(to, {recursive: true});
  for (const name of fs.readdirSync(from)) fs.copyFileSync(path.join(from, name), path.join(to, name));
}

// A zip of the files of `dir`, at its top or in the folder `folder`.
function zipDir(dir, zipPath, folder, rename) {
  const entries = {};
  for (const [name, bytes] of readDir(dir)) {
    entries[(folder ? folder + '/' : '') + (rename ? rename(name) : name)] = new Uint8Array(bytes);
  }
  fs.writeFileSync(zipPath, fflate.zipSync(entries, {level: 6}));
  return zipPath;
}

// What a terminal shows of bytes with "\r" and "\n" in them: the text the
// page's console panel must hold (ASCII only here).
function terminal(bytes) {
  const lines = [];
  let line = [];
  let column = 0;
  for (const b of bytes) {
    if (b === 10) {
      lines.push(line.join(''));
      line = [];
      column = 0;
    } else if (b === 13) {
      column = 0;
    } else {
      while (line.length < column) line.push(' ');
      line[column++] = String.fromCharCode(b);
    }
  }
  return lines.join('\n') + (lines.length ? '\n' : '') + line.join('');
}

// ---- The server and the browser ----------------------------------------------------------

const served = []; // every request the server got
const requested = []; // every request the browser made

// ---- The page ------------------------------------------------------------------------------

// The page counts the pieces of work its worker finished (an opening, an
// upgrade, a conversion) in body[data-jobs]; `jobs` is that count for each
// page, once it is done with what the test asked of it.
const jobs = new Map();
async function load(page, url) {
  await page.goto(url);
  await page.waitForSelector('body[data-ready="yes"]', {timeout: DEADLINE});
  jobs.set(page, 0);
}
async function workDone(page) {
  const n = jobs.get(page) + 1;
  jobs.set(page, n);
  await page.waitForSelector(`body[data-jobs="${n}"]`, {timeout: DEADLINE});
}

// Opens a zip (or, with `folder`, a folder) through the page's input and
// waits until the page has done with it.
async function openInPage(page, file, folder) {
  await page.setInputFiles(folder ? '#folder-input' : '#zip-input', file);
  await workDone(page);
}

async function consoleText(page, id) {
  return page.$eval(id, (el) => el.textContent);
}

async function upgradeInPage(page) {
  const [download] = await Promise.all([
    page.waitForEvent('download', {timeout: DEADLINE}),
    page.click('#upgrade'),
  ]);
  const file = path.join(WORK, 'download-' + Date.now() + '.zip');
  await download.saveAs(file);
  await workDone(page);
  return {name: download.suggestedFilename(), zip: fflate.unzipSync(fs.readFileSync(file))};
}

// The adventure of version `format`: opened, upgraded, and the download
// compared with the native upgrade of the same files.
async function upgradeCase(page, format, how) {
  const dir = path.join(WORK, `adv-${format}-${how}`);
  execFileSync(path.join(NATIVE, 'zansample'), ['adventure', dir, '--format', String(format), '--quiet']);
  const lower = how === 'lower-case names in a folder';
  const zip = zipDir(dir, dir + '.zip', lower ? 'Quest' : '', lower ? (n) => n.toLowerCase() : null);
  const before = readDir(dir);
  const input = path.join(WORK, `input-${format}-${how}`);
  fs.mkdirSync(input);
  for (const [name, bytes] of before) fs.writeFileSync(path.join(input, lower ? name.toLowerCase() : name), bytes);

  await openInPage(page, zip);
  const checkRun = native('zanupd', [], input);
  const shown = await consoleText(page, '#console');
  check(shown === terminal(checkRun.stdout), `the check's console shows ${JSON.stringify(shown)}, zanupd` +
    ` says ${JSON.stringify(terminal(checkRun.stdout))}`);
  const offered = await page.isVisible('#upgrade');
  if (format === 130) {
    check(!offered, 'Upgrade is offered for a current adventure');
    check(shown.includes('Game is already current!'), 'no "Game is already current!"');
    return;
  }
  check(offered, 'Upgrade is not offered');
  const {name, zip: got} = await upgradeInPage(page);
  const upgraded = native('zanupd', ['!'], input);
  check(upgraded.status === 0, 'native zanupd ! failed');
  const want = readDir(input);
  const folder = lower ? 'Quest' : path.basename(dir);
  check(name === folder + '-1.30.zip', 'the download is named ' + name);
  const gotNames = Object.keys(got).sort();
  const wantNames = [...want.keys()].map((n) => folder + '/' + n).sort();
  check(JSON.stringify(gotNames) === JSON.stringify(wantNames),
    `the download holds ${gotNames.join(' ')}, the native upgrade ${wantNames.join(' ')}`);
  for (const [n, bytes] of want) check(sameBytes(got[folder + '/' + n], bytes), `${n} differs from zanupd !'s`);
  const after = await consoleText(page, '#console');
  const expected = terminal(checkRun.stdout) + '\n' + terminal(upgraded.stdout);
  check(after === expected, `the upgrade's console shows ${JSON.stringify(after.slice(-300))}, expected` +
    ` ${JSON.stringify(expected.slice(-300))}`);
}

// The graphics of `mode`: zanview's summaries and sheets, and zanhdr's files.
async function graphicsCase(page, mode) {
  const dir = path.join(WORK, 'graphics-' + mode);
  execFileSync(path.join(NATIVE, 'zansample'), ['graphics', dir, '--mode', mode, '--quiet']);
  await openInPage(page, zipDir(dir, dir + '.zip', ''));
  for (const file of ['VQBLOCKS.' + mode, 'VQOBJECT.' + mode]) {
    const box = `article[id="graphic-${file}"]`;
    const summary = await page.$eval(box + ' pre', (el) => el.textContent);
    const view = native('zanview', [file], dir);
    check(summary === view.stdout.toString('latin1'), `${file}: the summary ${JSON.stringify(summary)}`);
    const sheet = path.join(WORK, `sheet-${file}.png`);
    check(native('zanview', ['-o', sheet, file], dir).status === 0, 'native zanview -o failed');
    await page.waitForSelector(box + ' img.sheet', {timeout: DEADLINE});
    const verdict = await page.$eval(box + ' img.sheet', async (img, wantBase64) => {
      await img.decode();
      const pixels = async (blob) => {
        const bitmap = await createImageBitmap(blob);
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const g = canvas.getContext('2d');
        g.drawImage(bitmap, 0, 0);
        return g.getImageData(0, 0, bitmap.width, bitmap.height);
      };
      const shown = await pixels(img);
      const raw = atob(wantBase64);
      const bytes = new Uint8Array(raw.length);
      for (let i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
      const want = await pixels(new Blob([bytes], {type: 'image/png'}));
      if (shown.width !== want.width || shown.height !== want.height) {
        return `the sheet is ${shown.width} x ${shown.height}, zanview's ${want.width} x ${want.height}`;
      }
      for (let i = 0; i < want.data.length; ++i) {
        if (shown.data[i] !== want.data[i]) return `pixel ${(i >> 2) % want.width}, ${Math.floor((i >> 2) / want.width)} differs`;
      }
      const style = getComputedStyle(img);
      if (style.imageRendering !== 'pixelated') return 'the sheet is drawn ' + style.imageRendering;
      const scale = img.getBoundingClientRect().width / want.width;
      if (scale < 1 || Math.abs(scale - Math.round(scale)) > 1e-6) return 'the sheet is scaled by ' + scale;
      return 'same';
    }, fs.readFileSync(sheet).toString('base64'));
    check(verdict === 'same', `${file}: ${verdict}`);
  }

  // The conversion: the drawing on the canvas, then the XX files.
  const converted = path.join(WORK, 'converted-' + mode);
  copyDir(dir, converted);
  const hdr = native('zanhdr', ['-' + mode], converted);
  check(hdr.status === 0, 'native zanhdr failed');
  await page.click(`button.convert[data-mode="${mode}"]`);
  await workDone(page);
  const drawn = await page.$eval('#screen', (c) => {
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let lit = 0;
    for (let i = 0; i < d.length; i += 4) if (d[i] | d[i + 1] | d[i + 2]) ++lit;
    return lit;
  });
  check(drawn > 0, 'nothing was drawn on the screen canvas');
  const links = await page.$$('#converted a.converted-file');
  check(links.length === 2, `${links.length} converted files offered`);
  for (const link of links) {
    const [download] = await Promise.all([page.waitForEvent('download', {timeout: DEADLINE}), link.click()]);
    const name = download.suggestedFilename();
    const file = path.join(WORK, 'got-' + mode + '-' + name);
    await download.saveAs(file);
    check(sameBytes(fs.readFileSync(file), fs.readFileSync(path.join(converted, name))),
      `${name} differs from zanhdr -${mode}'s`);
  }
}

async function expectProblem(page, zipPath, words) {
  await openInPage(page, zipPath);
  await page.waitForSelector('#problem:not([hidden])', {timeout: DEADLINE});
  const text = await page.$eval('#problem', (el) => el.textContent);
  for (const w of words) check(text.includes(w), `the message ${JSON.stringify(text)} lacks ${JSON.stringify(w)}`);
  check(!(await page.isVisible('#upgrade')), 'Upgrade is offered for bad input');
}

// ---- The cases -------------------------------------------------------------------------------

async function main() {
  for (const f of ['index.html', 'page.js', 'page.css', 'worker-main.js', 'sw.js']) {
    if (!fs.existsSync(path.join(SITE, f))) throw new Error(`${SITE}/${f} is missing: run make web first`);
  }
  const server = await startServer(SITE, served);
  const origin = `http://127.0.0.1:${server.address().port}`;
  let browser;
  try {
    browser = await startBrowser(DEADLINE);
  } catch (e) {
    server.close();
    throw e;
  }
  const context = await newContext(browser, requested);
  const page = await context.newPage();
  const pageErrors = [];
  page.on('pageerror', (e) => pageErrors.push(String(e)));
  // What the page would load or do against its Content-Security-Policy is
  // refused and said on the console: none of it may happen.
  const refused = [];
  page.on('console', (m) => {
    if (/Content.Security.Policy/i.test(m.text())) refused.push(m.text());
  });
  await load(page, origin + '/');

  await test('the page is ready, and says that nothing leaves the machine', async () => {
    const text = await page.textContent('body');
    check(text.includes('Nothing leaves your machine'), 'no word that nothing leaves the machine');
    check(await page.isEnabled('#zip-input') && await page.isEnabled('#folder-input'), 'the inputs are disabled');
  });

  for (const [format, how] of [[100, 'files at the top'], [110, 'lower-case names in a folder'],
    [120, 'files at the top'], [130, 'files at the top']]) {
    await test(`the ${(format / 100).toFixed(2)} adventure (${how}): check, upgrade and download as zanupd makes them`,
      () => upgradeCase(page, format, how));
  }

  for (const mode of ['VHI', 'VLO', 'ELO', 'MGA', 'CLO', 'CHI']) {
    await test(`${mode} graphics: zanview's summaries and sheets, zanhdr's files`, () => graphicsCase(page, mode));
  }

  const good = path.join(WORK, 'good');
  execFileSync(path.join(NATIVE, 'zansample'), ['adventure', good, '--format', '100', '--quiet']);
  const goodZip = zipDir(good, good + '.zip', '');
  // After each bad input the page takes a good adventure at once.
  const stillUsable = async () => {
    await openInPage(page, goodZip);
    check(await page.isVisible('#upgrade'), 'the page took no adventure after bad input');
    check(!(await page.isVisible('#problem')), 'the message of the bad input stays');
  };

  await test('a zip that holds no adventure', async () => {
    const dir = path.join(WORK, 'letters');
    fs.mkdirSync(dir);
    fs.writeFileSync(path.join(dir, 'README.TXT'), 'not an adventure\r\n');
    await expectProblem(page, zipDir(dir, dir + '.zip', ''), ['letters.zip', 'holds no adventure']);
    await stillUsable();
  });

  await test('a damaged zip: cut short, and with flipped bytes', async () => {
    const bytes = fs.readFileSync(goodZip);
    const cut = path.join(WORK, 'cut.zip');
    fs.writeFileSync(cut, bytes.subarray(0, bytes.length - 40));
    await expectProblem(page, cut, ['cut.zip', 'damaged']);
    const flipped = Buffer.from(bytes);
    for (let i = 200; i < 260; ++i) flipped[i] ^= 0x5a;
    const flippedPath = path.join(WORK, 'flipped.zip');
    fs.writeFileSync(flippedPath, flipped);
    await expectProblem(page, flippedPath, ['flipped.zip', 'damaged']);
    await stillUsable();
  });

  await test('an encrypted zip', async () => {
    // Bit 0 of the flags, in each local header and in the central directory.
    const bytes = Buffer.from(fs.readFileSync(goodZip));
    for (let i = 0; i + 4 <= bytes.length; ++i) {
      const sig = bytes.readUInt32LE(i);
      if (sig === 0x04034b50) bytes[i + 6] |= 1;
      if (sig === 0x02014b50) bytes[i + 8] |= 1;
    }
    const p = path.join(WORK, 'locked.zip');
    fs.writeFileSync(p, bytes);
    await expectProblem(page, p, ['locked.zip', 'encrypted']);
    await stillUsable();
  });

  await test('a zip bomb: 300 MiB of zeros in a zip of a few hundred kilobytes', async () => {
    const zeros = new Uint8Array(10 * 1024 * 1024);
    const entries = {'WORLD.IDX': fs.readFileSync(path.join(good, 'WORLD.IDX'))};
    for (let i = 0; i < 30; ++i) entries['WORLDO.' + String(i).padStart(3, '0')] = zeros;
    const p = path.join(WORK, 'bomb.zip');
    fs.writeFileSync(p, fflate.zipSync(entries, {level: 1}));
    check(fs.statSync(p).size < 1024 * 1024, 'the bomb is no bomb');
    await expectProblem(page, p, ['bomb.zip', 'more than 256 MiB']);
    await stillUsable();
  });

  await test('a file far larger than any adventure', async () => {
    const p = path.join(WORK, 'huge.zip');
    fs.closeSync(fs.openSync(p, 'w'));
    fs.truncateSync(p, 300 * 1024 * 1024);
    await expectProblem(page, p, ['huge.zip', 'far larger than any adventure']);
    await stillUsable();
  });

  await test('a folder with two names that differ only in case: zanupd\'s refusal', async () => {
    for (const [twin, original] of [['world.idx', 'WORLD.IDX'], ['text.dta', 'TEXT.DTA']]) {
      const dir = path.join(WORK, 'twins-' + twin);
      copyDir(good, dir);
      fs.copyFileSync(path.join(good, original), path.join(dir, twin));
      await openInPage(page, dir, true);
      const refusal = native('zanupd', ['!'], dir).stdout.toString('latin1');
      const line = refusal.split('\n').find((l) => l.includes('differ only in case'));
      check(line, 'native zanupd ! did not refuse');
      const shown = (await consoleText(page, '#console')) + (await consoleText(page, '#refusal'));
      check(shown.includes(line), `the page does not show ${JSON.stringify(line)}`);
      check(!(await page.isVisible('#upgrade')), 'Upgrade is offered where zanupd refuses');
    }
    await stillUsable();
  });

  await test('a .zip dropped on the page', async () => {
    const bytes = fs.readFileSync(goodZip).toString('base64');
    await page.evaluate((b64) => {
      const raw = atob(b64);
      const data = new Uint8Array(raw.length);
      for (let i = 0; i < raw.length; ++i) data[i] = raw.charCodeAt(i);
      const transfer = new DataTransfer();
      transfer.items.add(new File([data], 'dropped.zip', {type: 'application/zip'}));
      document.getElementById('drop').dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true}));
    }, bytes);
    await workDone(page);
    check((await page.textContent('#adventure-heading')) === 'Adventure dropped', 'the dropped zip was not opened');
    check(await page.isVisible('#upgrade'), 'no Upgrade for the dropped adventure');
  });

  await test('by keyboard alone: Tab reaches the inputs and Upgrade, which Enter starts', async () => {
    await page.evaluate(() => document.activeElement && document.activeElement.blur());
    const reached = [];
    for (let i = 0; i < 12 && !reached.includes('upgrade'); ++i) {
      await page.keyboard.press('Tab');
      reached.push(await page.evaluate(() => document.activeElement.id));
    }
    for (const id of ['zip-input', 'folder-input', 'upgrade']) {
      check(reached.includes(id), `Tab never reached #${id} (it went ${reached.join(' ')})`);
    }
    const [download] = await Promise.all([page.waitForEvent('download', {timeout: DEADLINE}),
      page.keyboard.press('Enter')]);
    await workDone(page);
    check(download.suggestedFilename() === 'dropped-1.30.zip', 'Enter on Upgrade gave ' + download.suggestedFilename());
  });

  await test('each control is labelled, and a narrow window needs no sideways scrolling', async () => {
    const unlabelled = await page.$$eval('button, input, select', (els) => els
      .filter((el) => !(el.labels && el.labels.length) && !el.getAttribute('aria-label') && !el.textContent.trim())
      .map((el) => el.id || el.outerHTML));
    check(!unlabelled.length, 'unlabelled: ' + unlabelled.join(', '));
    await page.setViewportSize({width: 360, height: 700});
    const wide = await page.evaluate(() => document.documentElement.scrollWidth);
    check(wide <= 360, `the page is ${wide} pixels wide in a 360-pixel window`);
    await page.setViewportSize({width: 1280, height: 720});
  });

  await test('served: with the network gone, the page opens again from its service worker and works', async () => {
    await page.waitForFunction(() => navigator.serviceWorker.controller ||
      navigator.serviceWorker.ready.then(() => true), null, {timeout: DEADLINE});
    await page.evaluate(() => navigator.serviceWorker.ready);
    await context.setOffline(true);
    server.closeAllConnections();
    const before = served.length;
    await load(page, origin + '/');
    await openInPage(page, goodZip);
    check(await page.isVisible('#upgrade'), 'the page did not work offline');
    check(served.length === before, 'the server was asked for ' + served.slice(before).join(' '));
    await context.setOffline(false);
  });

  await test('opened from disk (file://): check, upgrade and download', async () => {
    const diskContext = await newContext(browser, requested);
    const diskPage = await diskContext.newPage();
    diskPage.on('pageerror', (e) => pageErrors.push(String(e)));
    await load(diskPage, pathToFileURL(path.join(SITE, 'index.html')).href);
    await openInPage(diskPage, goodZip);
    const {zip} = await upgradeInPage(diskPage);
    const input = path.join(WORK, 'disk-native');
    copyDir(good, input);
    native('zanupd', ['!'], input);
    for (const [n, bytes] of readDir(input)) check(sameBytes(zip['good/' + n], bytes), `${n} differs`);
    await diskContext.close();
  });

  await test('no request left 127.0.0.1, and the page raised no error and broke no rule of its CSP', async () => {
    const away = requested.filter((u) => {
      const url = new URL(u);
      return !(url.protocol === 'blob:' || url.protocol === 'data:' || url.protocol === 'file:' ||
        (url.protocol === 'http:' && url.hostname === '127.0.0.1'));
    });
    check(requested.length > 0, 'no request was recorded at all');
    check(!away.length, 'requests elsewhere: ' + away.join(' '));
    check(!pageErrors.length, 'page errors: ' + pageErrors.join('; '));
    check(!refused.length, 'refused by the Content-Security-Policy: ' + refused.join('; '));
  });

  await browser.close();
  server.close();
}

main().then(() => {
  const failed = results.filter((r) => !r[1]).length;
  console.log(`${results.length - failed} passed, ${failed} failed`);
  fs.rmSync(WORK, {recursive: true, force: true});
  process.exit(failed ? 1 : 0);
}, (e) => {
  fs.rmSync(WORK, {recursive: true, force: true});
  console.log('FAILED ' + (e && e.message || e));
  const failed = results.filter((r) => !r[1]).length + 1;
  console.log(`${results.length - failed + 1} passed, ${failed} failed`);
  process.exit(1);
});
