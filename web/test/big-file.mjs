// A file of more than 1 GB through the page, over http, its memory
// measured: too long for CI (about half a minute), run by hand; CI runs
// the same with 120 MB (large.test.mjs).
//
//   KESTRIN_WEB_PAGE=build/wasm/web/page KESTRIN_NATIVE=build/release node web/test/big-file.mjs [MB] [disk]
//
// With `disk`, the page opened from disk: its output goes to Blobs.
import { readFileSync, rmSync } from 'node:fs';
import { browserMemory, launch, openPage, pageUrl, serve, writeRepeated } from './support.mjs';

const megabytes = Number(process.argv[2] ?? 1100);
const session = await launch({ persistent: true });
const server = await serve();
const page = await openPage(session.context, undefined, process.argv[3] === 'disk' ? pageUrl : server.url);
const each = new Map();
// A file on disk, as a user's is (a Blob made in the page would be held
// by the browser itself).
const { path, bytes } = writeRepeated(megabytes);
const base = browserMemory();
const started = Date.now();
await page.setInputFiles('#file', path);
let peak = base;
while (!(await page.locator('#download').isVisible())) {
  peak = Math.max(peak, browserMemory(each));
  await page.waitForTimeout(200);
}
const kind = (pid) => {
  try {
    return /--type=([\w-]+)/.exec(readFileSync(`/proc/${pid}/cmdline`, 'utf8'))?.[1] ?? 'browser';
  } catch {
    return '?';
  }
};
console.log(`${(bytes / 1e6).toFixed(0)} MB in ${((Date.now() - started) / 1000).toFixed(1)} s; memory ${(base / 1e6).toFixed(0)} MB ` +
  `before, ${(peak / 1e6).toFixed(0)} MB at most (+${((peak - base) / 1e6).toFixed(0)} MB)`);
for (const [pid, rss] of [...each].sort((a, b) => b[1] - a[1]).slice(0, 4)) console.log(`  ${kind(pid)} ${pid}: ${(rss / 1e6).toFixed(0)} MB at most`);
console.log(await page.textContent("#file-status"));
console.log("stored:", await page.evaluate(async () => { try { const r = await navigator.storage.getDirectory(); return (await (await r.getFileHandle("conversion-kestrin")).getFile()).size; } catch (e) { return String(e); } }));
await session.browser.close();
await server.close();
rmSync(path);
