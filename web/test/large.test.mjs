// Files of any size through the page: made in the browser (a Blob of one
// piece repeated, nothing written to disk), converted in pieces with the
// browser's memory measured, cancelled, refused with a French message
// above what the page converts, failed in French when the browser has no
// room for the output; the first lines in error listed with their
// numbers; a new option or the same file again converts again; line counts
// for every line end.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { browserMemory, dropRepeated, frenchOf, launch, openPage, outDir, run, serve, writeRepeated } from './support.mjs';

let session;
let page;
let server;

// Over http, as installed: the output goes to the origin's private
// storage. (Opened from disk it goes to Blobs: web/test/file.test.mjs.)
before(async () => {
  session = await launch({ persistent: true });
  server = await serve();
  page = await openPage(session.context, undefined, server.url);
});

after(async () => {
  await session?.browser.close();
  await server?.close();
});

const status = () => page.textContent('#file-status');

test('a file of 250 MB converts in pieces, the browser\'s memory bounded, the output kestrin-conv\'s', async () => {
  const megabytes = Number(process.env.KESTRIN_WEB_LARGE_MB ?? 250);
  // A file on disk, as a user's is (a Blob made in the page would be held
  // by the browser itself).
  const { path, bytes, piece } = writeRepeated(megabytes);
  const base = browserMemory();
  const started = Date.now();
  await page.setInputFiles('#file', path);
  let peak = base;
  while (!(await page.locator('#download').isVisible())) {
    peak = Math.max(peak, browserMemory());
    await page.waitForTimeout(200);
    assert.doesNotMatch(await status(), /échoué|pas pu/);
  }
  const seconds = (Date.now() - started) / 1000;
  const grown = peak - base;
  process.stdout.write(`# ${(bytes / 1e6).toFixed(0)} MB converted in ${seconds.toFixed(1)} s; the browser's ` +
    `memory grew by ${(grown / 1e6).toFixed(0)} MB at most (from ${(base / 1e6).toFixed(0)} MB)\n`);
  // What is held is a few parts and the module, not the file nor its
  // output (about 2.4 times the file: 600 MB here).
  assert.ok(grown < 400e6, `${grown} bytes for a file of ${bytes}`);
  // The output: kestrin-conv's for the piece, repeated, checked at its two ends.
  rmSync(path);
  const expected = run('kestrin-conv', [], piece).stdout;
  const ends = await page.evaluate(async (length) => {
    const blob = await (await fetch(document.getElementById('download').href)).blob();
    const hash = async (part) => [...new Uint8Array(await crypto.subtle.digest('SHA-256', await part.arrayBuffer()))]
      .map((b) => b.toString(16).padStart(2, '0')).join('');
    return { size: blob.size, head: await hash(blob.slice(0, length)), tail: await hash(blob.slice(blob.size - length)) };
  }, expected.length);
  const sha = createHash('sha256').update(expected).digest('hex');
  assert.equal(ends.size, expected.length * megabytes);
  assert.deepEqual([ends.head, ends.tail], [sha, sha]);
  assert.match(await status(), new RegExp(`^${(piece.toString().split('\n').length - 1) * megabytes}`.replace(/(\d)(?=(\d{3})+$)/g, '$1\\s')));
});

test('an output the browser has no room for fails in French, and nothing is offered', async () => {
  // The origin given 4 MB, the output some 24 MB: the storage's writes
  // fall short.
  const cdp = await session.context.newCDPSession(page);
  const origin = new URL(server.url).origin;
  await cdp.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: 4e6 });
  try {
    const { path } = writeRepeated(10, 'sans-place.txt');
    await page.evaluate(() => { document.getElementById('file-status').textContent = ''; });
    await page.setInputFiles('#file', path);
    await page.waitForFunction(() => /échoué|Fichier prêt/.test(document.getElementById('file-status').textContent));
    assert.match(await status(), /^La conversion a échoué : le navigateur n'a plus la place d'écrire le résultat/);
    assert.ok(await page.locator('#download').isHidden());
    rmSync(path);
  } finally {
    await cdp.send('Storage.overrideQuotaForOrigin', { origin });
    await cdp.detach();
  }
});

test('a conversion is cancelled by its button, and nothing is offered', async () => {
  const { path } = writeRepeated(300, 'annulé.txt');
  await page.evaluate(() => { document.getElementById('progress').value = 0; });
  await page.setInputFiles('#file', path);
  await page.waitForFunction(() => Number(document.getElementById('progress').value) > 0);
  await page.click('#cancel');
  assert.equal(await status(), 'Conversion annulée : aucun fichier n\'est écrit.');
  assert.ok(await page.locator('#file-work').isHidden());
  await page.waitForTimeout(500);
  assert.ok(await page.locator('#download').isHidden());
  assert.equal(await status(), 'Conversion annulée : aucun fichier n\'est écrit.');
  rmSync(path);
});

test('a file above what the page converts is refused at once, in French', async () => {
  const started = Date.now();
  await dropRepeated(page, 2100, 'énorme.txt');
  await page.waitForFunction(() => /Ce fichier fait 2,2 Go : la page en convertit au plus 2 Go/
    .test(document.getElementById('file-status').textContent));
  assert.ok(Date.now() - started < 5000);
  assert.ok(await page.locator('#file-work').isHidden());
});

async function choose(path) {
  await page.evaluate(() => { document.getElementById('download').hidden = true; });
  await page.setInputFiles('#file', path);
  await page.locator('#download').waitFor({ state: 'visible' });
}

const download = async () => {
  const [file] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
  return readFileSync(await file.path());
};

test('the first 100 lines in error are listed with their numbers, in the page\'s French', async () => {
  const lines = [];
  for (let i = 0; i < 400; i += 1) lines.push(i % 3 === 1 ? `${95 + (i % 5)} 7` : i % 3 === 2 ? 'abc' : '45 7');
  const bytes = Buffer.from(`${lines.join('\n')}\n`);
  const path = join(outDir, 'erreurs.txt');
  writeFileSync(path, bytes);
  await choose(path);
  const expected = run('kestrin-conv', [], bytes).stderr.trim().split('\n');
  assert.ok(expected.length > 100);
  const listed = await page.$$eval('#file-errors li', (items) => items.map((li) => li.textContent));
  assert.deepEqual(listed, expected.slice(0, 100).map((line) => {
    const [, number, reason] = /^kestrin-conv: -:(\d+): (.*)$/.exec(line);
    return `ligne ${number} : ${frenchOf(reason)}`;
  }));
  assert.equal(await page.textContent('#file-errors-title'), `Les 100 premières lignes en erreur (sur ${expected.length})`);
});

test('another option converts again, the same file chosen again converts again', async () => {
  const bytes = Buffer.from('45.8326 6.8652\n-33.9249 18.4241\n');
  const path = join(outDir, 'deux.txt');
  writeFileSync(path, bytes);
  await page.check('input[name="form"][value=""]');
  await page.setChecked('#scale', false);
  await choose(path);
  assert.ok((await download()).equals(run('kestrin-conv', [], bytes).stdout));
  assert.equal(await page.inputValue('#file'), '', 'the input is emptied, so that the same file is a change again');
  await page.evaluate(() => { document.getElementById('download').hidden = true; });
  await page.check('#scale');
  await page.locator('#download').waitFor({ state: 'visible' });
  assert.ok((await download()).equals(run('kestrin-conv', ['-k'], bytes).stdout));
  await page.evaluate(() => { document.getElementById('file-status').textContent = ''; });
  await choose(path);
  assert.match(await status(), /^2 lignes/);
});

test('lines are counted at every line end kestrin-conv takes, CR alone too; one line is "1 ligne"', async () => {
  for (const [text, shown] of [['45 7\r46 7\r47 7\r', '3 lignes'], ['45 7\r\n46 7', '2 lignes'], ['45 7', '1 ligne'],
    ['45 7\r\r\n46 7\n', '3 lignes']]) {
    const path = join(outDir, 'fins.txt');
    writeFileSync(path, text);
    await choose(path);
    assert.match(await status(), new RegExp(`^${shown} en`), JSON.stringify(text));
    const output = (await download()).toString().split('\n').length - 1;
    assert.equal(`${output} ligne${output > 1 ? 's' : ''}`, shown, 'as many lines as kestrin-conv writes');
  }
});

test('no request left the machine, and no script failed', () => {
  assert.deepEqual(session.outside, []);
  assert.deepEqual(session.errors, []);
});
