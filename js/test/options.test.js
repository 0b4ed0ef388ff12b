// What a caller gets wrong is said, not guessed: an option misspelt, a
// value of the wrong type or a hemisphere that is neither N nor S throws a
// TypeError naming it. And one point at a time gives what the same point
// gives in an array, errors included, however the heap has moved between
// calls.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { kestrin } from './support.js';

const { toUtm, toMgrs, fromMgrs, fromUtm, scaleFactor, distortion, convergence, parse, dialogue, errorName } = kestrin;

// A TypeError whose message holds every one of `words`.
function typeError(...words) {
    return (e) => e instanceof TypeError && words.every((w) => e.message.includes(w));
}

test('an unknown option throws a TypeError that names it', () => {
    const one = toUtm(45.8326, 6.8652);
    const calls = [
        ['toUtm', (o) => toUtm(45, 7, o)],
        ['toUtm', (o) => toUtm([45], [7], o)],
        ['toMgrs', (o) => toMgrs(45, 7, o)],
        ['toMgrs', (o) => toMgrs([45], [7], o)],
        ['fromMgrs', (o) => fromMgrs('32TLR3420077664', o)],
        ['fromUtm', (o) => fromUtm(32, true, one.easting, one.northing, o)],
        ['fromUtm', (o) => fromUtm(one, o)],
        ['scaleFactor', (o) => scaleFactor(45, 7, o)],
        ['distortion', (o) => distortion(45, 7, o)],
        ['convergence', (o) => convergence([45], [7], o)],
        ['parse', (o) => parse('45 7', o)],
        ['dialogue', (o) => dialogue(45, 7, o)],
    ];
    for (const [name, call] of calls) {
        assert.throws(() => call({ center: false }), typeError(name, '"center"'), name);
        assert.throws(() => call({ errors: 'throw', Zone: 3 }), typeError(name, '"Zone"'), name);
        assert.throws(() => call('throw'), typeError(name, 'options'), name);
        // The options each takes are taken.
        call({ errors: 'mask' });
        call(undefined);
    }
    // fromMgrs's own spelling.
    assert.throws(() => fromMgrs('32TLR3420077664', { center: false }), typeError('"center"', 'centre'));
    assert.notDeepEqual(fromMgrs('32TLR3420077664', { centre: false }), fromMgrs('32TLR3420077664'));
});

test('a value of the wrong type throws a TypeError that names the option', () => {
    const one = toUtm(45.8326, 6.8652);
    for (const [call, words] of [
        [() => fromMgrs('32TLR3420077664', { centre: 'no' }), ['centre', '"no"']],
        [() => fromMgrs('32TLR3420077664', { centre: 0 }), ['centre', '0']],
        [() => toUtm(45, 7, { zone: '32' }), ['zone', '"32"']],
        [() => toMgrs(45, 7, { precision: '5' }), ['precision', '"5"']],
        [() => toMgrs(45, 7, { errors: true }), ['errors', 'true']],
        [() => fromUtm(32, true, one.easting, one.northing, { band: 84 }), ['band', '84']],
        [() => fromMgrs(['32TLR3420077664', 7]), ['refs', '7']],
    ]) {
        assert.throws(call, typeError(...words), String(call));
    }
});

test("fromUtm: the hemisphere is N or S, true or false, 1 or 0; anything else throws", () => {
    const south = toUtm(-33.9, 18.4);
    const north = toUtm(45.8326, 6.8652);
    assert.equal(south.north, false);
    const expected = fromUtm(south.zone, false, south.easting, south.northing);
    assert.equal(expected.error, 0);
    for (const h of ['S', 's', 0]) assert.deepEqual(fromUtm(south.zone, h, south.easting, south.northing), expected, h);
    const up = fromUtm(north.zone, true, north.easting, north.northing);
    for (const h of ['N', 'n', 1]) assert.deepEqual(fromUtm(north.zone, h, north.easting, north.northing), up, h);
    // Columns as a spreadsheet gives them.
    const both = fromUtm([south.zone, north.zone], ['S', 'N'], [south.easting, north.easting], [south.northing, north.northing]);
    assert.deepEqual(Array.from(both.latitude), [expected.latitude, up.latitude]);
    for (const h of ['X', 'south', 'Nord', 2, -1, {}]) {
        assert.throws(() => fromUtm(34, h, 500000, 6000000), typeError('fromUtm', 'north'), String(h));
    }
    assert.throws(() => fromUtm([34, 34], ['S', 'X'], [500000, 500000], [6e6, 6e6]), typeError('north', '"X"', 'index 1'));
    // A blank cell is still a row in error, not a throw.
    assert.equal(errorName(fromUtm(34, '', 500000, 6000000).error), 'northing');
});

test('one point at a time gives what an array gives, errors and forced zones included', () => {
    const lat = [45.8326, -33.9, 78.2, 0, 90, -90, 91, Number.NaN, 85, 45, 83, -0.0000001, 84, -80.5];
    const lon = [6.8652, 18.4, 15.6, -0.0000001, 0, 0, 0, 7, 0, 600, 10, 179.9999999, 5, -179.5];
    for (const options of [{}, { zone: 31 }, { zone: 'ups' }, { zone: 60 }]) {
        const grid = toUtm(lat, lon, options);
        const k = scaleFactor(lat, lon, options);
        const d = distortion(lat, lon, options);
        const c = convergence(lat, lon, options);
        lat.forEach((v, i) => {
            const what = `${v} ${lon[i]} ${JSON.stringify(options)}`;
            assert.deepEqual(
                toUtm(v, lon[i], options),
                {
                    zone: grid.zone[i],
                    north: grid.north[i] === 1,
                    band: grid.band[i],
                    easting: grid.easting[i],
                    northing: grid.northing[i],
                    error: grid.error[i],
                },
                what,
            );
            assert.ok(Object.is(scaleFactor(v, lon[i], options), k[i]), what);
            assert.ok(Object.is(distortion(v, lon[i], options), d[i]), what);
            assert.ok(Object.is(convergence(v, lon[i], options), c[i]), what);
        });
        for (const precision of [-1, 0, 5, 11]) {
            const refs = toMgrs(lat, lon, { ...options, precision });
            lat.forEach((v, i) => assert.equal(toMgrs(v, lon[i], { ...options, precision }), refs[i], `${v} ${lon[i]}`));
        }
    }
    assert.throws(() => toMgrs(91, 0, { errors: 'throw' }), (e) => e instanceof RangeError && e.code === 'latitude');
    assert.throws(() => distortion(0, 600, { errors: 'throw' }), (e) => e instanceof RangeError && e.code === 'longitude');
});

test('one point at a time, after the heap has grown under its views', () => {
    const before = [toUtm(45.8326, 6.8652), toMgrs(45.8326, 6.8652), distortion(45.8326, 6.8652)];
    // An array larger than any call before it: the heap grows, and the
    // views of its old buffer are left empty.
    const n = 5000000;
    const grid = toUtm(new Float64Array(n).fill(45.8326), new Float64Array(n).fill(6.8652));
    assert.equal(grid.zone[n - 1], 32);
    assert.deepEqual([toUtm(45.8326, 6.8652), toMgrs(45.8326, 6.8652), distortion(45.8326, 6.8652)], before);
    assert.equal(before[1], '32TLR3420077664');
});

test('toMgrs on an array longer than one call into WebAssembly takes', () => {
    const n = (1 << 20) + 5;
    const lat = new Float64Array(n);
    const lon = new Float64Array(n);
    for (let i = 0; i < n; ++i) {
        lat[i] = -79 + ((i * 7919) % 16300) / 100;
        lon[i] = -180 + ((i * 104729) % 36000) / 100;
    }
    lat[n - 2] = 91;
    const refs = toMgrs(lat, lon, { precision: 3 });
    assert.equal(refs.length, n);
    for (const i of [0, 1, (1 << 20) - 1, 1 << 20, n - 3, n - 2, n - 1]) {
        assert.equal(refs[i], toMgrs(lat[i], lon[i], { precision: 3 }), `point ${i}`);
    }
    assert.equal(refs[n - 2], '');
    assert.throws(() => toMgrs(lat, lon, { errors: 'throw' }), (e) => e instanceof RangeError && e.index === n - 2);
});
