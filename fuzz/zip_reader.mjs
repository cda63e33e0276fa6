// The page's zip reader (web/page/zip-reader.js) fed mutated zips under node.
//
//   node fuzz/zip_reader.mjs replay             the seeds and fuzz/regressions/zip_reader/ once
//   node fuzz/zip_reader.mjs fuzz SECONDS [N]   mutations of them for SECONDS, from PRNG seed N
//
// The seeds are zips that fflate makes here of small adventures.  For every
// input the reader must return files or refuse with one of its own messages
// (a UserError naming the zip), never throw anything else, never hand out
// more than the limit in all, and never take longer than HANG_MS; for the
// seeds as made it must return exactly the files zipped (or, for the bomb,
// refuse it for the limit).  An input that breaks this is written to
// fuzz/regressions/zip_reader/ (fuzz) or fails the run (replay).  The reader
// runs in a worker thread, so that a hang is seen and its input kept.

import {createHash} from 'node:crypto';
import {mkdirSync, readdirSync, readFileSync, writeFileSync} from 'node:fs';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {Worker, isMainThread, parentPort, workerData} from 'node:worker_threads';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const regressions = join(root, 'fuzz', 'regressions', 'zip_reader');
// Small enough that a mutated deflate stream can pass it, and the bomb seed does.
const FUZZ_LIMIT = 1024 * 1024;
const HANG_MS = 20000;
const MAX_INPUT = 1 << 20;
const ZIP_NAME = 'fuzz.zip';

// The reader and fflate, evaluated as the worker's bundle evaluates them: as
// plain scripts, fflate's browser build first.
function loadReader() {
  const fflateModule = {exports: {}};
  new Function('module', 'exports', readFileSync(join(root, 'web/node_modules/fflate/umd/index.js'), 'utf8'))(
    fflateModule, fflateModule.exports);
  const fflate = fflateModule.exports;
  const source = readFileSync(join(root, 'web/page/zip-reader.js'), 'utf8');
  const reader = new Function('fflate', source +
    '\nreturn {unpackZip, commonFolder, isAdventurePath, UserError, LIMIT};')(fflate);
  return {fflate, ...reader};
}

// ---- Seeds ---------------------------------------------------------------------

const text = (s) => new TextEncoder().encode(s);
function bytesOf(length, step) {
  const out = new Uint8Array(length);
  for (let i = 0; i < length; ++i) out[i] = (i * step + (i >> 7)) & 0xff;
  return out;
}

// Each seed: {name, zip, files: Map(path -> bytes)} or {name, zip, refusal}.
function makeSeeds(fflate) {
  const adventure = {
    'WORLD.IDX': bytesOf(180, 7),
    'WORLD.DTA': bytesOf(2000, 13),
    'TEXT.DTA': text('You stand at the edge of a dark wood.\r\n'.repeat(40)),
    'XXBLOCKS.VHI': bytesOf(900, 3),
    'XXOBJECT.VHI': new Uint8Array(0),
  };
  const seeds = [];
  const add = (name, tree, options, expected) => {
    const zip = fflate.zipSync(tree, options);
    const files = new Map();
    const walk = (node, prefix) => {
      for (const [key, value] of Object.entries(node)) {
        if (value instanceof Uint8Array) files.set(prefix + key, value);
        else walk(value, prefix + key + '/');
      }
    };
    walk(tree, '');
    seeds.push({name, zip, ...(expected || {files})});
  };
  add('top', adventure, {level: 6});
  add('folder', {'quest': adventure}, {level: 9});
  add('stored', {'Quest 2': {'world.idx': adventure['WORLD.IDX'], 'xxblocks.vhi': adventure['XXBLOCKS.VHI']}},
    {level: 0});
  add('names', {'Ärger': {'WORLD.IDX': adventure['WORLD.IDX'], 'Ünter': {'vqblocks.ega': text('x')}}}, {level: 1});
  add('bomb', {'WORLD.IDX': new Uint8Array(FUZZ_LIMIT + 1)}, {level: 9},
    {refusal: `${ZIP_NAME} unpacks to more than 1.0 MiB`});

  // fflate's streaming zip writes the sizes and CRC after the data (flag 8),
  // and a folder's own entry.
  const chunks = [];
  const zip = new fflate.Zip((err, chunk) => {
    if (err) throw err;
    chunks.push(chunk);
  });
  const folderEntry = new fflate.ZipPassThrough('later/');
  zip.add(folderEntry);
  folderEntry.push(new Uint8Array(0), true);
  const files = new Map();
  for (const [name, data] of Object.entries(adventure).slice(0, 3)) {
    const entry = new fflate.ZipDeflate('later/' + name, {level: 6});
    zip.add(entry);
    entry.push(data, true);
    files.set('later/' + name, data);
  }
  zip.end();
  seeds.push({name: 'streamed', zip: Buffer.concat(chunks), files});
  const world = adventure['WORLD.IDX'];
  seeds.push({name: 'zip64', zip: zip64Stored('WORLD.IDX', world, crc32(world)), files: new Map([['WORLD.IDX', world]])});
  return seeds;
}

// A zip of one stored file whose local header gives its sizes in a zip64
// field, as zips of files over 4 GiB have them (fflate's zipSync never
// writes one).
function zip64Stored(name, data, crc) {
  const out = [];
  const u16 = (v) => out.push(v & 0xff, (v >>> 8) & 0xff);
  const u32 = (v) => { u16(v & 0xffff); u16(v >>> 16); };
  const u64 = (v) => { u32(v); u32(0); };
  const nameBytes = [...text(name)];
  // The local header: version 45, no flags, stored, a time, then the sizes as
  // 0xFFFFFFFF and the zip64 field (id 1, 16 bytes: size, compressed size).
  u32(0x04034b50); u16(45); u16(0); u16(0); u16(0); u16(0x5a95); u32(crc); u32(0xffffffff); u32(0xffffffff);
  u16(nameBytes.length); u16(20); out.push(...nameBytes);
  u16(1); u16(16); u64(data.length); u64(data.length);
  out.push(...data);
  const directory = out.length;
  u32(0x02014b50); u16(45); u16(45); u16(0); u16(0); u16(0); u16(0x5a95); u32(crc); u32(data.length);
  u32(data.length); u16(nameBytes.length); u16(0); u16(0); u16(0); u16(0); u32(0); u32(0); out.push(...nameBytes);
  const directorySize = out.length - directory;
  u32(0x06054b50); u16(0); u16(0); u16(1); u16(1); u32(directorySize); u32(directory); u16(0);
  return new Uint8Array(out);
}

function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) {
    c ^= byte;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  }
  return (c ^ 0xffffffff) >>> 0;
}

// ---- The property --------------------------------------------------------------

// What is wrong with the reader's answer to `input`, or null; without a
// limit, the reader's own is used.
function check(reader, input, expected, limit) {
  let files;
  try {
    files = limit === undefined ? reader.unpackZip(input, ZIP_NAME) : reader.unpackZip(input, ZIP_NAME, limit);
  } catch (e) {
    if (!(e instanceof reader.UserError)) return `threw ${e && e.stack ? e.stack : String(e)}`;
    if (!e.message.startsWith(ZIP_NAME + ' ') && !e.message.startsWith(ZIP_NAME + ': ')) {
      return `refused without naming the zip: ${e.message}`;
    }
    if (expected && expected.files) return `refused a seed: ${e.message}`;
    if (expected && !e.message.startsWith(expected.refusal)) return `refused for another reason: ${e.message}`;
    return null;
  }
  if (!(files instanceof Map)) return 'returned no Map';
  let total = 0;
  for (const [path, data] of files) {
    if (typeof path !== 'string' || !(data instanceof Uint8Array)) return `returned ${typeof path} -> ${data}`;
    total += data.length;
    reader.isAdventurePath(path);
  }
  if (total > (limit === undefined ? reader.LIMIT : limit)) return `returned ${total} bytes, past the limit of ${limit}`;
  if (typeof reader.commonFolder([...files.keys()]) !== 'string') return 'commonFolder returned no string';
  if (expected && expected.refusal) return `unpacked a zip past the limit: ${total} bytes`;
  if (expected) {
    const want = [...expected.files.keys()].sort();
    const got = [...files.keys()].sort();
    if (want.join('\n') !== got.join('\n')) return `returned ${JSON.stringify(got)}, not ${JSON.stringify(want)}`;
    for (const path of want) {
      if (Buffer.compare(Buffer.from(files.get(path)), Buffer.from(expected.files.get(path))) !== 0) {
        return `returned other bytes for ${path}`;
      }
    }
  }
  return null;
}

// ---- Mutations -----------------------------------------------------------------

// mulberry32: a small PRNG, so that a run is repeated by its seed.
function prng(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// Values that sizes, counts and offsets in a zip go wrong with.
const INTERESTING = [0, 1, 0x7f, 0x80, 0xff, 0x100, 0x7fff, 0x8000, 0xffff, 0x10000, 0x7fffffff, 0xffffffff];
const SIGNATURES = [0x04034b50, 0x02014b50, 0x06054b50, 0x08074b50];

function mutate(input, seeds, random) {
  const pick = (n) => Math.floor(random() * n);
  let b = Uint8Array.from(input);
  for (let rounds = 1 + pick(4); rounds > 0; --rounds) {
    const at = pick(b.length + 1);
    switch (pick(10)) {
      case 0: // a bit flipped
        if (b.length) b[at % b.length] ^= 1 << pick(8);
        break;
      case 1: // a byte set
        if (b.length) b[at % b.length] = pick(256);
        break;
      case 2: // cut short
        b = b.slice(0, at);
        break;
      case 3: // the front cut off
        b = b.slice(at);
        break;
      case 4: { // bytes inserted
        const extra = Uint8Array.from({length: 1 + pick(16)}, () => pick(256));
        b = Buffer.concat([b.subarray(0, at), extra, b.subarray(at)]);
        break;
      }
      case 5: { // a run deleted
        b = Buffer.concat([b.subarray(0, at), b.subarray(Math.min(b.length, at + 1 + pick(64)))]);
        break;
      }
      case 6: { // a 16- or 32-bit field set to a value that matters
        const value = pick(2) ? INTERESTING[pick(INTERESTING.length)] : SIGNATURES[pick(SIGNATURES.length)];
        const width = pick(2) ? 2 : 4;
        if (at + width <= b.length) {
          for (let i = 0; i < width; ++i) b[at + i] = (value >>> (8 * i)) & 0xff;
        }
        break;
      }
      case 7: { // a run of the input copied elsewhere in it
        const from = pick(b.length + 1);
        const run = b.slice(from, from + 1 + pick(256));
        b = Buffer.concat([b.subarray(0, at), run, b.subarray(at)]);
        break;
      }
      case 8: { // a field of a header set to a value that matters
        const headers = [];
        for (let i = b.indexOf(0x50); i >= 0; i = b.indexOf(0x50, i + 1)) {
          if (b[i + 1] === 0x4b && b[i + 2] < 9 && b[i + 3] < 9) headers.push(i);
        }
        if (!headers.length) break;
        const field = headers[pick(headers.length)] + 2 * (2 + pick(15)); // past the signature
        const value = INTERESTING[pick(INTERESTING.length)];
        const width = pick(2) ? 2 : 4;
        if (field + width <= b.length) {
          for (let i = 0; i < width; ++i) b[field + i] = (value >>> (8 * i)) & 0xff;
        }
        break;
      }
      default: { // spliced with another seed
        const other = seeds[pick(seeds.length)].zip;
        const from = pick(other.length + 1);
        b = Buffer.concat([b.subarray(0, at), other.subarray(from)]);
      }
    }
  }
  return b.length > MAX_INPUT ? b.subarray(0, MAX_INPUT) : new Uint8Array(b);
}

// ---- The worker: runs inputs, posts failures --------------------------------------

function workerMain() {
  const {mode, seconds, prngSeed, shared} = workerData;
  const progress = new Int32Array(shared, 0, 2); // [executions, input length]
  const current = new Uint8Array(shared, 8);
  const reader = loadReader();
  const seeds = makeSeeds(reader.fflate);
  const run = (input, expected, label, pageLimit = false) => {
    current.set(input);
    Atomics.store(progress, 1, input.length);
    const fault = check(reader, input, expected, pageLimit ? undefined : FUZZ_LIMIT);
    Atomics.add(progress, 0, 1);
    if (fault) parentPort.postMessage({type: 'fault', label, fault, input});
  };
  for (const seed of seeds) run(seed.zip, seed, `seed ${seed.name}`);
  // The bomb is well within the page's own limit.
  const bomb = seeds.find((s) => s.name === 'bomb');
  run(bomb.zip, {files: new Map([['WORLD.IDX', new Uint8Array(FUZZ_LIMIT + 1)]])}, 'seed bomb (the page\'s limit)', true);
  const kept = [];
  for (const name of readdirSync(regressions).sort()) {
    const input = new Uint8Array(readFileSync(join(regressions, name)));
    kept.push(input);
    run(input, null, name);
  }
  if (mode === 'fuzz') {
    const random = prng(prngSeed);
    const pool = [...seeds.map((s) => s.zip), ...kept];
    const end = Date.now() + seconds * 1000;
    while (Date.now() < end) {
      for (let i = 0; i < 100; ++i) {
        const input = mutate(pool[Math.floor(random() * pool.length)], seeds, random);
        run(input, null, 'mutation');
      }
    }
  }
  parentPort.postMessage({type: 'done', executions: Atomics.load(progress, 0)});
}

// ---- The main thread: watches for hangs, keeps what failed ---------------------------

function save(kind, input) {
  const name = `${kind}-${createHash('sha1').update(input).digest('hex').slice(0, 16)}.zip`;
  mkdirSync(regressions, {recursive: true});
  writeFileSync(join(regressions, name), input);
  return name;
}

function main() {
  const [mode, secondsArg, seedArg] = process.argv.slice(2);
  const seconds = Number(secondsArg);
  if (!(mode === 'replay' || (mode === 'fuzz' && seconds > 0))) {
    console.error('usage: node fuzz/zip_reader.mjs replay | fuzz SECONDS [PRNG_SEED]');
    process.exit(2);
  }
  const prngSeed = seedArg !== undefined ? Number(seedArg) >>> 0 : (Date.now() ^ process.pid) >>> 0;
  mkdirSync(regressions, {recursive: true});
  const shared = new SharedArrayBuffer(8 + MAX_INPUT);
  const progress = new Int32Array(shared, 0, 2);
  const started = Date.now();
  if (mode === 'fuzz') console.log(`zip_reader: fuzzing for ${seconds} s from PRNG seed ${prngSeed}`);
  const worker = new Worker(fileURLToPath(import.meta.url), {workerData: {mode, seconds, prngSeed, shared}});
  const faults = new Map(); // the first line of a fault -> how many
  let lastCount = -1;
  let lastChange = Date.now();
  const watch = setInterval(() => {
    const count = Atomics.load(progress, 0);
    if (count !== lastCount) {
      lastCount = count;
      lastChange = Date.now();
    } else if (Date.now() - lastChange > HANG_MS) {
      clearInterval(watch);
      const input = new Uint8Array(shared, 8, Atomics.load(progress, 1)).slice();
      const name = mode === 'fuzz' ? save('hang', input) : '(a replayed input)';
      console.error(`zip_reader: after ${count} executions, an input took over ${HANG_MS / 1000} s: ${name}`);
      worker.terminate().then(() => process.exit(1));
    }
  }, 250);
  worker.on('message', (message) => {
    if (message.type === 'fault') {
      const key = message.fault.split('\n')[0].replace(/\d+/g, 'N');
      const seen = faults.get(key) || 0;
      faults.set(key, seen + 1);
      if (seen) return;
      const where = mode === 'fuzz' && message.label === 'mutation' ? ': kept as ' + save('crash', message.input) : '';
      console.error(`zip_reader: ${message.label}: ${message.fault}${where}`);
    } else if (message.type === 'done') {
      clearInterval(watch);
      const faultCount = [...faults.values()].reduce((a, b) => a + b, 0);
      console.log(`zip_reader: ${message.executions} executions in ${((Date.now() - started) / 1000).toFixed(1)} s,` +
        ` ${faultCount} faults`);
      process.exitCode = faultCount ? 1 : 0;
    }
  });
  worker.on('error', (e) => {
    clearInterval(watch);
    console.error('zip_reader: the worker failed:', e);
    process.exitCode = 1;
  });
}

if (isMainThread) main();
else workerMain();
