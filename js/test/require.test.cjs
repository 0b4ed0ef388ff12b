// The package from CommonJS: require('kestrin') gives the same functions as
// import, ready at once (the WebAssembly compiled synchronously), and
// require('kestrin/errors') the helpers alone; both resolved through the
// package's exports, as an installed package is.
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const { mkdtempSync, mkdirSync, readFileSync, rmSync, symlinkSync } = require('node:fs');
const { tmpdir } = require('node:os');
const { join } = require('node:path');
const { test } = require('node:test');

const root = join(__dirname, '..', '..');
const packageDir = process.env.KESTRIN_PACKAGE ?? join(root, 'build/wasm/js/npm');

// Node run in a folder whose node_modules holds the package.
function inConsumer(args) {
    const consumer = mkdtempSync(join(tmpdir(), 'kestrin-require-'));
    try {
        mkdirSync(join(consumer, 'node_modules'));
        symlinkSync(packageDir, join(consumer, 'node_modules', 'kestrin'), 'dir');
        const r = spawnSync(process.execPath, args, { cwd: consumer, encoding: 'utf8' });
        return { stdout: r.stdout, stderr: r.stderr, status: r.status };
    } finally {
        rmSync(consumer, { recursive: true, force: true });
    }
}

test("require('kestrin') works, synchronously, and gives what import gives", () => {
    const script = `
        const k = require('kestrin');
        const e = require('kestrin/errors');
        process.stdout.write(JSON.stringify([
            k.toMgrs(45.8326, 6.8652),
            k.toUtm([45.8326], [6.8652]).zone[0],
            k.fromMgrs('32TLR3420077664').latitude,
            k.parse('45,8326 6,8652').latitude,
            k.errorName(k.toUtm(91, 0).error),
            e.errorReason(1) === k.errorReason(1),
        ]));`;
    const cjs = inConsumer(['-e', script]);
    assert.equal(cjs.status, 0, cjs.stderr);
    const esm = inConsumer([
        '--input-type=module',
        '-e',
        `import * as k from 'kestrin';
         process.stdout.write(JSON.stringify([k.toMgrs(45.8326, 6.8652), k.toUtm([45.8326], [6.8652]).zone[0],
             k.fromMgrs('32TLR3420077664').latitude, k.parse('45,8326 6,8652').latitude,
             k.errorName(k.toUtm(91, 0).error), true]));`,
    ]);
    assert.equal(esm.status, 0, esm.stderr);
    assert.deepEqual(JSON.parse(cjs.stdout), JSON.parse(esm.stdout));
    assert.equal(JSON.parse(cjs.stdout)[0], '32TLR3420077664');
});

test('the CommonJS module: every function of the ES module, the same results', () => {
    const k = require(join(packageDir, 'index.cjs'));
    assert.deepEqual(Object.keys(k).sort(), [
        'convergence', 'dialogue', 'distortion', 'errorName', 'errorReason', 'fromMgrs', 'fromUtm', 'parse',
        'scaleFactor', 'toMgrs', 'toUtm',
    ]);
    const lat = new Float64Array([45.8326, -33.9, 90, 91]);
    const lon = new Float64Array([6.8652, 18.4, 0, 0]);
    // GeoConvert -m -p 0 for the first three.
    assert.deepEqual(k.toMgrs(lat, lon), ['32TLR3420077664', '34HBH5958345888', 'ZAH0000000000', '']);
    assert.equal(k.dialogue(45, 7).texts.mgrsM.trim(), '32T LQ 42369 84896');
    assert.throws(() => k.toUtm(91, 0, { errors: 'throw' }), (e) => e instanceof RangeError && e.code === 'latitude');
});

test('exports: types first in each set of conditions', () => {
    const manifest = JSON.parse(readFileSync(join(packageDir, 'package.json'), 'utf8'));
    const sets = [];
    const walk = (value) => {
        if (typeof value !== 'object' || value === null) return;
        if ('types' in value) sets.push(Object.keys(value));
        Object.values(value).forEach(walk);
    };
    walk(manifest.exports);
    assert.ok(sets.length >= 3, JSON.stringify(manifest.exports));
    for (const keys of sets) assert.equal(keys[0], 'types', keys.join(', '));
    assert.match(manifest.version, /^\d+\.\d+\.\d+/);
    assert.equal(Object.keys(manifest)[1], 'version');
});
