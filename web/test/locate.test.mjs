// "Ma position" with the device's position emulated: the references of the
// fix, cut to the digits its accuracy supports by kestrin-conv's rule for
// a line's own digits (--pas=entree: the power of ten nearest on a log
// scale, halves up), following as the device moves, and a French message
// for each way the device can fail.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { convLine, launch, openPage } from './support.mjs';

let session;

before(async () => {
  session = await launch();
});

after(async () => {
  await session?.browser.close();
});

const shown = (page) => page.evaluate(() => ({
  cells: [...document.querySelectorAll('#standard tbody th')].map((th) => th.textContent),
  mgrs: [...document.querySelectorAll('#standard output[id^="mgrs-"]')].map((o) => o.textContent.replaceAll(' ', '')),
  note: document.getElementById('fix-note').hidden ? '' : document.getElementById('fix-note').textContent,
  status: document.getElementById('locate-status').textContent,
}));

// Accuracy (m) -> the finest cell shown: 10^k with 10^(k - 1/2) <= accuracy < 10^(k + 1/2).
const accuracies = [
  [0.5, ['1 km', '100 m', '10 m', '1 m']],
  [3, ['1 km', '100 m', '10 m', '1 m']],
  [3.17, ['1 km', '100 m', '10 m']],
  [30, ['1 km', '100 m', '10 m']],
  [31.6, ['1 km', '100 m', '10 m']],
  [31.7, ['1 km', '100 m']],
  [250, ['1 km', '100 m']],
  [1500, ['1 km']],
  [5000, ['10 km']],
];

test('"Ma position" shows the fix\'s references, cut to what its accuracy supports, and says so', async () => {
  await session.context.grantPermissions(['geolocation']);
  const page = await openPage(session.context);
  const [latitude, longitude] = [45.8326, 6.8652];
  for (const [accuracy, cells] of accuracies) {
    await session.context.setGeolocation({ latitude, longitude, accuracy });
    await page.evaluate(() => { document.getElementById('fix-note').hidden = true; });
    await page.click('#locate');
    await page.locator('#fix-note').waitFor({ state: 'visible' });
    const got = await shown(page);
    assert.deepEqual(got.cells, cells, `± ${accuracy} m`);
    const digits = { '10 km': 1, '1 km': 2, '100 m': 3, '10 m': 4, '1 m': 5 };
    assert.deepEqual(got.mgrs, cells.map((cell) => convLine(`${latitude} ${longitude}`, ['-m', '-p', String(digits[cell])])));
    assert.match(got.note, new RegExp(`± ${Math.round(accuracy)} m : références à ${cells.at(-1)}`));
    if (cells.length < 4) assert.match(got.note, /la précision ne les permet pas/);
  }
  // The fix's 10 m reference is kestrin-conv's at the step its rule gives a 30 m resolution.
  await session.context.setGeolocation({ latitude, longitude, accuracy: 30 });
  await page.click('#locate');
  await page.locator('#mgrs-4').waitFor();
  assert.equal((await page.textContent('#mgrs-4')).replaceAll(' ', ''),
    convLine(`${latitude} ${longitude}`, ['-m', '--pas', '10m']));
  assert.equal(await page.locator('#mgrs-5').count(), 0);
  await page.close();
});

test('"suivre" follows the device as it moves, and stops when a position is typed', async () => {
  await session.context.grantPermissions(['geolocation']);
  const page = await openPage(session.context);
  await session.context.setGeolocation({ latitude: 45.8326, longitude: 6.8652, accuracy: 5 });
  await page.check('#follow');
  await page.waitForFunction(() => document.getElementById('mgrs-4')?.textContent === '32T LR 3420 7766');
  for (const [latitude, longitude] of [[45.9, 6.9], [60.5, 4]]) {
    await session.context.setGeolocation({ latitude, longitude, accuracy: 5 });
    const expected = convLine(`${latitude} ${longitude}`, ['-m', '-p', '4']);
    await page.waitForFunction((want) => document.getElementById('mgrs-4')?.textContent.replaceAll(' ', '') === want,
      expected);
    assert.match((await shown(page)).status, /Suivi en cours/);
  }
  await page.fill('#position', '45 7');
  assert.equal(await page.isChecked('#follow'), false);
  assert.match((await shown(page)).status, /Suivi arrêté/);
  await page.close();
});

test('a refusal, no fix and a timeout each get their own French message', async () => {
  // A refusal, by the browser itself.
  const context = await session.browser.newContext({ locale: 'fr-FR' });
  await context.clearPermissions();
  const refused = await openPage(context);
  await refused.click('#locate');
  await refused.waitForFunction(() => /refusé/.test(document.getElementById('locate-status').textContent));
  await context.close();
  // No fix and a timeout: a device that answers with that error.
  for (const [code, words] of [[2, /ne trouve pas sa position/], [3, /pas donné de position à temps/]]) {
    const page = await openPage(session.context);
    await page.evaluate((errorCode) => {
      const fail = (_, failure) => setTimeout(() => failure({ code: errorCode, message: '' }), 10);
      Object.defineProperty(navigator, 'geolocation', {
        value: { getCurrentPosition: fail, watchPosition: (ok, failure) => { fail(ok, failure); return 1; }, clearWatch() {} },
      });
    }, code);
    await page.click('#locate');
    await page.waitForFunction((source) => new RegExp(source).test(document.getElementById('locate-status').textContent),
      words.source);
    assert.ok(await page.locator('#fix-note').isHidden());
    await page.close();
  }
});

test('no request left the machine, and no script failed', () => {
  assert.deepEqual(session.outside, []);
  assert.deepEqual(session.errors, []);
});
