// kestrin's npm package beside npm's mgrs and proj4, on 1,000,000 random
// positions (fixed seed) of two sets: where both peers work (latitude
// -80..84, every point one that mgrs.forward converts; the figures that
// count) and the whole globe (latitude -90..90, where mgrs.forward throws
// on the caps; printed beside). Longitudes -180..180. For each set:
//   - toMgrs at 1 m, one call for the array and one call per point, and
//     mgrs.forward(p, 5), one call per point;
//   - toUtm with each point's standard zone, one call for the array and one
//     call per point, and proj4's transform to one fixed UTM zone, one call
//     per point;
// each timed `runs` times (15 by default) after one untimed run, the
// variants in turn (kestrin, peer, kestrin, ...), so that a machine that
// slows down slows all of them: min and median of each, and the median of
// the ratios round by round. A full collection of the heap falls in about
// one round in four of an array's call, a third longer then: with 7
// rounds, two or three such rounds moved the median.
// Then, against GeoConvert (GeographicLib) on the same points: kestrin's
// references (GeoConvert -m -p 0: 1 m) and grid positions (GeoConvert -u
// -p 3: zone, hemisphere, and metres within half a millimetre) must agree
// everywhere; how many of mgrs.forward's references differ and how many of
// its calls throw is said.
//
//   node js/bench/bench.mjs [count] [runs]   (after cmake --workflow --preset wasm and npm ci;
//                                             GeoConvert: apt-get install geographiclib-tools)
//
// Exits 1 when, where both peers work, an array call takes more than half
// its peer's time or a call per point more than its peer's, or when a
// reference or a grid position differs from GeoConvert's.
// KESTRIN_PACKAGE names the built package (build/wasm/js/npm by default).
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

import mgrs from 'mgrs';
import proj4 from 'proj4';

const root = fileURLToPath(new URL('../..', import.meta.url));
const packageDir = process.env.KESTRIN_PACKAGE ?? join(root, 'build/wasm/js/npm');
const { toMgrs, toUtm } = await import(pathToFileURL(join(packageDir, 'index.js')).href);

const count = Number(process.argv[2] ?? 1000000);
const runs = Number(process.argv[3] ?? 15);

// mulberry32: the same points on every run.
function random(seed) {
    let a = seed >>> 0;
    return () => {
        a = (a + 0x6d2b79f5) >>> 0;
        let t = a;
        t = Math.imul(t ^ (t >>> 15), t | 1);
        t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
}

// `count` points, latitudes south..north; with `bothWork`, only points
// mgrs.forward converts (proj4 converts every one).
function points(seed, south, north, bothWork) {
    const next = random(seed);
    const lat = new Float64Array(count);
    const lon = new Float64Array(count);
    for (let i = 0; i < count; ) {
        lat[i] = south + next() * (north - south);
        lon[i] = next() * 360 - 180;
        if (bothWork) {
            try {
                mgrs.forward([lon[i], lat[i]], 5);
            } catch {
                continue;
            }
        }
        ++i;
    }
    return { lat, lon };
}

const zone32 = proj4('EPSG:4326', '+proj=utm +zone=32 +datum=WGS84 +units=m +no_defs');

function variants(lat, lon) {
    return {
        toMgrsArray: () => toMgrs(lat, lon, { precision: 5 }),
        mgrsForward: () => {
            const refs = new Array(count);
            let thrown = 0;
            for (let i = 0; i < count; ++i) {
                try {
                    refs[i] = mgrs.forward([lon[i], lat[i]], 5);
                } catch {
                    refs[i] = null;
                    ++thrown;
                }
            }
            return { refs, thrown };
        },
        toMgrsEach: () => {
            const refs = new Array(count);
            for (let i = 0; i < count; ++i) refs[i] = toMgrs(lat[i], lon[i]);
            return refs;
        },
        toUtmArray: () => toUtm(lat, lon),
        proj4Forward: () => {
            const easting = new Float64Array(count);
            const northing = new Float64Array(count);
            for (let i = 0; i < count; ++i) {
                const [x, y] = zone32.forward([lon[i], lat[i]]);
                easting[i] = x;
                northing[i] = y;
            }
            return { easting, northing };
        },
        toUtmEach: () => {
            const grids = new Array(count);
            for (let i = 0; i < count; ++i) grids[i] = toUtm(lat[i], lon[i]);
            return grids;
        },
    };
}

const median = (sorted) => sorted[Math.floor(sorted.length / 2)];

// Each variant once untimed, then `runs` rounds of each in turn: times in
// milliseconds. A run's result is dropped before the next run starts, as a
// caller's batch is once used; the results compared with GeoConvert come
// from one more run of each, after the timing, so that no variant's timing
// carries the other variants' millions of results in the heap.
function measure(work) {
    const names = Object.keys(work);
    const times = Object.fromEntries(names.map((name) => [name, []]));
    let result = null;
    for (let r = 0; r <= runs; ++r) {
        for (const name of names) {
            result = null;
            const start = process.hrtime.bigint();
            result = work[name]();
            if (r > 0) times[name].push(Number(process.hrtime.bigint() - start) / 1e6);
        }
    }
    if (result === null) throw new Error('no run');
    const stats = {};
    for (const name of names) {
        const t = [...times[name]].sort((a, b) => a - b);
        stats[name] = { min: t[0], median: median(t) };
    }
    // A ratio round by round (the two runs side by side in time), and the
    // median of those: a drift in the machine's speed moves both.
    const ratio = (a, b) => median(times[a].map((t, r) => t / times[b][r]).sort((x, y) => x - y));
    return { stats, ratio, results: () => Object.fromEntries(names.map((name) => [name, work[name]()])) };
}

function geoConvert(args, lat, lon) {
    const input = Array.from(lat, (v, i) => `${v} ${lon[i]}`).join('\n') + '\n';
    return execFileSync('GeoConvert', args, { input, maxBuffer: 1 << 30 }).toString().split('\n').slice(0, count);
}

// Disagreements with GeoConvert: kestrin's references (array and per
// point), its grid positions; and mgrs.forward's. mgrs writes zones 1..9
// with one digit ("2PNS..."), GeoConvert and kestrin with two
// ("02PNS..."): that alone is not counted as a difference.
function agreement(lat, lon, results) {
    const refs = geoConvert(['-m', '-p', '0'], lat, lon);
    const grids = geoConvert(['-u', '-p', '3'], lat, lon);
    const twoDigitZone = (ref) => (/^\d[A-Z]/.test(ref) ? `0${ref}` : ref);
    const out = { mgrs: 0, mgrsEach: 0, utm: 0, utmEach: 0, peer: 0, peerOneDigit: 0, first: [] };
    out.thrown = results.mgrsForward.thrown;
    const array = results.toUtmArray;
    const near = (a, b) => Math.abs(a - b) <= 0.0005 + 1e-7;
    for (let i = 0; i < count; ++i) {
        if (results.toMgrsArray[i] !== refs[i]) ++out.mgrs;
        if (results.toMgrsEach[i] !== refs[i]) ++out.mgrsEach;
        const [zone, easting, northing] = grids[i].split(' ');
        const ups = zone.length === 1;
        const z = ups ? 0 : Number(zone.slice(0, -1));
        const north = zone.endsWith('n') ? 1 : 0;
        const same = (g, gNorth) =>
            g.zone === z && gNorth === north && near(g.easting, Number(easting)) && near(g.northing, Number(northing));
        const a = { zone: array.zone[i], easting: array.easting[i], northing: array.northing[i] };
        if (!same(a, array.north[i])) {
            ++out.utm;
            if (out.first.length < 3) out.first.push(`${lat[i]} ${lon[i]}: GeoConvert ${grids[i]}`);
        }
        const e = results.toUtmEach[i];
        if (!same(e, e.north ? 1 : 0)) ++out.utmEach;
        const p = results.mgrsForward.refs[i];
        if (p === null) continue;
        if (twoDigitZone(p) !== refs[i]) ++out.peer;
        else if (p !== refs[i]) ++out.peerOneDigit;
    }
    return out;
}

const sets = [
    { name: 'where both peers work: latitude -80..84', counts: true, ...points(20261220, -80, 84, true) },
    { name: 'the whole globe: latitude -90..90', counts: false, ...points(20261220, -90, 90, false) },
];

const ms = (v) => `${v.toFixed(0).padStart(6)} ms`;
const row = (what, s) => `  ${what.padEnd(40)} min ${ms(s.min)}, median ${ms(s.median)}`;
let ok = true;
console.log(`${count} random positions a set, node ${process.version}, ${runs} runs a variant after one untimed`);
for (const set of sets) {
    const { stats, ratio: paired, results } = measure(variants(set.lat, set.lon));
    const ratio = (a, b, most) => {
        const r = paired(a, b);
        if (set.counts && r > most) ok = false;
        return `    ratio ${r.toFixed(3)}${set.counts ? ` (at most ${most})` : ''}`;
    };
    console.log(`\n${set.name}`);
    console.log(row('kestrin toMgrs, 1 m, the array', stats.toMgrsArray));
    console.log(row('kestrin toMgrs, 1 m, a call a point', stats.toMgrsEach));
    console.log(row('mgrs.forward(p, 5), a call a point', stats.mgrsForward));
    console.log(ratio('toMgrsArray', 'mgrsForward', 0.5) + ' array');
    console.log(ratio('toMgrsEach', 'mgrsForward', 1) + ' a call a point');
    console.log(row('kestrin toUtm, standard zones, the array', stats.toUtmArray));
    console.log(row('kestrin toUtm, a call a point', stats.toUtmEach));
    console.log(row('proj4 forward, fixed zone 32, a point', stats.proj4Forward));
    console.log(ratio('toUtmArray', 'proj4Forward', 0.5) + ' array');
    console.log(ratio('toUtmEach', 'proj4Forward', 1) + ' a call a point');
    const a = agreement(set.lat, set.lon, results());
    console.log('  against GeoConvert (-m -p 0, -u -p 3):');
    console.log(`    kestrin: ${a.mgrs} references differ (${a.mgrsEach} a call a point), ` +
        `${a.utm} grid positions (${a.utmEach} a call a point)`);
    for (const line of a.first) console.log(`      ${line}`);
    console.log(`    mgrs.forward: ${a.peer} references differ, ${a.thrown} calls throw` +
        ` (and ${a.peerOneDigit} are the same but for a one-digit zone)`);
    if (a.mgrs + a.mgrsEach + a.utm + a.utmEach !== 0) ok = false;
}
if (!ok) {
    console.log('\nFAILED: where both peers work, a ratio above its bound; or a result that differs from GeoConvert');
    process.exitCode = 1;
}
