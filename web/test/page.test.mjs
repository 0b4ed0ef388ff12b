// The page in headless Chromium, opened from disk: a position typed gives
// the dialogue's table and kestrin-conv's references, a reference typed
// gives kestrin-conv's position, the keyboard reaches everything, nothing
// leaves the machine, the page is small and quick; screenshots at phone and
// desktop widths.
import assert from 'node:assert/strict';
import { availableParallelism, loadavg } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { convLine, dialogueTable, frenchOf, launch, openPage, outDir, pageFiles, pageFrench, pageUrl, reasonTexts, serve } from './support.mjs';

let session;
let page;

before(async () => {
  session = await launch();
  page = await openPage(session.context);
});

after(async () => {
  await session?.browser.close();
});

async function typePosition(text) {
  await page.fill('#position', '');
  await page.locator('#position').pressSequentially(text);
}

async function shownTable() {
  return page.evaluate(() => ({
    message: document.getElementById('dialogue-message').hidden ? '' : document.getElementById('dialogue-message').textContent,
    utm: [...document.querySelectorAll('#dialogue-table td[data-utm]')].map((cell) => cell.textContent.trimEnd()),
    mgrs: [...document.querySelectorAll('#dialogue-table td[data-mgrs]')].map((cell) => cell.textContent.trimEnd()),
    distortion: document.getElementById('distortion').textContent,
    zoneBand: document.getElementById('zone-band').textContent,
    standard: [...document.querySelectorAll('#standard tbody tr')].map((row) => ({
      cell: row.cells[0].textContent,
      mgrs: row.querySelector('output[id^="mgrs-"]').textContent,
      utm: row.querySelector('output[id^="utm-"]').textContent,
    })),
    facts: ['scale-factor', 'distortion-standard', 'convergence'].map((id) => document.getElementById(id).textContent),
    dialogueOpen: document.getElementById('dialogue-section').open,
    error: document.getElementById('position-error').hidden ? '' : document.getElementById('position-error').textContent,
    sketch: document.getElementById('sketch-caption').textContent,
  }));
}

// The standard references kestrin-conv gives for a position, as the page
// shows them: MGRS at 2 to 5 digits spaced as on a map, and UTM or UPS cut
// down to the same cell (kestrin-conv's millimetres floored to the cell:
// kestrin-conv rounds its UTM, MGRS cuts); the scale, the distortion and
// the convergence.
function standardReferences(typed) {
  const cells = [['1 km', 2, 1000], ['100 m', 3, 100], ['10 m', 4, 10], ['1 m', 5, 1]];
  const [zone, easting, northing, , scale, distortion, convergence] =
    convLine(typed, ['-u', '-m', '-k', '-c', '--pas', '1mm']).split(' ');
  // A point on a cell's edge (to the millimetre) may be in either cell.
  const cut = (metres, cell) => {
    const corner = Math.floor(Number(metres) / cell) * cell;
    return Number(metres) - corner < 0.001 ? [corner, corner - cell] : [corner];
  };
  const decimal = (text, digits) => Number(text.split('=')[1]).toFixed(digits).replace('.', ',').replace(/^-(0,0*)$/, '$1')
    .replace('-', '−');
  return {
    standard: cells.map(([cell, digits, metres]) => ({
      cell,
      mgrs: convLine(typed, ['-m', '-p', String(digits)]).replace(/^(\d*[A-Z])([A-Z]{2})(\d*)$/,
        (_, z, square, d) => `${z} ${square} ${d.slice(0, d.length / 2)} ${d.slice(d.length / 2)}`),
      utm: { zone, easting: cut(easting, metres), northing: cut(northing, metres) },
    })),
    facts: [decimal(scale, 6), `${decimal(distortion, 1)} mm par km`, decimal(convergence, 2)],
  };
}

function checkStandard(shown, typed) {
  const expected = standardReferences(typed);
  assert.deepEqual(shown.standard.map(({ cell, mgrs }) => ({ cell, mgrs })),
    expected.standard.map(({ cell, mgrs }) => ({ cell, mgrs })), typed);
  shown.standard.forEach(({ utm }, i) => {
    const [zone, easting, northing] = utm.split(' ');
    const want = expected.standard[i].utm;
    assert.equal(zone, want.zone, typed);
    assert.match(easting, /^\d{7}$/, utm);
    assert.match(northing, /^\d{7}$/, utm);
    assert.ok(want.easting.includes(Number(easting)) && want.northing.includes(Number(northing)),
      `${typed}: ${utm}, kestrin-conv's ${want.easting} ${want.northing}`);
  });
  assert.deepEqual(shown.facts.map((fact, i) => (i === 2 ? fact.split('°')[0] : fact)), expected.facts, typed);
  // Each UTM or UPS reference names the MGRS reference's cell: its digits
  // lead the easting and the northing within their 100 km square.
  for (const { mgrs, utm } of shown.standard) {
    const [, e, n] = mgrs.split(' ').slice(1);
    const [, easting, northing] = utm.split(' ');
    assert.equal(easting.slice(2, 2 + e.length), e, `${utm} and ${mgrs}`);
    assert.equal(northing.slice(2, 2 + n.length), n, `${utm} and ${mgrs}`);
  }
}

// Each position as typed, and as the dialogue reads it (decimal degrees,
// the decimal point): the same doubles.
const positions = [
  // The README's session.
  { typed: '45 7', dialogue: ['45', '7'] },
  // Decimal comma, read as kestrin-conv reads it (45,8326 is not 45 here).
  { typed: '45,8326 6,8652', dialogue: ['45.8326', '6.8652'] },
  { typed: '45,8326;6,8652', dialogue: ['45.8326', '6.8652'] },
  // Degrees, minutes, seconds with hemisphere letters, in the other order.
  { typed: '7°15\'E 45°30\'N', dialogue: ['45.5', '7.25'] },
  { typed: '45d30m0s 7:15:00', dialogue: ['45.5', '7.25'] },
  // South and west: the dialogue's asterisks where it has no northing,
  // kestrin-conv's false northing.
  { typed: '33.9249 S, 18.4241 E', dialogue: ['-33.9249', '18.4241'] },
  { typed: '-12.5 -77.25', dialogue: ['-12.5', '-77.25'] },
  // Norway: the standard zone is 32V, the dialogue's 31V.
  { typed: '60 4', dialogue: ['60', '4'] },
  // A negative zero is south: the false northing.
  { typed: '-0 7', dialogue: ['-0', '7'] },
];

test('a position typed shows the dialogue\'s table and kestrin-conv\'s references for it', async () => {
  for (const { typed, dialogue } of positions) {
    await typePosition(typed);
    const shown = await shownTable();
    const expected = dialogueTable(...dialogue);
    assert.equal(shown.error, '', typed);
    assert.equal(shown.message, '', typed);
    assert.deepEqual(shown.utm, expected.utm, typed);
    assert.deepEqual(shown.mgrs, expected.mgrs, typed);
    assert.equal(shown.distortion, expected.distortion, typed);
    assert.equal(shown.zoneBand, expected.utm[3].split(' ')[0], typed);
    checkStandard(shown, typed);
    assert.equal(shown.dialogueOpen, false, 'the dialogue\'s table is in a closed section');
    assert.match(shown.sketch, new RegExp(`carré de 100 km ${shown.standard[0].mgrs.split(' ')[1]}`), typed);
  }
});

test('the standard zone leads; where the dialogue\'s zone differs, its table stays in its closed section', async () => {
  // Norway and Svalbard: the dialogue takes the zone of the longitude alone.
  for (const [typed, standard, dialogue] of [['60.5 4', '32V', '31V'], ['79 8.9', '31X', '32X']]) {
    await typePosition(typed);
    const shown = await shownTable();
    checkStandard(shown, typed);
    assert.ok(shown.standard.every(({ mgrs, utm }) => mgrs.startsWith(`${standard} `) && utm.startsWith(`${standard} `)));
    assert.equal(shown.zoneBand, dialogue);
    assert.equal(shown.dialogueOpen, false);
    assert.ok(await page.locator('#dialogue-table').isHidden(), 'the table is not shown until asked for');
    assert.match(await page.textContent('#grid-zone'), new RegExp(standard));
    assert.match(await page.textContent('#dialogue-section summary'), /conventions/);
    assert.match(await page.textContent('#dialogue-section'), /sa zone peut donc différer de la zone standard/);
  }
});

test('the sketch labels its grid lines in km and, on the caps, the meridians', async () => {
  await typePosition('45.8326 6.8652');
  const km = await page.$$eval('#sketch text.km', (texts) => texts.map((t) => t.textContent));
  // The square LR of zone 32T: eastings 300 to 400 km, northings 5000 to 5100 km.
  assert.deepEqual(km.filter((_, i) => i % 2 === 0), ['300', '320', '340', '360', '380', '400']);
  assert.deepEqual(km.filter((_, i) => i % 2 === 1), ['5000', '5020', '5040', '5060', '5080', '5100']);
  for (const [typed, meridians] of [['85 10', ['0°', '180°', '90° E', '90° O']], ['-85 10', ['180°', '0°', '90° E', '90° O']]]) {
    await typePosition(typed);
    assert.deepEqual(await page.$$eval('#sketch text.meridian', (texts) => texts.map((t) => t.textContent)), meridians);
  }
});

test('on the caps the dialogue stops as kestrin does, said calmly in its section, and the references are UPS', async () => {
  for (const [typed, latitude, longitude] of [['85 10', '85', '10'], ['-85 10', '-85', '10']]) {
    await typePosition(typed);
    const shown = await shownTable();
    const expected = dialogueTable(latitude, longitude);
    assert.ok(expected.message, 'kestrin stops');
    assert.ok(shown.message.includes(expected.message.trim()), `${shown.message} has ${expected.message}`);
    assert.equal(await page.getAttribute('#dialogue-message', 'class'), 'help', 'not an error');
    assert.equal(shown.dialogueOpen, false);
    checkStandard(shown, typed);
    assert.match(shown.sketch, /calotte/);
  }
});

test('every reason of the catalogue has the page\'s own accented French', () => {
  const names = [...reasonTexts.keys()].filter((name) => name !== 'none');
  assert.ok(names.length > 60, `${names.length} reasons read from the catalogue`);
  assert.deepEqual(names.filter((name) => !pageFrench[name]), []);
  assert.deepEqual(Object.keys(pageFrench).filter((name) => !reasonTexts.has(name)), []);
  for (const name of names) {
    assert.doesNotMatch(pageFrench[name], /\b(degres|reference|separateur|hemisphere|ordonnee|carre|negative)\b|--/, name);
  }
});

test('a line that is no position shows kestrin-conv\'s reason, in the page\'s French', async () => {
  for (const typed of ['45', '45,5,7', '95 7', 'N45 7']) {
    await typePosition(typed);
    const shown = await shownTable();
    const written = convLine(typed);
    assert.match(written, /^ERREUR : /);
    assert.equal(shown.error, frenchOf(written.slice('ERREUR : '.length)), typed);
    assert.equal(await page.getAttribute('#position', 'aria-invalid'), 'true');
    assert.ok(await page.locator('#position-result').isHidden());
  }
});

test('a reference typed gives kestrin-conv\'s position, in degrees and in DMS', async () => {
  const references = ['32TLR3420077664', '32T LR 342 776', '32tlr34207766', '32T 0334201 5077665',
    '34 sud 261882 6243182', 'Z 2096454 1452981', 'BAT9645447018', '32TLR'];
  for (const reference of references) {
    await page.fill('#reference', reference);
    assert.equal(await page.textContent('#decimal'), convLine(reference), reference);
    // kestrin-conv's DMS with the degree sign and O for the west, as the help writes them.
    assert.equal(await page.textContent('#dms'), convLine(reference, ['-d']).replaceAll(/(\d)d/g, '$1°').replace(/W$/, 'O'),
      reference);
    assert.ok(await page.locator('#reference-error').isHidden(), reference);
  }
  for (const reference of ['YAA', '33S 500000 1200000', '32TLR123']) {
    await page.fill('#reference', reference);
    const written = convLine(reference);
    assert.match(written, /^ERREUR : /, reference);
    assert.equal(await page.textContent('#reference-error'), frenchOf(written.slice('ERREUR : '.length)), reference);
    assert.ok(await page.locator('#reference-result').isHidden(), reference);
  }
  await page.fill('#reference', '05QKC9075612730');
  assert.match(await page.textContent('#dms'), /^19°59'59\.\d{5}"N 155°00'00\.\d{5}"O$/);
  await page.fill('#reference', '45 7');
  assert.match(await page.textContent('#reference-error'), /position/);
});

test('the keyboard alone reaches every field and button, and a copy button copies', async () => {
  await page.reload();
  await page.waitForSelector('body[data-ready]', { state: 'attached' });
  const reached = [];
  for (let i = 0; i < 24; i += 1) {
    await page.keyboard.press('Tab');
    reached.push(await page.evaluate(() => document.activeElement.id || document.activeElement.dataset.copy ||
      document.activeElement.getAttribute('name') || document.activeElement.tagName));
  }
  for (const id of ['position', 'mgrs-2', 'utm-2', 'mgrs-5', 'utm-5', 'reference', 'decimal', 'dms', 'file', 'form', 'scale']) {
    assert.ok(reached.includes(id), `Tab reaches ${id}: ${reached.join(' ')}`);
  }
  await page.focus('button[data-copy="mgrs-5"]');
  await page.keyboard.press('Enter');
  const status = page.locator('#position-result').locator('..').locator('.copy-status');
  await status.filter({ hasText: 'Copié' }).waitFor();
  assert.equal(await status.textContent(), `Copié : ${await page.textContent('#mgrs-5')}`);
  // A notice of the position before is gone when the position changes.
  await typePosition('46 8');
  assert.equal(await status.textContent(), '');
  // And a reference's, when the reference changes.
  await page.click('button[data-copy="decimal"]');
  const referenceStatus = page.locator('#reference-result').locator('..').locator('.copy-status');
  await referenceStatus.filter({ hasText: 'Copié' }).waitFor();
  await page.fill('#reference', '32TLR34207766');
  assert.equal(await referenceStatus.textContent(), '');
  // Every field has a label a screen reader says.
  for (const id of ['position', 'reference', 'file']) {
    assert.ok(await page.locator(`label[for="${id}"]`).count(), `a label for ${id}`);
  }
});

test('the page is French', async () => {
  assert.equal(await page.getAttribute('html', 'lang'), 'fr');
  const text = await page.textContent('body');
  for (const english of [/\bChoose\b/, /\bNo file\b/, /\bCopy\b/, /\bDownload\b/]) assert.doesNotMatch(text, english);
  // Nor words a walker does not know: the programs' names and options.
  for (const word of ['kestrin-conv', '--csv', '--tableur', '-k)', 'dialogue kestrin', 'octet pour octet']) {
    assert.ok(!text.includes(word), `the page says "${word}"`);
  }
});

test('the page\'s folder holds at most 300 KB, and opened from disk the page loads only its own files', async () => {
  const fresh = await session.context.newPage();
  const loaded = [];
  fresh.on('request', (request) => loaded.push(request.url()));
  await fresh.goto(pageUrl);
  await fresh.waitForSelector('body[data-ready]', { state: 'attached' });
  const files = new Map(pageFiles().map((file) => [file.name, file.bytes]));
  const ownUrl = pageUrl.replace(/index\.html$/, '');
  let bytes = 0;
  for (const url of loaded.filter((u) => !u.startsWith('blob:') && !u.startsWith('data:'))) {
    assert.ok(url.startsWith(ownUrl), `${url} is the page's own`);
    const name = url.slice(ownUrl.length);
    assert.ok(files.has(name), `${name} is in the page's folder`);
    bytes += files.get(name);
  }
  // Installed, the page loads every file of its folder (its service
  // worker caches them all): the whole folder is held to 300 KB.
  const total = [...files.values()].reduce((a, b) => a + b, 0);
  assert.ok(bytes <= total);
  process.stdout.write(`# the page's folder is ${total} bytes (${bytes} loaded from disk): ${[...files].map(([n, b]) => `${n} ${b}`).join(', ')}\n`);
  assert.ok(total <= 300 * 1000, `${total} bytes`);
  await fresh.close();
});

test('the first result shows within 200 ms of opening the page (median of 5 loads, each in a new tab)', async (t) => {
  // The first result: the moment the references and the table are written,
  // from the start of the navigation (performance.now() in the page). In a
  // context of its own: the request guard's routing would add its round
  // trips to every file.
  const context = await session.browser.newContext();
  const times = [];
  for (let i = 0; i < 5; i += 1) {
    const fresh = await context.newPage();
    await fresh.goto(pageUrl);
    await fresh.waitForSelector('body[data-ready]', { state: 'attached' });
    assert.ok(await fresh.textContent('#mgrs-5'));
    times.push(Number(await fresh.getAttribute('body', 'data-ready')));
    await fresh.close();
  }
  await context.close();
  times.sort((a, b) => a - b);
  const load = loadavg()[0];
  const measured = `first result at ${times.map((ms) => ms.toFixed(0)).join(', ')} ms (load average ${load.toFixed(1)})`;
  process.stdout.write(`# ${measured}\n`);
  // A machine more than half busy measures its queue, not the page: a slow
  // time there is told, not judged.
  if (times[2] > 200 && load > availableParallelism() / 2) {
    t.skip(`the machine is busy: ${measured}`);
    return;
  }
  assert.ok(times[2] <= 200, measured);
});

test('from a static server on localhost the page works the same, and offline after one visit', async () => {
  const server = await serve();
  const context = await session.browser.newContext({ locale: 'fr-FR' });
  const requests = [];
  context.on('request', (request) => requests.push({ url: request.url(), worker: Boolean(request.serviceWorker()) }));
  try {
    const served = await openPage(context, undefined, server.url);
    await served.fill('#position', '45 7');
    assert.equal((await served.textContent('#mgrs-5')).replaceAll(' ', ''), convLine('45 7', ['-m']));
    // The service worker has every file of the folder in its cache.
    await served.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 10000 });
    const names = pageFiles().map((file) => file.name).filter((name) => name !== 'sw.js');
    for (const name of names) assert.ok(server.served.includes(name), `${name} fetched at the first visit`);
    // No network at all: the server is gone and the browser is offline.
    await server.close();
    await context.setOffline(true);
    await served.reload();
    await served.waitForSelector('body[data-ready]', { state: 'attached' });
    await served.fill('#position', '60.5 4');
    assert.equal((await served.textContent('#mgrs-5')).replaceAll(' ', ''), convLine('60.5 4', ['-m']));
    const fresh = await context.newPage();
    await fresh.goto(server.url);
    await fresh.waitForSelector('body[data-ready]', { state: 'attached' });
    assert.ok(await fresh.textContent('#mgrs-5'));
    const own = requests.filter(({ url }) => !url.startsWith(server.url) && !/^(blob|data):/.test(url));
    assert.deepEqual(own, [], 'every request, the service worker\'s too, is to the page\'s own folder');
    assert.ok(requests.some(({ worker }) => worker), 'the service worker\'s requests are seen');
  } finally {
    await context.close();
    await server.close().catch(() => {});
  }
});

test('screenshots at phone and desktop widths; the page fits a phone\'s width', async () => {
  for (const [name, viewport] of [['phone', { width: 375, height: 812 }], ['desktop', { width: 1280, height: 900 }]]) {
    const shot = await openPage(session.context, viewport);
    await shot.fill('#position', '45,8326 6,8652');
    const width = await shot.evaluate(() => document.documentElement.scrollWidth);
    assert.ok(width <= viewport.width, `${name}: ${width} px wide`);
    // The sketch's text as drawn on the screen: 12 px at the least.
    const smallest = await shot.evaluate(() => Math.min(...[...document.querySelectorAll('#sketch text')]
      .map((text) => parseFloat(getComputedStyle(text).fontSize) * text.ownerSVGElement.getBoundingClientRect().width /
        text.ownerSVGElement.viewBox.baseVal.width)));
    assert.ok(smallest >= 12, `${name}: text of ${smallest.toFixed(1)} px in the sketch`);
    await shot.screenshot({ path: join(outDir, `page-${name}.png`), fullPage: true });
    await shot.close();
  }
  // The README's picture (docs/web-page.png is a copy): the position's part
  // of the page, at a tablet's width.
  const readme = await openPage(session.context, { width: 600, height: 900 });
  await readme.fill('#position', '45,8326 6,8652');
  await readme.locator('#position').blur();
  await readme.locator('section').first().screenshot({ path: join(outDir, 'page-readme.png') });
  await readme.close();
});

test('no request left the machine, and no script failed', async () => {
  assert.deepEqual(session.outside, []);
  assert.deepEqual(session.errors, []);
  // The guard itself: a request off the machine is seen and aborted.
  await page.evaluate(() => fetch('https://example.org/kestrin').catch(() => {}));
  assert.deepEqual(session.outside, ['https://example.org/kestrin']);
});
