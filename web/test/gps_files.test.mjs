// The page's GPS files against kestrin-conv's own reading of the same
// files (its GPX, KML and GeoJSON readers, `--csv`): the same points in the
// same order, the same names, and each point's MGRS and UTM the same.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { launch, openPage, root, run } from './support.mjs';

let session;
let page;

before(async () => {
  session = await launch();
  page = await openPage(session.context);
});

after(async () => {
  await session?.browser.close();
});

// CSV rows as kestrin-conv writes them: fields quoted where they hold a
// comma or a quote, quotes doubled.
function csvRows(text) {
  const rows = [];
  for (const line of text.split('\n')) {
    if (line === '') continue;
    const fields = [];
    for (let at = 0; at <= line.length;) {
      if (line[at] === '"') {
        let field = '';
        let end = at + 1;
        for (;;) {
          const quote = line.indexOf('"', end);
          assert.ok(quote >= 0, `an unclosed quote in ${line}`);
          field += line.slice(end, quote);
          if (line[quote + 1] !== '"') {
            end = quote + 1;
            break;
          }
          field += '"';
          end = quote + 2;
        }
        fields.push(field);
        at = end + 1;
      } else {
        const comma = line.indexOf(',', at);
        const end = comma < 0 ? line.length : comma;
        fields.push(line.slice(at, end));
        at = end + 1;
      }
    }
    rows.push(fields);
  }
  const [header, ...body] = rows;
  return body.map((fields) => Object.fromEntries(header.map((name, i) => [name, fields[i]])));
}

// kestrin-conv's points of a file: name, latitude, longitude, MGRS spaced
// as the page spaces it, UTM as its line writes it.
function convPoints(path, nameColumn) {
  const { stdout, stderr, status } = run('kestrin-conv', ['--csv', path]);
  assert.equal(status, 0, stderr);
  return csvRows(stdout.toString('utf8')).map((r) => {
    const [, zone, square, digits] = /^(\d*[A-Z])([A-Z]{2})(\d*)$/.exec(r.mgrs);
    const half = digits.length / 2;
    return [r[nameColumn] ?? '', Number(r.latitude), Number(r.longitude),
      `${zone} ${square} ${digits.slice(0, half)} ${digits.slice(half)}`, `${r.zone} ${r.est} ${r.nord}`];
  });
}

async function pagePoints(path, title) {
  await page.setInputFiles('#file', path);
  await page.waitForFunction((n) => document.getElementById('gps-title').textContent.includes(n) &&
    !document.getElementById('gps').hidden, title);
  const rows = await page.$$eval('#gps-table tbody tr', (trs) => trs.map((tr) => [...tr.cells].map((c) => c.textContent)));
  await page.setInputFiles('#file', []);
  // The file's own texts of latitude and longitude, as numbers: kestrin-conv
  // writes them with nine decimals.
  return rows.map(([name, latitude, longitude, , , mgrs, utm]) => [name, Number(latitude), Number(longitude), mgrs, utm]);
}

const rounded = (points) => points.map(([name, lat, lon, mgrs, utm]) => [name, lat.toFixed(9), lon.toFixed(9), mgrs, utm]);

test('GPX, KML and GeoJSON files give the page kestrin-conv\'s own points, names and references', async () => {
  for (const [path, nameColumn, count] of [
    [join(root, 'tests/data/alpes.gpx'), 'nom', 189],
    [join(root, 'tests/data/alpes.kml'), 'nom', 5],
    [join(root, 'web/test/data/vanoise.geojson'), 'name', 12],
  ]) {
    const title = path.slice(path.lastIndexOf('/') + 1);
    const ours = await pagePoints(path, title);
    const theirs = convPoints(path, nameColumn);
    assert.equal(theirs.length, count, title);
    assert.deepEqual(rounded(ours), rounded(theirs), title);
  }
});

test('no request left the machine, and no script failed', () => {
  assert.deepEqual(session.outside, []);
  assert.deepEqual(session.errors, []);
});
