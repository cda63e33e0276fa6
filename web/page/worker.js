// The page's Web Worker: unpacks what the user opened, runs the programs of
// the WebAssembly module on it, and packs what they wrote.
//
// build-site.sh puts this file, fflate's browser build, the module's
// zanthar.js (with the WebAssembly in it) and zip-reader.js into the body of
// one function, zanWorkerMain(), in a <script src> file; the page starts the
// worker from a Blob URL of that function's source, which works from file://
// as well as from a server.  `fflate`, `createZanthar` and `ZAN_WASM_BASE64`
// come from that function's other parts, and the zip reader's functions,
// `UserError`, `LIMIT`, `GRAPHICS`, `mib` and `concat` from zip-reader.js.
//
// Messages from the page:
//   {type: 'open', id, source: 'zip', file: File}
//   {type: 'open', id, source: 'folder', name, files: [{path, file: File}]}
//   {type: 'upgrade', id}
//   {type: 'convert', id, mode, paceMs}
// Messages to the page (each carries the id of the adventure it is about):
//   ready {compileMs}; busy {what}; idle; error {text}
//   console {stream, bytes}: a program's output, raw CP437 bytes
//   opened {name, files: [{path, size}], upgrade, graphics: [...]}
//   checked {status}; refusal {status, bytes}; sheet {file, status, summary, png}
//   upgraded {status, zip, zipName}; screen {rgba, width, height}
//   converted {mode, status, files: [{name, bytes}]}

'use strict';

const MODES = ['VHI', 'VLO', 'ELO', 'MGA', 'CLO', 'CHI'];
const FONT = /^VQFONTS\.7X5$/i;
const DIR = '/adventure';

// ---- The module ---------------------------------------------------------------

let wasmModule = null; // the compiled WebAssembly, instantiated afresh for each run
let current = null; // {id, name, files: Map(path -> Uint8Array), ...}

function post(message, transfer) {
  self.postMessage(message, transfer || []);
}

function decodeBase64(text) {
  const raw = atob(text);
  const bytes = new Uint8Array(raw.length);
  for (let i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
  return bytes;
}

async function compile() {
  const started = performance.now();
  if (!ZAN_WASM_BASE64) return 0; // the module carries its WebAssembly itself
  wasmModule = await WebAssembly.compile(decodeBase64(ZAN_WASM_BASE64));
  return performance.now() - started;
}

// Output is gathered and posted every 30 ms or so (and at the end of a run),
// so that a run printing a line per record does not flood the page.
function outputSink(id, stream, quiet) {
  let parts = [];
  let size = 0;
  let last = performance.now();
  const flush = () => {
    if (!size) return;
    const bytes = concat(parts, size);
    parts = [];
    size = 0;
    last = performance.now();
    post({type: 'console', id, stream, bytes}, [bytes.buffer]);
  };
  const write = (bytes) => {
    if (quiet) return;
    parts.push(bytes);
    size += bytes.length;
    if (performance.now() - last > 30) flush();
  };
  return {write, flush};
}

// One fresh instance of the module, as one process of a native program,
// with `files` (name -> bytes) written into its directory.
async function instance(files, hooks) {
  const zan = await new Promise((resolve, reject) => {
    const settings = {
      onStdout: hooks.stdout.write,
      onStderr: hooks.stderr.write,
      onScreen: hooks.screen || (() => {}),
    };
    if (wasmModule) {
      settings.instantiateWasm = (imports, done) => {
        WebAssembly.instantiate(wasmModule, imports).then((inst) => done(inst, wasmModule), reject);
        return {};
      };
    }
    createZanthar(settings).then(resolve, reject);
  });
  makeTree(zan.FS, DIR, files);
  zan.FS.chdir(DIR);
  return zan;
}

function makeTree(FS, root, files) {
  FS.mkdir(root);
  const made = new Set([root]);
  for (const [path, bytes] of files) {
    const parts = path.split('/');
    let dir = root;
    for (const p of parts.slice(0, -1)) {
      dir += '/' + p;
      if (!made.has(dir)) {
        FS.mkdir(dir);
        made.add(dir);
      }
    }
    FS.writeFile(root + '/' + path, bytes);
  }
}

// Every file under `root`, as path (relative) -> bytes.
function readTree(FS, root, into, prefix) {
  for (const name of FS.readdir(root)) {
    if (name === '.' || name === '..') continue;
    const full = root + '/' + name;
    const stat = FS.stat(full);
    if (FS.isDir(stat.mode)) readTree(FS, full, into, prefix + name + '/');
    else if (FS.isFile(stat.mode)) into.set(prefix + name, FS.readFile(full));
  }
  return into;
}

// Runs one program: `call(zan)` returns its exit status.
async function run(id, files, call, options) {
  const opts = options || {};
  const captured = [];
  let capturedSize = 0;
  const capture = (bytes) => {
    captured.push(bytes);
    capturedSize += bytes.length;
  };
  const quiet = opts.quiet || opts.capture;
  const captureSink = {write: capture, flush() {}};
  const stdout = opts.capture ? captureSink : outputSink(id, 'stdout', quiet);
  const stderr = opts.capture ? captureSink : outputSink(id, 'stderr', quiet);
  const zan = await instance(files, {stdout, stderr, screen: opts.screen});
  let status;
  try {
    status = call(zan);
  } catch (e) {
    // An emscripten exit() or abort() arrives as an exception.
    if (e && typeof e.status === 'number') status = e.status;
    else throw e;
  } finally {
    stdout.flush();
    stderr.flush();
  }
  return {status, zan, output: concat(captured, capturedSize)};
}

// ---- Opening ----------------------------------------------------------------------

async function open(message) {
  let name;
  let files = new Map();
  if (message.source === 'zip') {
    const file = message.file;
    if (file.size > LIMIT) {
      throw new UserError(`${file.name} is ${mib(file.size)}: far larger than any adventure` +
        ` (this page takes ${mib(LIMIT)} at most).`);
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    const inZip = unpackZip(bytes, file.name);
    // The resource forks macOS packs beside the files are no part of them.
    for (const p of [...inZip.keys()]) if (p.startsWith('__MACOSX/')) inZip.delete(p);
    const folder = commonFolder([...inZip.keys()]);
    for (const [path, data] of inZip) files.set(folder ? path.slice(folder.length + 1) : path, data);
    name = folder || file.name.replace(/\.zip$/i, '');
  } else {
    let total = 0;
    for (const f of message.files) total += f.file.size;
    if (total > LIMIT) {
      throw new UserError(`The folder ${message.name} holds ${mib(total)}: far more than any adventure` +
        ` (this page takes ${mib(LIMIT)} at most).`);
    }
    for (const f of message.files) files.set(f.path, new Uint8Array(await f.file.arrayBuffer()));
    name = message.name;
  }
  // Only the adventure's own folder counts: its files at the top.
  const top = [...files.keys()].filter((p) => !p.includes('/'));
  if (!top.some(isAdventurePath)) {
    const what = message.source === 'zip' ? message.file.name : 'The folder ' + message.name;
    throw new UserError(`${what} holds no adventure: no WORLD.IDX and no graphics files` +
      ' (VQBLOCKS, VQOBJECT, XXBLOCKS or XXOBJECT with the extension of a mode), neither at its' +
      ' top nor in one folder inside it.');
  }
  current = {id: message.id, name, files};
  const id = message.id;

  // What zanupd says without "!", for the user; then, quietly, whether the
  // upgrade itself would go through: it runs on a copy of its own, and the
  // button is offered only when that run got past the warning and ended well.
  const check = await run(id, files, (zan) => zan.ccall('zan_web_zanupd', 'number', ['number'], [0]));
  post({type: 'checked', id, status: check.status});
  let upgradable = false;
  if (check.status === 0) {
    const trial = await run(id, files, (zan) => zan.ccall('zan_web_zanupd', 'number', ['number'], [1]),
      {capture: true});
    upgradable = trial.status === 0 && changed(files, readTree(trial.zan.FS, DIR, new Map(), ''));
    // Where the upgrade itself refuses, the user reads its own words.
    if (trial.status !== 0) post({type: 'refusal', id, status: trial.status, bytes: trial.output});
  }
  const listing = [...files.keys()].map((path) => ({path, size: files.get(path).length}));
  const graphics = top.filter((p) => GRAPHICS.test(p)).sort();
  post({type: 'opened', id, name, files: listing, upgrade: upgradable, graphics: graphics.map((g) => ({
    file: g, mode: g.slice(-3).toUpperCase(), headerless: /^VQ/i.test(g),
  }))});

  // zanview's summary of each graphics file (its run without -o), and the
  // contact sheet its run with -o writes.
  for (const g of graphics) {
    const only = new Map([[g, files.get(g)]]);
    for (const p of top) if (FONT.test(p)) only.set(p, files.get(p));
    const summary = await run(id, only,
      (zan) => zan.ccall('zan_web_zanview', 'number', ['string', 'string'], [g, null]), {capture: true});
    // The sheet from zanview's run with -o in the same instance (its output
    // goes where the summary's went after it was taken: nowhere).
    const sheetPath = '/sheet.png';
    try {
      summary.zan.ccall('zan_web_zanview', 'number', ['string', 'string'], [g, sheetPath]);
    } catch (e) {
      // An emscripten exit() or abort() arrives as an exception.
      if (!(e && typeof e.status === 'number')) throw e;
    }
    let png = null;
    try {
      png = summary.zan.FS.readFile(sheetPath);
    } catch (e) {
      png = null;
    }
    post({type: 'sheet', id, file: g, status: summary.status, summary: summary.output, png},
      png ? [summary.output.buffer, png.buffer] : [summary.output.buffer]);
  }
}

// Whether a run left other files than it was given.
function changed(before, after) {
  if (before.size !== after.size) return true;
  for (const [path, bytes] of after) {
    const old = before.get(path);
    if (!old || old.length !== bytes.length) return true;
    for (let i = 0; i < bytes.length; ++i) if (bytes[i] !== old[i]) return true;
  }
  return false;
}

async function upgrade(message) {
  const {id, name, files} = current;
  const result = await run(id, files, (zan) => zan.ccall('zan_web_zanupd', 'number', ['number'], [1]));
  let zip = null;
  if (result.status === 0) {
    const out = readTree(result.zan.FS, DIR, new Map(), '');
    const entries = {};
    for (const [path, bytes] of out) entries[name + '/' + path] = bytes;
    zip = fflate.zipSync(entries, {level: 6});
  }
  post({type: 'upgraded', id, status: result.status, zip, zipName: name + '-1.30.zip'},
    zip ? [zip.buffer] : []);
}

async function convert(message) {
  const {id, files} = current;
  const mode = message.mode;
  const only = new Map();
  for (const [path, bytes] of files) {
    if (!path.includes('/') && (GRAPHICS.test(path) || FONT.test(path))) only.set(path, bytes);
  }
  // The module calls at most 30 times a second, each time with a fresh
  // array of its own: post each frame as it is.
  // Mode 3 is the text screen, before and after the drawing: the page keeps
  // showing the last drawing instead.
  const screen = (rgba, width, height, videoMode) => {
    if (videoMode === 3) return;
    const own = rgba.byteOffset === 0 && rgba.byteLength === rgba.buffer.byteLength ? rgba : rgba.slice();
    post({type: 'screen', id, rgba: own, width, height}, [own.buffer]);
  };
  const result = await run(id, only,
    (zan) => zan.ccall('zan_web_zanhdr', 'number', ['string', 'number'], ['-' + mode, message.paceMs | 0]), {screen});
  const made = [];
  for (const kind of ['BLOCKS', 'OBJECT']) {
    const out = 'XX' + kind + '.' + mode;
    if (!only.has(out)) {
      try {
        made.push({name: out, bytes: result.zan.FS.readFile(DIR + '/' + out)});
      } catch (e) {
        // not written
      }
    }
  }
  post({type: 'converted', id, mode, status: result.status, files: made},
    made.map((f) => f.bytes.buffer));
}

// ---- The messages ------------------------------------------------------------------

let queue = Promise.resolve();

self.onmessage = (event) => {
  const message = event.data;
  queue = queue.then(async () => {
    const jobs = {open, upgrade, convert};
    const job = jobs[message.type];
    if (!job) return;
    if (message.type !== 'open' && (!current || current.id !== message.id)) return;
    post({type: 'busy', id: message.id, what: message.type});
    try {
      await job(message);
    } catch (e) {
      const text = e instanceof UserError ? e.message :
        'Something went wrong in the page: ' + (e && e.message ? e.message : String(e));
      post({type: 'error', id: message.id, during: message.type, text});
    }
    post({type: 'idle', id: message.id});
  });
};

compile().then((compileMs) => post({type: 'ready', compileMs}),
  (e) => post({type: 'error', id: 0, during: 'start', text: 'The WebAssembly could not be started: ' + e}));
