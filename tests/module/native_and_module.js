// The page's module against the native programs: the same input, the same
// bytes out.  Each case runs a native program (from the native build) in a
// fresh directory and the module's entry point on the same files in its own
// file system, then compares the exit status, standard output and error,
// and every file of the directory afterwards.
//   node native_and_module.js MODULE.js NATIVE_BUILD_DIR
'use strict';
const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const [modulePath, nativeBuild] = process.argv.slice(2);
const nativeDir = path.resolve(nativeBuild);
const createZanthar = require(path.resolve(modulePath));
process.setMaxListeners(0);  // each instance of the module listens for node's errors
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'zan-module-'));

function native(program, args, dir, env) {
  const run = childProcess.spawnSync(path.join(nativeDir, program), args, {
    cwd: dir, env: Object.assign({}, process.env, env || {}), stdio: ['ignore', 'pipe', 'pipe'],
  });
  assert.strictEqual(run.error, undefined, `${program}: ${run.error}`);
  return { status: run.status, stdout: run.stdout, stderr: run.stderr };
}

function sample(kind, args) {
  const dir = fs.mkdtempSync(path.join(scratch, 'sample-'));
  const made = native('zansample', [kind, dir, '--quiet'].concat(args), scratch);
  assert.strictEqual(made.status, 0, made.stderr.toString());
  return dir;
}

function filesOf(dir) {
  const files = {};
  for (const name of fs.readdirSync(dir).sort()) files[name] = fs.readFileSync(path.join(dir, name));
  return files;
}

function copyOf(dir) {
  const copy = fs.mkdtempSync(path.join(scratch, 'native-'));
  for (const name of fs.readdirSync(dir)) fs.copyFileSync(path.join(dir, name), path.join(copy, name));
  return copy;
}

// The module's run: a fresh instance, the files in /adventure, the call.
async function inModule(dir, call) {
  const out = [];
  const err = [];
  const frames = [];
  const zan = await createZanthar({
    onStdout: (bytes) => out.push(Buffer.from(bytes)),
    onStderr: (bytes) => err.push(Buffer.from(bytes)),
    onScreen: (rgba, width, height, mode) => frames.push({ rgba, width, height, mode }),
  });
  zan.FS.mkdir('/adventure');
  for (const [name, bytes] of Object.entries(filesOf(dir))) zan.FS.writeFile('/adventure/' + name, bytes);
  zan.FS.chdir('/adventure');
  const status = call(zan);
  const files = {};
  for (const name of zan.FS.readdir('/adventure').filter((n) => n !== '.' && n !== '..').sort()) {
    files[name] = Buffer.from(zan.FS.readFile('/adventure/' + name));
  }
  return { status, stdout: Buffer.concat(out), stderr: Buffer.concat(err), files, frames, zan };
}

function sameRun(what, nativeRun, nativeFiles, moduleRun) {
  assert.strictEqual(moduleRun.status, nativeRun.status, `${what}: exit status`);
  assert.ok(moduleRun.stdout.equals(nativeRun.stdout),
            `${what}: standard output\nnative:\n${nativeRun.stdout}\nmodule:\n${moduleRun.stdout}`);
  assert.ok(moduleRun.stderr.equals(nativeRun.stderr),
            `${what}: standard error\nnative:\n${nativeRun.stderr}\nmodule:\n${moduleRun.stderr}`);
  assert.deepStrictEqual(Object.keys(moduleRun.files), Object.keys(nativeFiles), `${what}: the files`);
  for (const name of Object.keys(nativeFiles)) {
    assert.ok(moduleRun.files[name].equals(nativeFiles[name]), `${what}: the bytes of ${name}`);
  }
}

// The pixels of a PNG file (8-bit RGB or RGBA, not interlaced), as
// { width, height, rgb } with 3 bytes a pixel.
function readPng(bytes) {
  const zlib = require('zlib');
  assert.ok(bytes.subarray(0, 8).equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])), 'a PNG file');
  let width = 0, height = 0, channels = 0;
  const data = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      assert.strictEqual(body[8], 8, '8 bits a channel');
      channels = { 2: 3, 6: 4 }[body[9]];
      assert.ok(channels, 'RGB or RGBA');
      assert.strictEqual(body[12], 0, 'not interlaced');
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    for (let i = 0; i < stride; i++) {
      const x = raw[y * (stride + 1) + 1 + i];
      const a = i >= channels ? pixels[y * stride + i - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + i] : 0;
      const c = i >= channels && y > 0 ? pixels[(y - 1) * stride + i - channels] : 0;
      const p = a + b - c;
      const paeth = Math.abs(p - a) <= Math.abs(p - b) && Math.abs(p - a) <= Math.abs(p - c) ? a
        : Math.abs(p - b) <= Math.abs(p - c) ? b : c;
      const predicted = [0, a, b, (a + b) >> 1, paeth][filter];
      pixels[y * stride + i] = (x + predicted) & 0xff;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; i++) pixels.copy(rgb, i * 3, i * channels, i * channels + 3);
  return { width, height, rgb };
}

const cases = [];
function test(name, body) { cases.push({ name, body }); }

// zanupd, without and with "!", on adventures of each format the kit had,
// and on one that is current.
for (const format of ['100', '110', '120', '130']) {
  for (const confirm of [0, 1]) {
    test(`zanupd${confirm ? ' !' : ''} on a ${format} adventure`, async () => {
      const input = sample('adventure', ['--format', format, '--worlds', '5', '--empty', '3', '--texts', '30']);
      const dir = copyOf(input);
      const nativeRun = native('zanupd', confirm ? ['!'] : [], dir);
      const moduleRun = await inModule(input, (zan) => zan.ccall('zan_web_zanupd', 'number', ['number'], [confirm]));
      sameRun(`zanupd ${format} ${confirm}`, nativeRun, filesOf(dir), moduleRun);
    });
  }
}

// zanupd's refusal of two names that differ only in case, and a damaged
// adventure (a world index cut short).
test('zanupd ! refuses two names differing only in case', async () => {
  const input = sample('adventure', ['--format', '110']);
  fs.copyFileSync(path.join(input, 'PLAYERS.DTA'), path.join(input, 'players.dta'));
  const dir = copyOf(input);
  const nativeRun = native('zanupd', ['!'], dir);
  const moduleRun = await inModule(input, (zan) => zan.ccall('zan_web_zanupd', 'number', ['number'], [1]));
  sameRun('zanupd case', nativeRun, filesOf(dir), moduleRun);
});
test('zanupd ! on a world index cut short', async () => {
  const input = sample('adventure', ['--format', '110']);
  const index = path.join(input, 'WORLD.IDX');
  fs.truncateSync(index, fs.statSync(index).size - 100);
  const dir = copyOf(input);
  const nativeRun = native('zanupd', ['!'], dir);
  const moduleRun = await inModule(input, (zan) => zan.ccall('zan_web_zanupd', 'number', ['number'], [1]));
  sameRun('zanupd damaged', nativeRun, filesOf(dir), moduleRun);
});

const MODES = ['VHI', 'VLO', 'ELO', 'MGA', 'CLO', 'CHI'];

// zanhdr in every mode, with the screen it draws on shown through the hook.
for (const mode of MODES) {
  test(`zanhdr -${mode}`, async () => {
    const input = sample('graphics', ['--mode', mode]);
    const dir = copyOf(input);
    const nativeRun = native('zanhdr', ['-' + mode], dir);
    const moduleRun = await inModule(input, (zan) => zan.ccall('zan_web_zanhdr', 'number', ['string', 'number'], ['-' + mode, 0]));
    sameRun(`zanhdr ${mode}`, nativeRun, filesOf(dir), moduleRun);
    // Frames of the monitor's picture: the mode's drawing, then the text
    // screen the display goes back to at the end.
    assert.ok(moduleRun.frames.length >= 2, `zanhdr ${mode}: ${moduleRun.frames.length} frames`);
    for (const frame of moduleRun.frames) {
      assert.strictEqual(frame.width, 640);
      assert.strictEqual(frame.height, 480);
      assert.strictEqual(frame.rgba.length, 640 * 480 * 4);
    }
    assert.strictEqual(moduleRun.frames[moduleRun.frames.length - 1].mode, 3, 'the last frame is the text screen');
    const drawn = moduleRun.frames.filter((f) => f.mode !== 3);
    assert.ok(drawn.length >= 1, 'a frame of the graphics mode');
    const last = drawn[drawn.length - 1].rgba;
    assert.ok(last.some((byte, i) => i % 4 !== 3 && byte !== 0), 'the drawing is not black');
    // The finished drawing is the native screenshot's screen on the 4:3
    // monitor: each of the 640 x 480 pixels that of the screen pixel at
    // (x * width / 640, y * height / 480), rounded down, alpha 255.
    const shotDir = copyOf(input);
    assert.strictEqual(native('zanhdr', ['-' + mode], shotDir, { ZANHDR_SCREENSHOT: 'shot.png' }).status, 0);
    const shot = readPng(fs.readFileSync(path.join(shotDir, 'shot.png')));
    for (let y = 0; y < 480; y++) {
      const sy = Math.floor(y * shot.height / 480);
      for (let x = 0; x < 640; x++) {
        const sx = Math.floor(x * shot.width / 640);
        const at = (y * 640 + x) * 4;
        const from = (sy * shot.width + sx) * 3;
        if (last[at] !== shot.rgb[from] || last[at + 1] !== shot.rgb[from + 1] || last[at + 2] !== shot.rgb[from + 2] ||
            last[at + 3] !== 255) {
          assert.fail(`zanhdr ${mode}: the frame's pixel (${x}, ${y}) is not the screenshot's (${sx}, ${sy})`);
        }
      }
    }
  });
}

// With a pace the drawing can be watched: frames come while it draws (not
// only the mode's empty screen and the finished drawing), the files alike.
test('zanhdr -VLO with a pace of 2 ms an image', async () => {
  const input = sample('graphics', ['--mode', 'VLO']);
  const dir = copyOf(input);
  const nativeRun = native('zanhdr', ['-VLO'], dir, { ZANHDR_PACE: '2' });
  const moduleRun = await inModule(input, (zan) => zan.ccall('zan_web_zanhdr', 'number', ['string', 'number'], ['-VLO', 2]));
  sameRun('zanhdr paced', nativeRun, filesOf(dir), moduleRun);
  const drawn = moduleRun.frames.filter((f) => f.mode === 0x13);
  assert.ok(drawn.length >= 4, `${drawn.length} frames of mode 13h while drawing`);
});

// zanhdr's usage text, for a wrong option.
test('zanhdr with a wrong option', async () => {
  const input = sample('graphics', ['--mode', 'VLO']);
  const dir = copyOf(input);
  const nativeRun = native('zanhdr', ['-XYZ'], dir);
  const moduleRun = await inModule(input, (zan) => zan.ccall('zan_web_zanhdr', 'number', ['string', 'number'], ['-XYZ', 0]));
  sameRun('zanhdr usage', nativeRun, filesOf(dir), moduleRun);
});

// zanview's summary and sheet of every file, before and after zanhdr, a
// file at a time in one instance; the font beside the program in both.
for (const mode of MODES) {
  test(`zanview of the ${mode} files`, async () => {
    const input = sample('graphics', ['--mode', mode]);
    assert.strictEqual(native('zanhdr', ['-' + mode], input).status, 0);
    const names = fs.readdirSync(input).sort();
    const dir = copyOf(input);
    const nativeRuns = names.map((name) => native('zanview', ['-o', 'sheet-' + name + '.png', name], dir));
    const moduleRun = await inModule(input, (zan) => {
      return names.map((name) => {
        return zan.ccall('zan_web_zanview', 'number', ['string', 'string'], [name, 'sheet-' + name + '.png']);
      });
    });
    assert.deepStrictEqual(moduleRun.status, nativeRuns.map((r) => r.status), 'exit statuses');
    const nativeOut = Buffer.concat(nativeRuns.map((r) => r.stdout));
    assert.ok(moduleRun.stdout.equals(nativeOut), `zanview ${mode}: standard output\n${nativeOut}\n${moduleRun.stdout}`);
    assert.ok(moduleRun.stderr.equals(Buffer.concat(nativeRuns.map((r) => r.stderr))), `zanview ${mode}: standard error`);
    const nativeFiles = filesOf(dir);
    assert.deepStrictEqual(Object.keys(moduleRun.files), Object.keys(nativeFiles));
    for (const name of Object.keys(nativeFiles)) assert.ok(moduleRun.files[name].equals(nativeFiles[name]), `the bytes of ${name}`);
  });
}

// zanview of a damaged file and of a missing one: the problems on standard
// error and status 1, as natively.
test('zanview of a damaged file and a missing one', async () => {
  const input = sample('graphics', ['--mode', 'CLO']);
  fs.appendFileSync(path.join(input, 'VQBLOCKS.CLO'), Buffer.from([1, 2, 3]));
  fs.writeFileSync(path.join(input, 'XXOBJECT.CLO'), Buffer.from([0x2e, 5]));
  const names = ['VQBLOCKS.CLO', 'XXOBJECT.CLO', 'VQOBJECT.VHI'];
  const dir = copyOf(input);
  const nativeRuns = names.map((name) => native('zanview', [name], dir));
  const moduleRun = await inModule(input, (zan) =>
    names.map((name) => zan.ccall('zan_web_zanview', 'number', ['string', 'string'], [name, null])));
  assert.deepStrictEqual(moduleRun.status, nativeRuns.map((r) => r.status));
  assert.ok(moduleRun.stdout.equals(Buffer.concat(nativeRuns.map((r) => r.stdout))), 'standard output');
  assert.ok(moduleRun.stderr.equals(Buffer.concat(nativeRuns.map((r) => r.stderr))),
            `standard error\n${Buffer.concat(nativeRuns.map((r) => r.stderr))}\n${moduleRun.stderr}`);
});

(async () => {
  let failed = 0;
  for (const { name, body } of cases) {
    try {
      await body();
      console.log(`ok      ${name}`);
    } catch (error) {
      failed++;
      console.log(`FAILED  ${name}\n${error.stack || error}`);
    }
  }
  fs.rmSync(scratch, { recursive: true, force: true });
  console.log(`${cases.length - failed} of ${cases.length} cases alike`);
  process.exitCode = failed ? 1 : 0;
})();
