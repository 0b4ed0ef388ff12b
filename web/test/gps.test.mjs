// GPS files through the page: GPX waypoints, route and track points, KML
// placemarks and GeoJSON points read with their names, elevations and
// times, each point's references kestrin-conv's for the line "lat lon" of
// its texts; the GPX written back read again, the CSV, the printable sheet
// as a PDF, and a clear message for a bad or a huge file.
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { convLine, frenchOf, launch, openPage, outDir } from './support.mjs';

let session;
let page;

before(async () => {
  session = await launch();
  page = await openPage(session.context);
});

after(async () => {
  await session?.browser.close();
});

const gpx = `<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="essai" xmlns="http://www.topografix.com/GPX/1/1">
  <wpt lat="45.8326" lon="6.8652"><ele>4808</ele><time>2026-07-14T09:30:00Z</time><name>Mont Blanc &amp; co</name></wpt>
  <wpt lat="60.5" lon="4"><name>Norvège, zone 32V</name></wpt>
  <wpt lat="-85" lon="10"><name>calotte sud</name></wpt>
  <wpt lat="95" lon="7"><name>hors du globe</name></wpt>
  <rte><rtept lat="-33.9249" lon="18.4241"><name>Le Cap</name></rtept></rte>
  <trk><trkseg>
    <trkpt lat="45.90000" lon="6.90000"><ele>1035.5</ele><time>2026-07-14T10:00:00Z</time></trkpt>
    <trkpt lat="-0" lon="-77.25"><ele>12</ele></trkpt>
  </trkseg></trk>
</gpx>
`;

const kml = `<?xml version="1.0" encoding="UTF-8"?>
<kml xmlns="http://www.opengis.net/kml/2.2"><Document>
  <Placemark><name>Refuge</name><TimeStamp><when>2026-08-01T12:00:00Z</when></TimeStamp>
    <Point><coordinates>6.8652,45.8326,3817</coordinates></Point></Placemark>
  <Placemark><name>Oslo</name><Point><coordinates> 10.7522,59.9139 </coordinates></Point></Placemark>
</Document></kml>
`;

const geojson = JSON.stringify({
  type: 'FeatureCollection',
  features: [
    { type: 'Feature', properties: { name: 'Sommet', time: '2026-08-02T08:00:00Z' },
      geometry: { type: 'Point', coordinates: [6.8652, 45.8326, 4808.7] } },
    { type: 'Feature', properties: { name: 'Deux' }, geometry: { type: 'MultiPoint', coordinates: [[4, 60.5], [8.9, 79]] } },
  ],
});

// Name, latitude text, longitude text, elevation, time of each point, in
// the order the page lists them.
const expected = {
  'trace.gpx': [
    ['Mont Blanc & co', '45.8326', '6.8652', '4808', '2026-07-14T09:30:00Z'],
    ['Norvège, zone 32V', '60.5', '4', '', ''],
    ['calotte sud', '-85', '10', '', ''],
    ['hors du globe', '95', '7', '', ''],
    ['Le Cap', '-33.9249', '18.4241', '', ''],
    ['', '45.90000', '6.90000', '1035.5', '2026-07-14T10:00:00Z'],
    ['', '-0', '-77.25', '12', ''],
  ],
  'repères.kml': [
    ['Refuge', '45.8326', '6.8652', '3817', '2026-08-01T12:00:00Z'],
    ['Oslo', '59.9139', '10.7522', '', ''],
  ],
  'points.geojson': [
    ['Sommet', '45.8326', '6.8652', '4808.7', '2026-08-02T08:00:00Z'],
    ['Deux', '60.5', '4', '', ''],
    ['Deux', '79', '8.9', '', ''],
  ],
};

async function choose(name, text) {
  const path = join(outDir, name);
  writeFileSync(path, text);
  await page.setInputFiles('#file', path);
  await page.waitForFunction((n) => document.getElementById('gps-title').textContent.includes(n) &&
    !document.getElementById('gps').hidden, name);
}

const table = () => page.$$eval('#gps-table tbody tr', (rows) => rows.map((row) => [...row.cells].map((c) => c.textContent)));

// kestrin-conv on the line "lat lon": the MGRS spaced and the UTM, or its reason.
function references(latitude, longitude) {
  const line = convLine(`${latitude} ${longitude}`);
  if (line.startsWith('ERREUR : ')) return [frenchOf(line.slice('ERREUR : '.length))];
  const cut = line.lastIndexOf(' ');
  const mgrs = line.slice(cut + 1).replace(/^(\d*[A-Z])([A-Z]{2})(\d*)$/,
    (_, z, s, d) => `${z} ${s} ${d.slice(0, d.length / 2)} ${d.slice(d.length / 2)}`);
  return [mgrs, line.slice(0, cut)];
}

test('GPX, KML and GeoJSON points are read with their names, elevations and times, with kestrin-conv\'s references', async () => {
  for (const [name, text] of [['trace.gpx', gpx], ['repères.kml', kml], ['points.geojson', geojson]]) {
    await choose(name, text);
    const rows = await table();
    assert.deepEqual(rows, expected[name].map((p) => [...p, ...references(p[1], p[2])]), name);
    await page.setInputFiles('#file', []);
  }
  assert.match(await page.textContent('#gps-status'), /^GeoJSON : 3 points\.$/);
});

async function download(id) {
  const [file] = await Promise.all([page.waitForEvent('download'), page.click(id)]);
  return { name: file.suggestedFilename(), text: readFileSync(await file.path(), 'utf8') };
}

test('the GPX written carries each reference in its <desc>, and reads back to the same points; the CSV has them all', async () => {
  await choose('trace.gpx', gpx);
  const before = await table();
  const out = await download('#gps-gpx');
  assert.equal(out.name, 'trace-kestrin.gpx');
  const descs = [...out.text.matchAll(/<desc>([^<]*)<\/desc>/g)].map((m) => m[1]);
  const good = expected['trace.gpx'].filter((p) => references(p[1], p[2]).length === 2);
  assert.deepEqual(descs, good.map((p) => {
    const [mgrs, utm] = references(p[1], p[2]);
    return `MGRS ${mgrs} ; UTM ${utm}`;
  }));
  // Read back by the page itself: the same points, the one in error left out.
  await page.setInputFiles('#file', []);
  await choose('trace-kestrin.gpx', out.text);
  assert.deepEqual(await table(), before.filter((row) => row.length === 7));
  assert.match(await page.textContent('#gps-status'), /^GPX : 6 points\.$/);

  await choose('trace.gpx', gpx);
  const csv = await download('#gps-csv');
  const lines = csv.text.split('\r\n');
  assert.equal(lines[0], 'nom,latitude,longitude,altitude,heure,utm,mgrs,erreur');
  assert.equal(lines[1], `Mont Blanc & co,45.8326,6.8652,4808,2026-07-14T09:30:00Z,${convLine('45.8326 6.8652').replace(/ (\S+)$/, ',$1')},`);
  assert.equal(lines[2], `"Norvège, zone 32V",60.5,4,,,${convLine('60.5 4').replace(/ (\S+)$/, ',$1')},`);
  assert.equal(lines[4], `hors du globe,95,7,,,,,${frenchOf(convLine('95 7').slice('ERREUR : '.length))}`);
  assert.equal(lines.length, 7 + 2);
});

test('the printable sheet is the points alone, on A4', async () => {
  await choose('trace.gpx', gpx);
  await page.emulateMedia({ media: 'print' });
  const visible = await page.evaluate(() => ['position-title', 'reference-title', 'drop', 'gps-table', 'gps-csv']
    .map((id) => document.getElementById(id).checkVisibility()));
  assert.deepEqual(visible, [false, false, false, true, false]);
  const pdf = await page.pdf({ path: join(outDir, 'gps-sheet.pdf'), format: 'A4', preferCSSPageSize: true });
  assert.equal(pdf.subarray(0, 5).toString(), '%PDF-');
  // One A4 page (595 x 842 points) for seven points.
  const boxes = [...pdf.toString('latin1').matchAll(/\/MediaBox \[0 0 ([\d.]+) ([\d.]+)\]/g)];
  assert.equal(boxes.length, 1);
  assert.deepEqual(boxes[0].slice(1).map((v) => Math.round(Number(v))), [595, 842]);
  await page.emulateMedia({ media: 'screen' });
});

test('a bad or a huge GPS file gets a clear message', async () => {
  for (const [name, text, words] of [
    ['cassé.gpx', '<?xml version="1.0"?><gpx><wpt lat="1" lon="2"></gpx>', /pas un XML bien formé/],
    ['vide.gpx', '<?xml version="1.0"?><gpx version="1.1"></gpx>', /ne contient aucun point/],
    ['autre.kml', '<?xml version="1.0"?><svg/>', /ni GPX ni KML/],
    ['cassé.geojson', '{"type": "Feature",', /GeoJSON est mal formé/],
  ]) {
    const path = join(outDir, name);
    writeFileSync(path, text);
    await page.setInputFiles('#file', path);
    await page.waitForFunction((source) => new RegExp(source).test(document.getElementById('gps-status').textContent),
      words.source);
    assert.equal(await page.locator('#gps-table tbody tr').count(), 0, name);
  }
  // Huge: made in the browser, dropped on the page.
  const started = Date.now();
  const transfer = await page.evaluateHandle(() => {
    const data = new DataTransfer();
    data.items.add(new File([new Uint8Array(40 * 1000 * 1000)], 'énorme.gpx'));
    return data;
  });
  await page.dispatchEvent('#drop', 'drop', { dataTransfer: transfer });
  await page.waitForFunction(() => /trop gros pour la page : 40 Mo/.test(document.getElementById('gps-status').textContent));
  assert.ok(Date.now() - started < 5000);
});

test('no request left the machine, and no script failed', () => {
  assert.deepEqual(session.outside, []);
  assert.deepEqual(session.errors, []);
});
