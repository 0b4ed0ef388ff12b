// The package's functions from JavaScript: numbers against GeographicLib's
// committed fixtures (tests/data), texts and reasons against the native
// kestrin-conv, numbers and arrays, the errors as they are documented.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { fixture, kestrin, needsNative, runNative } from './support.js';

const {
    toUtm,
    toMgrs,
    fromMgrs,
    fromUtm,
    scaleFactor,
    distortion,
    convergence,
    parse,
    dialogue,
    errorName,
    errorReason,
} = kestrin;

// Angles: -180 and 180 degrees are one bearing.
function nearAngle(actual, expected, tolerance, what) {
    const d = Math.abs(((((actual - expected) % 360) + 540) % 360) - 180);
    assert.ok(d <= tolerance, `${what}: ${actual} is not within ${tolerance} of ${expected} (modulo 360)`);
}

function near(actual, expected, tolerance, what) {
    assert.ok(Math.abs(actual - expected) <= tolerance, `${what}: ${actual} is not within ${tolerance} of ${expected}`);
}

// GeoConvert's results for positions across UTM (conv_points) and the caps
// (conv_polar): zone and hemisphere ("34s"; "n" or "s" alone for UPS),
// easting, northing, MGRS at 1 m and 1 km, the centres of those cells,
// convergence and scale. Printed to 1 mm, 1e-11 degree, 1e-13.
describe('GeoConvert fixtures, each column in one call', () => {
    const rows = [...fixture('conv_points.tsv', 250), ...fixture('conv_polar.tsv', 250)];
    const lat = Float64Array.from(rows, (r) => Number(r[0]));
    const lon = Float64Array.from(rows, (r) => Number(r[1]));

    test('toUtm: zone, hemisphere, easting and northing', () => {
        const grid = toUtm(lat, lon);
        assert.ok(grid.zone instanceof Int32Array && grid.easting instanceof Float64Array);
        rows.forEach((r, i) => {
            const zone = r[2].length === 1 ? 0 : Number(r[2].slice(0, -1));
            assert.equal(grid.zone[i], zone, `zone of ${r[0]} ${r[1]}`);
            assert.equal(grid.north[i], r[2].endsWith('n') ? 1 : 0, `hemisphere of ${r[0]} ${r[1]}`);
            near(grid.easting[i], Number(r[3]), 0.0005 + 1e-7, `easting of ${r[0]} ${r[1]}`);
            near(grid.northing[i], Number(r[4]), 0.0005 + 1e-7, `northing of ${r[0]} ${r[1]}`);
            assert.equal(grid.error[i], 0);
        });
    });

    test('toMgrs at 1 m and 1 km', () => {
        assert.deepEqual(
            toMgrs(lat, lon),
            rows.map((r) => r[5]),
        );
        assert.deepEqual(
            toMgrs(lat, lon, { precision: 2 }),
            rows.map((r) => r[6]),
        );
    });

    test('toMgrs from the grid zone alone to 1 um, and back', () => {
        // GeoConvert -m -p 6 and -p -6 (its -p is the precision less 5).
        const lat = [45.8326, 90, -90, -33.8568];
        const lon = [6.8652, 0, 0, 151.2153];
        assert.deepEqual(toMgrs(lat, lon, { precision: 11 }), [
            '32TLR3420077009577664590365',
            'ZAH0000000000000000000000',
            'BAN0000000000000000000000',
            '56HLH3490056965252288752888',
        ]);
        assert.deepEqual(toMgrs(lat, lon, { precision: -1 }), ['32T', 'Z', 'B', '56H']);
        // GeoConvert -g: the grid zone alone stands for one point.
        const zone = fromMgrs('32T');
        near(zone.latitude, 44.25323751871189, 1e-12, 'latitude of 32T');
        near(zone.longitude, 9, 1e-12, 'longitude of 32T');
        // A 1 um cell's centre, 0.5 um from its lines, reads back to it.
        const finest = toMgrs(lat, lon, { precision: 11 });
        const back = fromMgrs(finest);
        assert.deepEqual(toMgrs(back.latitude, back.longitude, { precision: 11 }), finest);
    });

    test('fromMgrs: the centres of the 1 m and the 1 km cells', () => {
        for (const [column, refs] of [
            [7, rows.map((r) => r[5])],
            [8, rows.map((r) => r[6])],
        ]) {
            const p = fromMgrs(refs);
            rows.forEach((r, i) => {
                const [clat, clon] = r[column].split(' ').map(Number);
                near(p.latitude[i], clat, 1e-11, `latitude of ${refs[i]}`);
                near(p.longitude[i], clon, 1e-11, `longitude of ${refs[i]}`);
            });
        }
    });

    test('convergence, scale factor and distortion', () => {
        const c = convergence(lat, lon);
        const k = scaleFactor(lat, lon);
        const d = distortion(lat, lon);
        rows.forEach((r, i) => {
            nearAngle(c[i], Number(r[9]), 1e-10, `convergence at ${r[0]} ${r[1]}`);
            near(k[i], Number(r[10]), 1e-12, `scale at ${r[0]} ${r[1]}`);
            near(d[i], (Number(r[10]) - 1) * 1e6, 1e-6, `distortion at ${r[0]} ${r[1]}`);
        });
    });

    test('a number gives what the same point gives in an array', () => {
        const grid = toUtm(lat, lon);
        const refs = toMgrs(lat, lon);
        for (let i = 0; i < rows.length; i += 37) {
            const one = toUtm(lat[i], lon[i]);
            assert.deepEqual(one, {
                zone: grid.zone[i],
                north: grid.north[i] === 1,
                band: grid.band[i],
                easting: grid.easting[i],
                northing: grid.northing[i],
                error: 0,
            });
            assert.equal(toMgrs(lat[i], lon[i]), refs[i]);
            assert.equal(scaleFactor(lat[i], lon[i]), scaleFactor(lat, lon)[i]);
        }
    });

    test('an array longer than a call into WebAssembly gives each point its own reference', () => {
        // Two of the library's blocks of 2^20 points, each in several parts
        // of 2^14; every 1000th point in error.
        const n = (1 << 20) + 3 * (1 << 14) + 7;
        const lat = new Float64Array(n);
        const lon = new Float64Array(n);
        for (let i = 0; i < n; ++i) {
            lat[i] = i % 1000 === 999 ? 95 : -79 + ((i * 0.618034) % 162);
            lon[i] = -179 + ((i * 0.414214) % 358);
        }
        const refs = toMgrs(lat, lon, { precision: 3 });
        assert.equal(refs.length, n);
        let differ = 0;
        for (let i = 0; i < n; ++i) if (toMgrs(lat[i], lon[i], { precision: 3 }) !== refs[i]) ++differ;
        assert.equal(differ, 0);
        assert.equal(refs[999], '');
        assert.notEqual(refs[n - 1], '');
    });
});

// GeographicLib's MGRS reverse: the centre and the corner of each cell, or
// an error for a reference that names no cell.
test('fromMgrs: centres, corners and refused references (mgrs_reverse)', () => {
    const rows = fixture('mgrs_reverse.tsv', 201);
    const good = rows.filter((r) => r[1] !== 'error');
    const bad = rows.filter((r) => r[1] === 'error').map((r) => r[0]);
    assert.ok(good.length > 100 && bad.length > 10);
    const refs = good.map((r) => r[0]);
    for (const [centre, e, n] of [
        [true, 3, 4],
        [false, 5, 6],
    ]) {
        const p = fromMgrs(refs, { centre });
        good.forEach((r, i) => {
            const zone = Number(r[1]);
            const back = toUtm(p.latitude[i], p.longitude[i], { zone: zone === 0 ? 'ups' : zone });
            near(back.easting, Number(r[e]), 1e-6, `easting of ${r[0]} (centre ${centre})`);
            near(back.northing, Number(r[n]), 1e-6, `northing of ${r[0]} (centre ${centre})`);
        });
    }
    const p = fromMgrs(bad);
    bad.forEach((ref, i) => {
        assert.ok(Number.isNaN(p.latitude[i]) && Number.isNaN(p.longitude[i]), ref);
        assert.notEqual(p.error[i], 0, ref);
    });
});

// The reasons are kestrin-conv's, for each reference it refuses.
test('fromMgrs refuses what kestrin-conv refuses, for its reasons', { skip: needsNative }, () => {
    const bad = fixture('mgrs_reverse.tsv', 201)
        .filter((r) => r[1] === 'error')
        .map((r) => r[0]);
    const native = runNative(['-g'], `${bad.join('\n')}\n`);
    const reasons = native.messages.split('\n').filter((l) => l !== '');
    assert.equal(reasons.length, bad.length);
    // The reasons kestrin-conv gives for an MGRS reference it has read; its
    // reader refuses some texts before they are references at all ("ni
    // position, ...", "deux nombres sans separateur ..."), and the library
    // refuses those for what it finds first.
    const mgrsReasons = new Set(Array.from({ length: 64 }, (_, code) => errorReason(code, 'mgrs')));
    mgrsReasons.delete('');
    assert.ok(mgrsReasons.has('reference MGRS illisible') && mgrsReasons.has('lettre de bande inconnue'));
    const p = fromMgrs(bad);
    let compared = 0;
    bad.forEach((ref, i) => {
        const reason = reasons[i].replace(/^kestrin-conv: -:\d+: /, '');
        if (!mgrsReasons.has(reason)) return;
        ++compared;
        assert.equal(errorReason(p.error[i], 'mgrs'), reason, ref);
        assert.throws(() => fromMgrs(ref, { errors: 'throw' }), { name: 'RangeError', message: reason });
    });
    assert.ok(compared >= bad.length / 2, `${compared} of ${bad.length} compared`);
});

test('standard zones and bands, Norway and Svalbard included (utm_zones)', () => {
    // The API takes latitudes in [-90, 90] and longitudes in [-540, 540).
    const rows = fixture('utm_zones.tsv', 701).filter((r) => Math.abs(Number(r[0])) <= 90 && Number(r[1]) >= -540 && Number(r[1]) < 540);
    const grid = toUtm(
        rows.map((r) => Number(r[0])),
        rows.map((r) => Number(r[1])),
    );
    rows.forEach((r, i) => {
        assert.equal(grid.zone[i], Number(r[2]), `zone of ${r[0]} ${r[1]}`);
        if (grid.zone[i] !== 0) assert.equal(grid.band[i], r[3], `band of ${r[0]} ${r[1]}`);
    });
});

test('fromUtm gives back the position toUtm was given', () => {
    const lat = Float64Array.from({ length: 2000 }, (_, i) => -89.95 + (i * 179.9) / 1999);
    const lon = Float64Array.from({ length: 2000 }, (_, i) => -180 + ((i * 7919) % 3600) / 10);
    const grid = toUtm(lat, lon);
    for (const back of [fromUtm(grid), fromUtm(grid.zone, grid.north, grid.easting, grid.northing)]) {
        lat.forEach((v, i) => {
            near(back.latitude[i], v, 1e-11, `latitude ${v}`);
            // At the poles every longitude is the same point.
            if (Math.abs(v) < 89.9) near(back.longitude[i], lon[i], 1e-9, `longitude at ${v} ${lon[i]}`);
        });
    }
    const one = toUtm(45.8326, 6.8652);
    const back = fromUtm(one.zone, one.north, one.easting, one.northing, { band: 'T' });
    near(back.latitude, 45.8326, 1e-12, 'latitude');
    near(back.longitude, 6.8652, 1e-12, 'longitude');
    // The band written must hold the point; a zone is a whole number.
    assert.equal(errorName(fromUtm(one.zone, one.north, one.easting, one.northing, { band: 'V' }).error), 'band');
    assert.equal(errorName(fromUtm(32.5, true, one.easting, one.northing).error), 'zone');
    assert.deepEqual(Array.from(fromUtm([32, 61], [1, 1], [one.easting, one.easting], [one.northing, one.northing]).error, errorName), [
        'none',
        'zone',
    ]);
});

// UPS forced over the cap's MGRS squares alone, as kestrin-conv -z 0 has
// it: what it gives reads back, from the grid and as MGRS.
test("toUtm with UPS forced: kestrin-conv -z 0's domain, read back", { skip: needsNative }, () => {
    const lat = Float64Array.from({ length: 4000 }, (_, i) => (i % 2 ? -1 : 1) * (65 + ((i * 37) % 2500) / 100));
    const lon = Float64Array.from({ length: 4000 }, (_, i) => -180 + ((i * 7919) % 3600) / 10);
    const grid = toUtm(lat, lon, { zone: 'ups' });
    const lines = Array.from(lat, (v, i) => `${v} ${lon[i]}`).join('\n');
    const native = runNative(['-u', '-z', '0'], `${lines}\n`).output.toString().split('\n');
    let accepted = 0;
    lat.forEach((v, i) => {
        const refused = native[i].startsWith('ERREUR : ');
        assert.equal(errorName(grid.error[i]), refused ? 'outside_cap' : 'none', `${v} ${lon[i]}: ${native[i]}`);
        if (!refused) ++accepted;
    });
    assert.ok(accepted > 1000 && accepted < 3000, `${accepted} accepted`);
    const back = fromUtm(grid);
    const refs = toMgrs(lat, lon, { zone: 'ups' });
    const cells = fromMgrs(refs);
    lat.forEach((v, i) => {
        if (grid.error[i] !== 0) return;
        near(back.latitude[i], v, 1e-11, `latitude ${v} ${lon[i]}`);
        assert.equal(cells.error[i], 0, refs[i]);
    });
});

// A row without its hemisphere is a row in error, never the south; and a
// row toUtm could not convert stays one.
test('fromUtm: a point without its hemisphere is in error', () => {
    const one = toUtm(45.8326, 6.8652);
    const north = [true, null, undefined, Number.NaN, ''];
    const p = fromUtm([32, 32, 32, 32, 32], north, Array(5).fill(one.easting), Array(5).fill(one.northing));
    assert.deepEqual(Array.from(p.error, errorName), ['none', 'northing', 'northing', 'northing', 'northing']);
    assert.ok(p.latitude.slice(1).every(Number.isNaN) && p.longitude.slice(1).every(Number.isNaN));
    near(p.latitude[0], 45.8326, 1e-12, 'latitude');
    assert.equal(errorName(fromUtm(32, undefined, one.easting, one.northing).error), 'northing');
    assert.deepEqual(Array.from(fromUtm(toUtm([45, Number.NaN], [6, 6])).error, errorName), ['none', 'zone']);
});

// Each error as kestrin-conv reports it for the same point: the API's
// reason is kestrin-conv's reason, word for word.
describe('errors: NaN, -1 and "" with a code, or a RangeError with kestrin-conv\'s reason', () => {
    const cases = [
        { what: 'a latitude beyond 90', call: (o) => toUtm(91, 0, o), line: '91 0', args: [], name: 'latitude' },
        { what: 'a longitude beyond 540', call: (o) => toUtm(0, 600, o), line: '0 600', args: [], name: 'longitude' },
        {
            what: 'a forced zone on a cap',
            call: (o) => toUtm(85, 0, { zone: 31, ...o }),
            line: '85 0',
            args: ['-z', '31'],
            name: 'forced_zone_on_cap',
        },
        {
            what: 'a forced zone far from the point',
            call: (o) => toUtm(0, 100, { zone: 31, ...o }),
            line: '0 100',
            args: ['-z', '31', '-u'],
            name: 'far_from_meridian',
        },
        {
            what: 'MGRS in a forced zone far from the point',
            call: (o) => toMgrs(0, 100, { zone: 31, ...o }),
            line: '0 100',
            args: ['-z', '31', '-m'],
            name: 'far_from_meridian',
        },
        {
            // In kestrin-conv's words for its MGRS field (once those of its UTM field).
            what: 'MGRS in a forced zone east of the point',
            call: (o) => toMgrs(45, -10, { zone: 32, ...o }),
            line: '45 -10',
            args: ['-z', '32', '-m'],
            name: 'easting',
            context: 'toMgrs',
            detail: 45,
        },
        {
            what: 'the dialogue north of 84 N',
            call: (o) => dialogue(85, 0, o),
            line: '85 0',
            args: ['--dialogue'],
            name: 'outside_utm',
            context: 'dialogue',
            detail: 85,
        },
        {
            what: 'the dialogue south of 80 S',
            call: (o) => dialogue(-85, 0, o),
            line: '-85 0',
            args: ['--dialogue'],
            name: 'outside_utm',
            context: 'dialogue',
            detail: -85,
        },
        {
            what: 'the dialogue beyond 180 E',
            call: (o) => dialogue(0, 181, o),
            line: '0 181',
            args: ['--dialogue'],
            name: 'longitude',
            context: 'dialogue',
            detail: 0,
        },
        {
            what: "UPS forced beyond the cap's MGRS squares",
            call: (o) => toUtm(45, 6.8652, { zone: 'ups', ...o }),
            line: '45 6.8652',
            args: ['-z', '0', '-u'],
            name: 'outside_cap',
        },
        {
            what: 'MGRS with UPS forced 100 km beyond the squares',
            call: (o) => toMgrs(83, 10, { zone: 'ups', ...o }),
            line: '83 10',
            args: ['-z', '0', '-m'],
            name: 'outside_cap',
        },
        {
            what: 'a UPS easting outside the cap',
            call: (o) => fromUtm(0, true, 100, 100, o),
            line: 'n 100 100',
            args: ['-g'],
            name: 'easting',
            context: 'grid',
            detail: 0,
        },
        {
            what: 'an MGRS column letter outside its zone',
            call: (o) => fromMgrs('31NZA', o),
            line: '31NZA',
            args: ['-g'],
            name: 'mgrs_column',
            context: 'mgrs',
        },
        {
            what: 'an easting beyond the zone',
            call: (o) => fromUtm(32, true, 9999999, 5000000, o),
            line: '32 n 9999999 5000000',
            args: ['-g'],
            name: 'easting',
            context: 'grid',
        },
        {
            what: 'a northing beyond the hemisphere',
            call: (o) => fromUtm(31, true, 500000, 9700000, o),
            line: '31 n 500000 9700000',
            args: ['-g'],
            name: 'northing',
            context: 'grid',
        },
    ];
    for (const c of cases) {
        test(c.what, { skip: needsNative }, () => {
            const native = runNative(c.args, `${c.line}\n`);
            assert.equal(native.status, 1, `kestrin-conv refuses ${c.line}`);
            const reason = native.messages.replace(/^kestrin-conv: -:1: /, '').replace(/\n$/, '');
            const masked = c.call();
            if (typeof masked === 'string') {
                assert.equal(masked, '');
            } else {
                assert.equal(errorName(masked.error), c.name);
                assert.equal(errorReason(masked.error, c.context, c.detail), reason);
                for (const [key, v] of Object.entries(masked)) {
                    if (key === 'zone') assert.equal(v, -1);
                    else if (key === 'distortion') assert.equal(v, -2147483648);
                    else if (typeof v === 'number' && key !== 'error') assert.ok(Number.isNaN(v), key);
                }
            }
            assert.throws(
                () => c.call({ errors: 'throw' }),
                (e) => e instanceof RangeError && e.message === reason && e.code === c.name && e.index === undefined,
            );
        });
    }

    test('in an array: the other points convert, the index says which failed', () => {
        const lat = new Float64Array([45, 91, -45, Number.NaN]);
        const lon = new Float64Array([7, 0, 7, 0]);
        const grid = toUtm(lat, lon);
        assert.deepEqual(Array.from(grid.zone), [32, -1, 32, -1]);
        assert.deepEqual(grid.band, ['T', '', 'G', '']);
        assert.ok(Number.isNaN(grid.easting[1]) && Number.isNaN(grid.northing[3]));
        assert.deepEqual(Array.from(grid.error, errorName), ['none', 'latitude', 'none', 'not_finite']);
        assert.notEqual(errorReason(grid.error[3]), '');
        assert.deepEqual(toMgrs(lat, lon, { precision: 0 }), ['32TLQ', '', '32GLR', '']);
        assert.throws(
            () => toMgrs(lat, lon, { errors: 'throw' }),
            (e) => e instanceof RangeError && e.index === 1 && e.code === 'latitude',
        );
        assert.ok(Number.isNaN(distortion(91, 0)) && Number.isNaN(convergence(lat, lon)[1]));
    });

    test('wrong options always throw, in the words of the API', () => {
        // The option and the value are named; kestrin-conv's letters (-z,
        // -p) and its "n ou s" have no meaning here.
        for (const [call, message] of [
            [() => toMgrs(45, 7, { precision: 12 }), /^toMgrs: precision: .*-1\.\.11, not 12$/],
            [() => toMgrs(45, 7, { precision: -2 }), /precision.*not -2/],
            [() => toMgrs(45, 7, { precision: 2.5 }), /precision.*not 2\.5/],
            [() => toUtm(45, 7, { zone: 61 }), /^toUtm: zone: 1\.\.60, "ups".*not 61$/],
            [() => toMgrs([45], [7], { zone: -3 }), /^toMgrs: zone: .*not -3$/],
        ]) {
            assert.throws(call, (e) => e instanceof RangeError && message.test(e.message) && !/-[zp]\b|suivi/.test(e.message), String(call));
        }
        assert.throws(() => toUtm(45, 7, { errors: 'ignore' }), TypeError);
        assert.throws(() => toUtm([45, 46], [7]), RangeError);
        assert.throws(() => toUtm('45', 7), TypeError);
        assert.throws(() => fromMgrs([42]), TypeError);
    });
});

test('arrays of every kind give the same results', () => {
    const lat = [45.8326, -33.9, 78.2, 0];
    const lon = [6.8652, 18.4, 15.6, -0.0000001];
    const expected = toMgrs(Float64Array.from(lat), Float64Array.from(lon));
    assert.deepEqual(toMgrs(lat, lon), expected);
    assert.deepEqual(toMgrs(Float32Array.from(lat), Float32Array.from(lon)), toMgrs(
        Array.from(Float32Array.from(lat)),
        Array.from(Float32Array.from(lon)),
    ));
    assert.deepEqual(toMgrs(new Float64Array(0), new Float64Array(0)), []);
    assert.deepEqual(toUtm([], []).band, []);
    // Svalbard's exception: 78.2 N 15.6 E is in zone 33.
    assert.equal(toUtm(lat, lon).zone[2], 33);
    // A forced zone, and UPS forced.
    assert.equal(toUtm(45.8326, 6.8652, { zone: 31 }).zone, 31);
    assert.equal(toMgrs(45.8326, 6.8652, { zone: 31 }).slice(0, 3), '31T');
    assert.equal(toUtm(89, 0, { zone: 'ups' }).zone, 0);
    assert.equal(toMgrs(90, 0), 'ZAH0000000000');
});

// The dialogue's own session (tests/data/session-45-7.out): its table for
// 45 N 7 E.
test('dialogue: the table the kestrin dialogue prints', () => {
    const t = dialogue(45, 7);
    assert.equal(t.zone, 32);
    assert.equal(t.band, 'T');
    assert.equal(t.distortion, -94);
    assert.deepEqual(
        Object.fromEntries(Object.entries(t.texts).map(([k, v]) => [k, v.trim()])),
        {
            utmKm: '32T 0342 4985',
            utmHm: '32T 03424 49849',
            utmDam: '32T 034237 498490',
            utmM: '32T 0342369 4984896',
            mgrsKm: '32T LQ 42 85',
            mgrsHm: '32T LQ 424 849',
            mgrsDam: '32T LQ 4237 8490',
            mgrsM: '32T LQ 42369 84896',
        },
    );
    assert.deepEqual(
        Object.values(t.texts).map((v) => v.length),
        [13, 15, 17, 19, 12, 14, 16, 18],
    );
    const many = dialogue([45, 85, 45], [7, 7, 181]);
    assert.deepEqual(Array.from(many.error, errorName), ['none', 'outside_utm', 'longitude']);
    assert.equal(many.texts.mgrsM[0], t.texts.mgrsM);
    assert.throws(() => dialogue(85, 7, { errors: 'throw' }), RangeError);
});

// kestrin-conv's reader: each form it reads, the position it gives (its
// -g output, to 1e-9 degree), or its reason.
test('parse reads each line as kestrin-conv reads it', { skip: needsNative }, () => {
    const lines = [
        '45.8326 6.8652',
        '45,8326 6,8652',
        '45,8326;6,8652',
        'N45.8326 E6.8652',
        '6.8652E 45.8326N',
        '45d49m57.36s 6d51m54.72s',
        '45:49:57.36 -6:51:54.72',
        '-33.9 18.4',
        '32TLR3420077664',
        '32T LR 34200 77664',
        '32T 334200 5077665',
        'Z 2000000 2000000',
        '4.58326e1 6.8652',
        '91 0',
        'du texte',
        '45.8326',
        '1,2,3',
    ];
    const native = runNative(['-g'], `${lines.join('\n')}\n`);
    const outputs = native.output.toString('latin1').split('\n');
    const reasons = new Map(
        native.messages
            .split('\n')
            .filter((l) => l !== '')
            .map((l) => {
                const m = /^kestrin-conv: -:(\d+): (.*)$/.exec(l);
                return [Number(m[1]) - 1, m[2]];
            }),
    );
    const p = parse(lines);
    lines.forEach((line, i) => {
        if (reasons.has(i)) {
            assert.ok(Number.isNaN(p.latitude[i]), line);
            assert.equal(p.reason[i], reasons.get(i), line);
        } else {
            const [lat, lon] = outputs[i].split(' ').map(Number);
            near(p.latitude[i], lat, 5e-10, `latitude of ${line}`);
            near(p.longitude[i], lon, 5e-10, `longitude of ${line}`);
            assert.equal(p.reason[i], '', line);
        }
    });
    assert.ok(reasons.size >= 3);
    // Decimals are read exactly: the double nearest to the text.
    assert.equal(parse('45.8326 6.8652').latitude, 45.8326);
    assert.equal(parse('45,8326 6,8652').longitude, 6.8652);
    const blank = parse(['', '# un commentaire']);
    assert.ok(blank.latitude.every(Number.isNaN));
    assert.deepEqual(blank.reason, ['', '']);
    assert.throws(() => parse(lines, { errors: 'throw' }), (e) => e instanceof RangeError && e.index === reasons.keys().next().value);
});
