// What the page's browser tests share: where the assembled page and the
// native programs are, Debian's Chromium under playwright-core with every
// request off the machine aborted and recorded, and the native programs
// run on a pipe as the oracle.
//
// Settings (environment): KESTRIN_WEB_PAGE, the assembled page folder
// (build/wasm/web); KESTRIN_NATIVE, the folder of the native kestrin and
// kestrin-conv (build/release); KESTRIN_CHROMIUM, the browser (else
// `chromium` on the PATH). Output goes to build/web-test/.
import { spawnSync } from 'node:child_process';
import { closeSync, createReadStream, existsSync, mkdirSync, openSync, readFileSync, readdirSync, rmSync, statSync,
  writeSync } from 'node:fs';
import { createServer } from 'node:http';
import { delimiter, dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { runInNewContext } from 'node:vm';
import { chromium } from 'playwright-core';

export const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const pageDir = resolve(process.env.KESTRIN_WEB_PAGE ?? join(root, 'build/wasm/web'));
export const nativeDir = resolve(process.env.KESTRIN_NATIVE ?? join(root, 'build/release'));
export const outDir = join(root, 'build/web-test');
export const pageUrl = pathToFileURL(join(pageDir, 'index.html')).href;
mkdirSync(outDir, { recursive: true });

for (const needed of [join(pageDir, 'index.html'), join(pageDir, 'kestrin.js'), join(nativeDir, 'kestrin'),
  join(nativeDir, 'kestrin-conv')]) {
  if (!existsSync(needed)) throw new Error(`${needed} is missing: build the wasm preset's page and the release programs`);
}

function findChromium() {
  if (process.env.KESTRIN_CHROMIUM) return process.env.KESTRIN_CHROMIUM;
  for (const folder of (process.env.PATH ?? '').split(delimiter)) {
    const candidate = join(folder, 'chromium');
    if (folder && existsSync(candidate) && statSync(candidate).isFile()) return candidate;
  }
  throw new Error('no chromium on the PATH (apt-get install chromium), nor KESTRIN_CHROMIUM');
}

/// The browser, and the requests that tried to leave the machine: every
/// URL that is not file:, blob:, data: or on localhost is aborted and kept.
/// With `persistent`, a profile on disk, as a user's browser has: a new
/// context is off the record and keeps its storage in memory.
export async function launch({ persistent = false } = {}) {
  let browser;
  let context;
  if (persistent) {
    const profile = join(outDir, 'profile');
    rmSync(profile, { recursive: true, force: true });
    context = await chromium.launchPersistentContext(profile, { executablePath: findChromium(), locale: 'fr-FR',
      acceptDownloads: true });
    browser = { close: () => context.close(), newContext: () => { throw new Error('a persistent profile has one context'); } };
  } else {
    browser = await chromium.launch({ executablePath: findChromium() });
    context = await browser.newContext({ locale: 'fr-FR', acceptDownloads: true });
  }
  const outside = [];
  await context.route('**/*', (route) => {
    const url = new URL(route.request().url());
    const local = ['file:', 'blob:', 'data:'].includes(url.protocol) ||
      ['localhost', '127.0.0.1', '[::1]'].includes(url.hostname);
    if (local) return route.continue();
    outside.push(url.href);
    return route.abort();
  });
  const errors = [];
  context.on('weberror', (error) => errors.push(String(error.error())));
  return { browser, context, outside, errors };
}

/// A page of `context` opened on the assembled page, the core ready.
export async function openPage(context, viewport = { width: 1280, height: 900 }, url = pageUrl) {
  const page = await context.newPage();
  await page.setViewportSize(viewport);
  await page.goto(url);
  await page.waitForSelector('body[data-ready]', { state: 'attached' });
  return page;
}

/// A native program run on standard input `input` (bytes or text).
export function run(program, args, input) {
  const result = spawnSync(join(nativeDir, program), args, { input, maxBuffer: 1 << 30 });
  if (result.error) throw result.error;
  return { stdout: result.stdout, stderr: result.stderr.toString('latin1'), status: result.status };
}

/// The dialogue's table for a position typed as decimal texts: the eight
/// texts from km to m, and the distortion, as `kestrin` prints them; or
/// its message on standard error when it stops instead.
export function dialogueTable(latitude, longitude) {
  const { stdout, stderr } = run('kestrin', [], `${latitude}\n${longitude}\n`);
  const lines = stdout.toString('latin1').split('\r\n');
  const rows = lines.filter((line) => /^ +(kilo-|hecto-|deca-|)metrique +: {3}/.test(line));
  const distortion = lines.find((line) => line.startsWith('  distorsion lineaire (en mm par km) :'));
  if (rows.length !== 4 || !distortion) return { message: stderr.replace(/\r\n$/, '') };
  // Each row: its label to column 21, the UTM text, blanks, the MGRS text
  // from column 46 (the dialogue's own layout).
  return {
    utm: rows.map((row) => row.slice(21, 46).trimEnd()),
    mgrs: rows.map((row) => row.slice(46).trimEnd()),
    distortion: distortion.split(':')[1].trim(),
  };
}

/// kestrin-conv's output for one line.
export function convLine(line, args = []) {
  return run('kestrin-conv', args, `${line}\n`).stdout.toString('utf8').replace(/\n$/, '');
}

/// Every file of the assembled page and its size in bytes.
export function pageFiles() {
  return readdirSync(pageDir).map((name) => ({ name, bytes: statSync(join(pageDir, name)).size }));
}

/// A static server of the page's folder on localhost: { url, close(),
/// served (the names asked for) }.
export async function serve() {
  const served = [];
  const types = { html: 'text/html', css: 'text/css', js: 'text/javascript', webmanifest: 'application/manifest+json',
    svg: 'image/svg+xml', png: 'image/png' };
  const server = createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname.slice(1)) || 'index.html';
    served.push(name);
    if (name.includes('/') || name.startsWith('.') || !existsSync(join(pageDir, name))) {
      response.writeHead(404).end();
      return;
    }
    const type = types[name.split('.').pop()] ?? 'application/octet-stream';
    response.writeHead(200, { 'content-type': type.startsWith('image/png') ? type : `${type}; charset=utf-8` });
    createReadStream(join(pageDir, name)).on('error', () => response.end()).pipe(response);
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    served,
    close: () => new Promise((done) => {
      server.closeAllConnections();
      server.close(done);
    }),
  };
}

// The catalogue's reasons (src/reasons/reasons.cpp): name -> kestrin-conv's
// ASCII text, and the page's own French for each name (web/french.js).
const catalogue = new Map([...readFileSync(join(root, 'src/reasons/reasons.cpp'), 'utf8')
  .matchAll(/\{Reason::(\w+), "\w+",\s*((?:"(?:[^"\\]|\\.)*"\s*)+)\}/g)]
  .map(([, name, texts]) => [name, [...texts.matchAll(/"((?:[^"\\]|\\.)*)"/g)].map((m) => m[1]).join('')]));
export const reasonTexts = catalogue;
export const pageFrench = runInNewContext(`${readFileSync(join(root, 'web/french.js'), 'utf8')}; kestrinFrench`);

/// The page's French for a reason kestrin-conv writes as `text` (its
/// catalogue's name, then the page's words), or `text` itself when it is
/// none of the catalogue's.
export function frenchOf(text) {
  for (const [name, ascii] of catalogue) if (ascii === text && name !== 'none') return pageFrench[name] ?? text;
  return text;
}

/// The resident memory, in bytes, of every process below this one (the
/// browser and its renderers, GPU and utility processes).
export function browserMemory(each = null) {
  const parent = new Map();
  const rss = new Map();
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      parent.set(pid, stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      rss.set(pid, Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))?.[1] ?? 0) * 1024);
    } catch {
      // A process that ended meanwhile.
    }
  }
  const mine = (pid) => {
    for (let p = pid; p && p !== '0'; p = parent.get(p)) if (p === String(process.pid)) return p !== pid;
    return false;
  };
  let total = 0;
  for (const [pid, bytes] of rss) {
    if (!mine(pid)) continue;
    total += bytes;
    if (each) each.set(pid, Math.max(each.get(pid) ?? 0, bytes));
  }
  return total;
}

/// A file of `megabytes` MB made in the page: one megabyte of positions,
/// repeated; dropped on the page by dropMade. Gives that megabyte's text
/// and the file's size.
export async function makeRepeated(target, megabytes, name = 'grand.txt') {
  return target.evaluate(({ megabytes, name }) => {
    const lines = [];
    let size = 0;
    for (let i = 0; size < 1 << 20; i += 1) {
      const line = `${(45 + (i % 1000) / 1000).toFixed(4)} ${(6 + (i % 977) / 977).toFixed(4)}\n`;
      lines.push(line);
      size += line.length;
    }
    const text = lines.join('').slice(0, 1 << 20).replace(/[^\n]*$/, '');
    const piece = new Blob([text]);
    window.kestrinTestFile = new File(new Array(megabytes).fill(piece), name, { type: 'text/plain' });
    return { bytes: window.kestrinTestFile.size, piece: text };
  }, { megabytes, name });
}

export async function dropMade(target) {
  await target.evaluate(() => {
    const data = new DataTransfer();
    data.items.add(window.kestrinTestFile);
    document.getElementById('drop').dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true }));
  });
}

/// makeRepeated, then dropMade.
export async function dropRepeated(target, megabytes, name) {
  const made = await makeRepeated(target, megabytes, name);
  await dropMade(target);
  return made;
}

/// A file of `megabytes` MB on disk in build/web-test: one megabyte of
/// positions (`piece`), repeated. Gives { path, bytes, piece }.
export function writeRepeated(megabytes, name = 'grand.txt') {
  const lines = [];
  let size = 0;
  for (let i = 0; size < 1 << 20; i += 1) {
    const line = `${(45 + (i % 1000) / 1000).toFixed(4)} ${(6 + (i % 977) / 977).toFixed(4)}\n`;
    lines.push(line);
    size += line.length;
  }
  const piece = Buffer.from(lines.join('').slice(0, 1 << 20).replace(/[^\n]*$/, ''));
  const path = join(outDir, name);
  const fd = openSync(path, 'w');
  for (let i = 0; i < megabytes; i += 1) writeSync(fd, piece);
  closeSync(fd);
  return { path, bytes: piece.length * megabytes, piece };
}
