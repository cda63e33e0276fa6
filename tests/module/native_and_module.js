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
  });
}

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
