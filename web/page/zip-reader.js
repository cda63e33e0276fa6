// The page's reader of the zips the user opens: the walk of the central
// directory, fflate's streaming unzip held to a limit, and the names that
// make an adventure.
//
// build-site.sh puts this file into zanWorkerMain() just before worker.js,
// which uses what it declares; `fflate` comes from that function's other
// parts.  fuzz/zip_reader.mjs loads it the same way under node.

// The most that one adventure may unpack to, in all; also the largest file
// or zip the page takes.  The largest adventures known are a few hundred
// megabytes once upgraded.
const LIMIT = 256 * 1024 * 1024;
// Compressed bytes fed to the inflater at a time, so that a zip bomb is
// stopped within a few megabytes past the limit (deflate expands at most
// about 1032 times).
const FEED = 16 * 1024;
const GRAPHICS = /^(VQ|XX)(BLOCKS|OBJECT)\.(VHI|VLO|ELO|MGA|CLO|CHI)$/i;

class UserError extends Error {}

const mib = (n) => (n / (1024 * 1024)).toFixed(n < 10 * 1024 * 1024 ? 1 : 0) + ' MiB';

// The name of the adventure's folder inside a zip, if all its files are in
// one, else ''.
function commonFolder(paths) {
  let folder = null;
  for (const p of paths) {
    const slash = p.indexOf('/');
    if (slash < 0) return '';
    const first = p.slice(0, slash);
    if (folder === null) folder = first;
    else if (folder !== first) return '';
  }
  return folder || '';
}

// The central directory's flags and CRC of each entry, by name, read only to
// refuse encrypted entries and to check what fflate's streaming unzip (which
// checks neither) hands out.
function centralDirectory(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const n = bytes.length;
  let end = -1;
  for (let at = n - 22; at >= 0 && at >= n - 22 - 65535; --at) {
    if (view.getUint32(at, true) === 0x06054b50) {
      end = at;
      break;
    }
  }
  if (end < 0) return null;
  const entries = new Map();
  const count = view.getUint16(end + 10, true);
  let at = view.getUint32(end + 16, true);
  for (let i = 0; i < count && at !== 0xffffffff; ++i) {
    if (at + 46 > n || view.getUint32(at, true) !== 0x02014b50) return null;
    const flags = view.getUint16(at + 8, true);
    const crc = view.getUint32(at + 16, true);
    const nameLength = view.getUint16(at + 28, true);
    const rest = nameLength + view.getUint16(at + 30, true) + view.getUint16(at + 32, true);
    if (at + 46 + rest > n) return null;
    const name = fflate.strFromU8(bytes.subarray(at + 46, at + 46 + nameLength), !(flags & 0x800));
    entries.set(name, {flags, crc});
    at += 46 + rest;
  }
  return entries;
}

// Whether a local header anywhere in the bytes gives its compressed size as
// 0xFFFFFFFF, without a data descriptor, and lacks the zip64 field that
// holds the real size.  fflate's streaming unzip looks for that field past
// the header's end without bound, so such a header would keep it looking for
// ever: the reader refuses the zip instead.  (Any header counts, even in the
// middle of a file's data, as fflate looks for headers wherever it is
// between files.)
function hasBrokenZip64Header(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const n = bytes.length;
  for (let at = bytes.indexOf(0x50); at >= 0 && at + 30 <= n; at = bytes.indexOf(0x50, at + 1)) {
    if (view.getUint32(at, true) !== 0x04034b50 || view.getUint32(at + 18, true) !== 0xffffffff ||
        view.getUint16(at + 6, true) & 8) {
      continue;
    }
    const end = Math.min(n, at + 30 + view.getUint16(at + 26, true) + view.getUint16(at + 28, true));
    let field = at + 30 + view.getUint16(at + 26, true);
    while (field + 4 <= end && view.getUint16(field, true) !== 1) field += 4 + view.getUint16(field + 2, true);
    if (field + 4 > end) return true;
  }
  return false;
}

let crcTable = null;
function crc32(bytes) {
  if (!crcTable) {
    crcTable = new Uint32Array(256);
    for (let i = 0; i < 256; ++i) {
      let c = i;
      for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      crcTable[i] = c >>> 0;
    }
  }
  let c = 0xffffffff;
  for (let i = 0; i < bytes.length; ++i) c = crcTable[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function concat(parts, size) {
  const out = new Uint8Array(size);
  let at = 0;
  for (const p of parts) {
    out.set(p, at);
    at += p.length;
  }
  return out;
}

// The files of a zip, path -> bytes, unpacking at most `limit` bytes in all
// (counted as they come out, whatever the zip says of its sizes).
function unpackZip(bytes, zipName, limit = LIMIT) {
  const damaged = `${zipName} cannot be unpacked: it is damaged, or it is not a zip file.`;
  const directory = centralDirectory(bytes);
  if (!directory || hasBrokenZip64Header(bytes)) throw new UserError(damaged);
  for (const [name, entry] of directory) {
    if (entry.flags & 1) {
      throw new UserError(`${zipName} is encrypted (${name} has a password): this page cannot read` +
        ' encrypted zips. Unpack it with the password first, then open the folder.');
    }
  }
  const files = new Map();
  let total = 0;
  let failure = null;
  const unzip = new fflate.Unzip((file) => {
    if (failure) return;
    if (file.name.endsWith('/')) return; // a folder's own entry
    const parts = [];
    let size = 0;
    file.ondata = (err, chunk, final) => {
      if (failure) return;
      if (err) {
        failure = new UserError(damaged);
        return;
      }
      size += chunk.length;
      total += chunk.length;
      if (total > limit) {
        failure = new UserError(`${zipName} unpacks to more than ${mib(limit)}: far more than any` +
          ' adventure. The page stopped unpacking it.');
        file.terminate();
        return;
      }
      parts.push(chunk);
      if (final) files.set(file.name, concat(parts, size));
    };
    try {
      file.start();
    } catch (e) {
      failure = new UserError(`${zipName}: ${file.name} is packed in a way this page cannot unpack.`);
    }
  });
  unzip.register(fflate.UnzipInflate);
  try {
    for (let at = 0; at < bytes.length && !failure; at += FEED) {
      unzip.push(bytes.subarray(at, Math.min(at + FEED, bytes.length)), at + FEED >= bytes.length);
    }
  } catch (e) {
    if (!failure) failure = new UserError(damaged);
  }
  if (failure) throw failure;
  for (const [name, entry] of directory) {
    if (name.endsWith('/')) continue;
    const got = files.get(name);
    if (!got || crc32(got) !== entry.crc) throw new UserError(damaged);
  }
  return files;
}

function isAdventurePath(path) {
  const name = path.slice(path.lastIndexOf('/') + 1);
  return /^WORLD\.IDX$/i.test(name) || GRAPHICS.test(name);
}
