// A file through the page: chosen or dropped, converted in the worker, and
// the downloaded bytes equal to kestrin-conv's on the same file, with the
// same options; a million lines with the page still answering meanwhile.
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { launch, openPage, outDir, run } from './support.mjs';

let session;
let page;

before(async () => {
  session = await launch();
  page = await openPage(session.context);
});

after(async () => {
  await session?.browser.close();
});

// Every form kestrin-conv reads, the lines it copies, lines in error, CR LF
// line ends, a degree sign in Latin-1 and in UTF-8, and no line end at the
// end.
const sample = Buffer.concat([
  Buffer.from([
    '45.8326 6.8652',
    '-33.9249, 18.4241',
    '45,8326;6,8652',
    '45°49\'57.4"N 6°51\'54.7"E',
    '7E 45N',
    '# Oslo, zone 32V',
    '59.9139 10.7522',
    '',
    '85 7',
    '32TLR3420077664',
    '32T LR 342 776',
    '34 s 261882 6243182',
    'Z 2096454 1452981',
    'YAA',
    '45,5,7',
    'abc\r',
    '-12.5 -77.25\r',
    '',
  ].join('\n')),
  Buffer.from([0x34, 0x35, 0xb0, 0x33, 0x30, 0x27, 0x4e, 0x20, 0x37, 0xb0, 0x45, 0x0a]), // 45°30'N 7°E, Latin-1
  Buffer.from('-80 0\n90 0\n84 3'),
]);

async function chooseForm(args) {
  const layout = args.find((a) => a === '--csv' || a === '--tableur') ?? '';
  await page.check(`input[name="form"][value="${layout}"]`);
  await page.setChecked('#scale', args.includes('-k'));
}

// The converted file as the page offers it, once `start` has given it the file.
async function downloaded(start) {
  await page.evaluate(() => {
    document.getElementById('download').hidden = true;
  });
  await start();
  const link = page.locator('#download');
  await link.waitFor({ state: 'visible', timeout: 120000 });
  const [download] = await Promise.all([page.waitForEvent('download'), link.click()]);
  return { name: download.suggestedFilename(), bytes: readFileSync(await download.path()) };
}

// Converts `bytes` through the page's file input with kestrin-conv's
// `args`, and checks the download against kestrin-conv on the same bytes.
async function checkChosen(bytes, args, name) {
  const path = join(outDir, name);
  writeFileSync(path, bytes);
  await chooseForm(args);
  const got = await downloaded(() => page.setInputFiles('#file', path));
  const expected = run('kestrin-conv', args, bytes);
  assert.equal(got.bytes.toString('latin1'), expected.stdout.toString('latin1'), args.join(' '));
  assert.equal(got.name, name.replace(/\.txt$/, '-kestrin.txt'));
  const lines = bytes.toString('latin1').split('\n').length - (bytes.at(-1) === 10 ? 1 : 0);
  const errors = expected.stderr.split('\n').filter(Boolean).length;
  assert.match(await page.textContent('#file-status'), new RegExp(`^${lines} lignes .*, ${errors} lignes? en erreur`));
  await page.setInputFiles('#file', []);
}

test('a file chosen gives kestrin-conv\'s bytes, in each form the page offers', async () => {
  assert.equal(run('kestrin-conv', [], sample).status, 1, 'the sample has lines in error');
  // --csv and --tableur write all three references of every line: an MGRS
  // reference's UTM too, at its cell's centre, half a metre from the metre.
  for (const args of [[], ['-k'], ['--csv'], ['--tableur', '-k']]) await checkChosen(sample, args, 'positions.txt');
});

test('a file dropped on the page is converted the same way', async () => {
  await chooseForm(['-k']);
  const got = await downloaded(async () => {
    const transfer = await page.evaluateHandle((bytes) => {
      const data = new DataTransfer();
      data.items.add(new File([new Uint8Array(bytes)], 'points.csv', { type: 'text/csv' }));
      return data;
    }, [...sample]);
    await page.dispatchEvent('#drop', 'drop', { dataTransfer: transfer });
  });
  assert.ok(got.bytes.equals(run('kestrin-conv', ['-k'], sample).stdout));
  assert.equal(got.name, 'points-kestrin.csv');
});

// A million lines of positions and references in several forms, from a
// fixed seed.
function millionLines() {
  let seed = 12345;
  const random = () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed / 2147483648;
  };
  const lines = [];
  for (let i = 0; i < 1000000; i += 1) {
    const latitude = (random() * 170 - 85).toFixed(6);
    const longitude = (random() * 360 - 180).toFixed(6);
    switch (i % 4) {
      case 0: lines.push(`${latitude} ${longitude}`); break;
      case 1: lines.push(`${latitude.replace('.', ',')};${longitude.replace('.', ',')}`); break;
      case 2: lines.push(`32TLR${String(i % 100000).padStart(5, '0')}${String((i * 7) % 100000).padStart(5, '0')}`); break;
      default: lines.push(`${Math.abs(latitude)}${latitude < 0 ? 'S' : 'N'} ${Math.abs(longitude)}${longitude < 0 ? 'W' : 'E'}`);
    }
  }
  return Buffer.from(`${lines.join('\n')}\n`);
}

test('a million lines convert in the worker, with progress, while the page still answers', async () => {
  const big = millionLines();
  const path = join(outDir, 'million.txt');
  writeFileSync(path, big);
  await chooseForm([]);
  const seen = [];
  const answers = [];
  const got = await downloaded(async () => {
    await page.setInputFiles('#file', path);
    // While the worker converts, the page takes keystrokes and answers
    // them, and its progress bar is looked at until the file is done: a
    // few looks alone may all come before the first progress on a busy
    // machine.
    const positions = ['45 7', '-33.9249 18.4241', '60 4'];
    for (let i = 0; i < 2000 && !(await page.locator('#download').isVisible()); ++i) {
      seen.push(await page.getAttribute('#progress', 'value'));
      if (i < positions.length) {
        const before = Date.now();
        await page.fill('#position', positions[i]);
        answers.push({ typed: positions[i], mgrs: (await page.textContent('#mgrs-5')).replaceAll(' ', ''), ms: Date.now() - before });
      } else {
        await page.waitForTimeout(10);
      }
    }
  });
  const expected = run('kestrin-conv', [], big);
  assert.ok(got.bytes.equals(expected.stdout), 'the million lines are kestrin-conv\'s bytes');
  assert.ok(answers.length > 0, 'the page was asked something during the conversion');
  for (const answer of answers) {
    assert.equal(answer.mgrs, run('kestrin-conv', ['-m'], `${answer.typed}\n`).stdout.toString().trim());
    assert.ok(answer.ms < 1000, `${answer.typed} answered in ${answer.ms} ms`);
  }
  assert.ok(seen.some((value) => Number(value) > 0 && Number(value) < 1), `progress seen: ${[...new Set(seen)].join(' ')}`);
  const status = await page.textContent('#file-status');
  process.stdout.write(`# ${status}\n`);
  assert.match(status, /^1\s000\s000 lignes/);
});

test('no request left the machine, and no script failed', () => {
  assert.deepEqual(session.outside, []);
  assert.deepEqual(session.errors, []);
});
