// The page: takes what the user opens, hands it to the worker, and shows
// what the programs say and make.  Every message shown in a console panel
// comes from the programs themselves; the table below only turns their
// CP437 bytes into characters for display.
'use strict';

(function () {
  // CP437: 0x00 to 0x1F and 0x7F as the PC draws them, 0x80 to 0xFF.
  const LOW = '\u0000☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼';
  const HIGH = 'ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐' +
    '└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0';
  const CP437 = [];
  for (let b = 0; b < 256; ++b) {
    if (b < 0x20) CP437.push(LOW[b]);
    else if (b < 0x7f) CP437.push(String.fromCharCode(b));
    else if (b === 0x7f) CP437.push('⌂');
    else CP437.push(HIGH[b - 0x80]);
  }

  const $ = (id) => document.getElementById(id);

  // ---- A console panel: bytes in, lines out, "\r" going back to the
  // start of the line and "\n" to the next, as on a terminal.
  class Console {
    constructor(element) {
      this.element = element;
      this.reset();
    }

    reset() {
      this.doneText = ''; // the finished lines, each with its "\n"
      this.line = [];
      this.column = 0;
      this.pending = false;
      this.element.textContent = '';
    }

    write(bytes) {
      for (let i = 0; i < bytes.length; ++i) {
        const b = bytes[i];
        if (b === 0x0a) {
          this.doneText += this.line.join('') + '\n';
          this.line = [];
          this.column = 0;
        } else if (b === 0x0d) {
          this.column = 0;
        } else if (b === 0x08) {
          if (this.column > 0) --this.column;
        } else if (b === 0x07) {
          // the bell: nothing to show
        } else if (b === 0x09) {
          do this.put(' '); while (this.column % 8);
        } else {
          this.put(CP437[b]);
        }
      }
      if (!this.pending) {
        this.pending = true;
        requestAnimationFrame(() => this.show());
      }
    }

    put(ch) {
      while (this.line.length < this.column) this.line.push(' ');
      this.line[this.column++] = ch;
    }

    show() {
      this.pending = false;
      const atEnd = this.element.scrollTop + this.element.clientHeight >= this.element.scrollHeight - 4;
      this.element.textContent = this.text();
      if (atEnd) this.element.scrollTop = this.element.scrollHeight;
    }

    text() {
      return this.doneText + this.line.join('');
    }
  }

  const mainConsole = new Console($('console'));
  const convertConsole = new Console($('convert-console'));

  // ---- The worker, from the source of zanWorkerMain() (worker-main.js).
  const source = '(' + zanWorkerMain.toString() + ')();';
  const workerUrl = URL.createObjectURL(new Blob([source], {type: 'text/javascript'}));
  const worker = new Worker(workerUrl);

  let ready = false;
  let jobsDone = 0; // pieces of work the worker finished, for the tests to wait on
  let busy = false;
  let adventureId = 0;
  let adventure = null; // {id, name, graphics, ...}
  const downloads = []; // object URLs of this adventure's downloads

  const status = (text) => {
    $('status').textContent = text;
  };
  const problem = (text) => {
    const box = $('problem');
    box.textContent = text;
    box.hidden = !text;
  };

  function setBusy(value) {
    busy = value;
    for (const el of document.querySelectorAll('button, input, select')) {
      if (el.id === 'zoom') continue;
      el.disabled = value || !ready;
    }
    document.body.classList.toggle('busy', value);
  }

  function freeDownloads() {
    while (downloads.length) URL.revokeObjectURL(downloads.pop());
  }

  function blobLink(bytes, name, type) {
    const url = URL.createObjectURL(new Blob([bytes], {type}));
    downloads.push(url);
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    a.textContent = name;
    return a;
  }

  // ---- Opening

  function startOpen(message, what) {
    if (!ready) return;
    if (busy) {
      problem('Still at work: open ' + what + ' once the page is done.');
      return;
    }
    problem('');
    freeDownloads();
    adventure = null;
    message.id = ++adventureId;
    mainConsole.reset();
    convertConsole.reset();
    $('adventure').hidden = true;
    $('graphics').hidden = true;
    $('conversion').hidden = true;
    $('graphics-list').textContent = '';
    $('download-line').hidden = true;
    $('upgrade-box').hidden = true;
    $('refusal-box').hidden = true;
    $('refusal').textContent = '';
    status('Opening ' + what + '…');
    setBusy(true);
    worker.postMessage(message);
  }

  function openZip(file) {
    startOpen({type: 'open', source: 'zip', file}, file.name);
  }

  // files: [{path, file}] with paths relative to the folder `name`.
  function openFolder(name, files) {
    startOpen({type: 'open', source: 'folder', name, files}, 'the folder ' + name);
  }

  $('zip-input').addEventListener('change', (e) => {
    const file = e.target.files[0];
    e.target.value = '';
    if (file) openZip(file);
  });

  $('folder-input').addEventListener('change', (e) => {
    const chosen = [...e.target.files];
    e.target.value = '';
    if (!chosen.length) {
      problem('The folder is empty: there is no adventure in it.');
      return;
    }
    const first = chosen[0].webkitRelativePath || chosen[0].name;
    const name = first.split('/')[0];
    const files = chosen.map((file) => {
      const path = file.webkitRelativePath || file.name;
      return {path: path.slice(path.indexOf('/') + 1), file};
    });
    openFolder(name, files);
  });

  // Drag and drop: a folder (read through its entries) or a .zip.
  function readEntries(dir) {
    return new Promise((resolve, reject) => {
      const reader = dir.createReader();
      const all = [];
      const more = () => reader.readEntries((batch) => {
        if (!batch.length) resolve(all);
        else {
          all.push(...batch);
          more();
        }
      }, reject);
      more();
    });
  }

  async function walk(dir, prefix, into) {
    for (const entry of await readEntries(dir)) {
      if (entry.isDirectory) await walk(entry, prefix + entry.name + '/', into);
      else {
        const file = await new Promise((resolve, reject) => entry.file(resolve, reject));
        into.push({path: prefix + entry.name, file});
      }
    }
    return into;
  }

  const drop = $('drop');
  document.addEventListener('dragover', (e) => {
    e.preventDefault();
    drop.classList.add('over');
  });
  document.addEventListener('dragleave', (e) => {
    if (!e.relatedTarget) drop.classList.remove('over');
  });
  document.addEventListener('drop', async (e) => {
    e.preventDefault();
    drop.classList.remove('over');
    const items = [...e.dataTransfer.items].filter((i) => i.kind === 'file');
    const entries = items.map((i) => (i.webkitGetAsEntry ? i.webkitGetAsEntry() : null));
    const files = [...e.dataTransfer.files];
    try {
      if (entries.length === 1 && entries[0] && entries[0].isDirectory) {
        openFolder(entries[0].name, await walk(entries[0], '', []));
      } else if (files.length === 1 && /\.zip$/i.test(files[0].name)) {
        openZip(files[0]);
      } else {
        problem('Drop one folder, or one .zip of an adventure.');
      }
    } catch (err) {
      problem('The dropped folder could not be read: ' + err);
    }
  });

  // ---- Upgrading and converting

  $('upgrade').addEventListener('click', () => {
    if (!adventure || busy) return;
    problem('');
    mainConsole.write(new Uint8Array([0x0a]));
    status('Upgrading ' + adventure.name + '…');
    setBusy(true);
    upgradeStarted = performance.now();
    worker.postMessage({type: 'upgrade', id: adventure.id});
  });

  function convert(mode) {
    if (!adventure || busy) return;
    problem('');
    convertConsole.reset();
    $('conversion').hidden = false;
    $('converted').hidden = true;
    $('converted').textContent = '';
    const canvas = $('screen');
    canvas.getContext('2d').clearRect(0, 0, canvas.width, canvas.height);
    status('Converting the ' + mode + ' graphics files…');
    setBusy(true);
    convertTarget = convertConsole;
    worker.postMessage({type: 'convert', id: adventure.id, mode, paceMs: $('slow').checked ? 20 : 0});
    $('conversion').scrollIntoView({block: 'nearest'});
  }

  let convertTarget = null; // the console of a conversion at work
  let upgradeStarted = 0;

  function applyZoom() {
    document.documentElement.style.setProperty('--zoom', $('zoom').value);
  }
  $('zoom').addEventListener('change', applyZoom);
  applyZoom();

  // ---- What the worker says

  function showOpened(m) {
    adventure = {id: m.id, name: m.name, graphics: m.graphics};
    $('adventure-heading').textContent = 'Adventure ' + m.name;
    const total = m.files.reduce((n, f) => n + f.size, 0);
    $('files-line').textContent = m.files.length + (m.files.length === 1 ? ' file, ' : ' files, ') +
      total.toLocaleString('en') + ' bytes.';
    $('upgrade-box').hidden = !m.upgrade;
    $('graphics').hidden = !m.graphics.length;
    const modes = new Set();
    const list = $('graphics-list');
    for (const g of m.graphics) {
      const box = document.createElement('article');
      box.className = 'graphic';
      box.id = 'graphic-' + g.file;
      const h = document.createElement('h3');
      h.textContent = g.file;
      box.appendChild(h);
      const summary = document.createElement('pre');
      summary.className = 'console summary';
      summary.tabIndex = 0;
      summary.setAttribute('aria-label', 'What zanview says of ' + g.file);
      summary.textContent = 'Reading…';
      box.appendChild(summary);
      if (g.headerless && !modes.has(g.mode)) {
        modes.add(g.mode);
        const b = document.createElement('button');
        b.type = 'button';
        b.className = 'convert';
        b.dataset.mode = g.mode;
        b.textContent = 'Convert the ' + g.mode + ' files (zanhdr -' + g.mode + ')';
        b.addEventListener('click', () => convert(g.mode));
        box.appendChild(b);
      }
      list.appendChild(box);
    }
    $('adventure').hidden = false;
  }

  function showSheet(m) {
    const box = document.getElementById('graphic-' + m.file);
    if (!box) return;
    const pre = box.querySelector('pre');
    new Console(pre).write(m.summary);
    if (m.png) {
      const url = URL.createObjectURL(new Blob([m.png], {type: 'image/png'}));
      downloads.push(url);
      const figure = document.createElement('figure');
      const scroller = document.createElement('div');
      scroller.className = 'sheet-scroll';
      scroller.tabIndex = 0;
      scroller.setAttribute('aria-label', 'Contact sheet of ' + m.file + ', scrolls sideways');
      const img = document.createElement('img');
      img.className = 'sheet';
      img.alt = 'Contact sheet of ' + m.file + ': every image of the file, numbered';
      img.addEventListener('load', () => {
        img.style.setProperty('--w', img.naturalWidth + 'px');
        img.style.setProperty('--h', img.naturalHeight + 'px');
      });
      img.src = url;
      scroller.appendChild(img);
      figure.appendChild(scroller);
      const caption = document.createElement('figcaption');
      caption.appendChild(document.createTextNode('Contact sheet of ' + m.file + ' as zanview draws it: '));
      caption.appendChild(blobLink(m.png, m.file + '.png', 'image/png'));
      figure.appendChild(caption);
      box.insertBefore(figure, pre.nextSibling);
    }
  }

  function showScreen(m) {
    const canvas = $('screen');
    if (canvas.width !== m.width || canvas.height !== m.height) {
      canvas.width = m.width;
      canvas.height = m.height;
    }
    const data = new ImageData(new Uint8ClampedArray(m.rgba.buffer), m.width, m.height);
    canvas.getContext('2d').putImageData(data, 0, 0);
  }

  worker.onmessage = (event) => {
    const m = event.data;
    if (m.type === 'ready') {
      ready = true;
      setBusy(false);
      status('Ready: open an adventure.');
      document.body.dataset.ready = 'yes';
      document.body.dataset.compileMs = String(Math.round(m.compileMs));
      document.body.dataset.readyMs = String(performance.now()); // since the page was asked for
      return;
    }
    if (m.id !== adventureId && m.id !== 0) return; // about an adventure no longer shown
    switch (m.type) {
      case 'busy':
        break;
      case 'console':
        (convertTarget || mainConsole).write(m.bytes);
        break;
      case 'checked':
        $('adventure').hidden = false;
        break;
      case 'opened':
        showOpened(m);
        status(m.graphics.length ? 'Reading the graphics files…' : 'Done.');
        break;
      case 'refusal':
        new Console($('refusal')).write(m.bytes);
        $('refusal-box').hidden = false;
        break;
      case 'sheet':
        showSheet(m);
        break;
      case 'upgraded': {
        // From the click to the zip in hand, for make bench.
        document.body.dataset.upgradeMs = String(performance.now() - upgradeStarted);
        if (m.zip) {
          const line = $('download-line');
          line.textContent = 'The upgraded adventure: ';
          const a = blobLink(m.zip, m.zipName, 'application/zip');
          a.id = 'download';
          line.appendChild(a);
          line.hidden = false;
          $('upgrade-box').hidden = true;
          a.click();
          a.focus();
        } else {
          problem('The upgrade did not complete (zanupd ended with status ' + m.status +
            '): see what it says above. Nothing was written.');
        }
        break;
      }
      case 'screen':
        showScreen(m);
        break;
      case 'converted': {
        const p = $('converted');
        p.textContent = '';
        if (m.files.length) {
          p.appendChild(document.createTextNode('The converted files: '));
          m.files.forEach((f, i) => {
            if (i) p.appendChild(document.createTextNode(', '));
            const a = blobLink(f.bytes, f.name, 'application/octet-stream');
            a.className = 'converted-file';
            p.appendChild(a);
          });
        } else {
          p.textContent = 'zanhdr wrote no files (it ended with status ' + m.status + '): see what it says.';
        }
        p.hidden = false;
        break;
      }
      case 'error':
        problem(m.text);
        if (m.during === 'open') {
          $('adventure').hidden = true;
          $('graphics').hidden = true;
        }
        break;
      case 'idle':
        convertTarget = null;
        setBusy(false);
        status(adventure ? 'Done: ' + adventure.name + '.' : 'Ready: open an adventure.');
        document.body.dataset.jobs = String(++jobsDone);
        break;
      default:
        break;
    }
  };

  worker.onerror = (e) => {
    problem('The page\'s worker failed: ' + (e.message || e));
  };

  setBusy(false);

  // Served from a web server, a service worker keeps the site's own files
  // so that the page opens again without a network.  Opened from disk, the
  // files are at hand anyway.
  if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
    navigator.serviceWorker.register('sw.js').then(
      () => {
        document.body.dataset.offline = 'registered';
      },
      () => {
        document.body.dataset.offline = 'failed';
      });
  }
})();
