// A stand-in for the WebAssembly module, with its interface (createZanthar,
// FS, ccall, the output and screen hooks) and none of its programs: it lets
// the page's own mechanics be tried before the module is built.
//   bash web/page/build-site.sh DIR  with DIR/module/zanthar.js this file
var createZanthar = function (settings) {
  const files = new Map(); // absolute path -> Uint8Array; directories -> null
  let cwd = '/';
  const abs = (p) => (p.startsWith('/') ? p : (cwd === '/' ? '/' : cwd + '/') + p);
  const text = (s) => new TextEncoder().encode(s);
  const FS = {
    mkdir(p) { files.set(abs(p), null); },
    writeFile(p, bytes) { files.set(abs(p), new Uint8Array(bytes)); },
    readFile(p) {
      const b = files.get(abs(p));
      if (!b) throw new Error('no such file: ' + p);
      return b;
    },
    chdir(p) { cwd = abs(p); },
    readdir(p) {
      const dir = abs(p);
      const names = [];
      for (const k of files.keys()) {
        if (k.startsWith(dir + '/') && !k.slice(dir.length + 1).includes('/')) names.push(k.slice(dir.length + 1));
      }
      return ['.', '..', ...names];
    },
    stat(p) { return {mode: files.get(abs(p)) === null ? 1 : 2}; },
    isDir(mode) { return mode === 1; },
    isFile(mode) { return mode === 2; },
  };
  const out = (s) => settings.onStdout(text(s));
  const entry = {
    zan_web_zanupd(confirm) {
      out('STAND-IN ZANUPD\n');
      if (!files.has(abs('WORLD.IDX'))) {
        out('There is no game to upgrade!\n');
        return 0;
      }
      if (!confirm) {
        out('WARNING: stand-in\n');
        return 0;
      }
      for (let i = 0; i < 3; ++i) out('Update ' + i + '\r');
      out('Done       \n');
      files.set(abs('PARAMS.DTA'), text('stand-in'));
      return 0;
    },
    zan_web_zanview(file, sheet) {
      out(file + '\n  stand-in summary\n');
      if (sheet) {
        // a 1 x 1 PNG
        const png = atob('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==');
        files.set(sheet, Uint8Array.from(png, (c) => c.charCodeAt(0)));
      }
      return 0;
    },
    zan_web_zanhdr(option) {
      const rgba = new Uint8Array(640 * 480 * 4).fill(255);
      settings.onScreen(rgba, 640, 480);
      const mode = option.slice(1).toUpperCase();
      files.set(abs('XXBLOCKS.' + mode), text('blocks'));
      files.set(abs('XXOBJECT.' + mode), text('objects'));
      out(' X =  12, Y =  14, SIZE =    172\n');
      return 0;
    },
  };
  return Promise.resolve({FS, ccall: (name, _r, _t, args) => entry[name](...args)});
};
