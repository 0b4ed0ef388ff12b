// kestrin's npm package beside npm's mgrs and proj4 on 1,000,000 random
// positions (uniform in latitude -90..90 and longitude -180..180, fixed
// seed), one process, one after the other:
//   - toMgrs at 1 m (one call for the array) and mgrs.forward(p, 5) (one
//     call per point);
//   - toUtm with each point's standard zone (one call) and proj4's
//     transform to one fixed UTM zone (one call per point);
// and, against GeoConvert's references for the same points (GeographicLib,
// GeoConvert -m -p 0: 1 m), how many of mgrs.forward's references differ and
// how many of its calls throw, and how many of kestrin's differ.
//
//   node js/bench/bench.mjs [count]      (after cmake --workflow --preset wasm and npm ci)
//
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
const runs = 3;

// splitmix64's 32-bit cousin (mulberry32): the same points on every run.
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
const next = random(20261220);
const lat = new Float64Array(count);
const lon = new Float64Array(count);
for (let i = 0; i < count; ++i) {
    lat[i] = next() * 180 - 90;
    lon[i] = next() * 360 - 180;
}

// The median of `runs` timed runs, after one untimed, milliseconds.
function time(work) {
    work();
    const times = [];
    let result;
    for (let r = 0; r < runs; ++r) {
        const start = process.hrtime.bigint();
        result = work();
        times.push(Number(process.hrtime.bigint() - start) / 1e6);
    }
    times.sort((a, b) => a - b);
    return { ms: times[Math.floor(runs / 2)], result };
}

const kestrinMgrs = time(() => toMgrs(lat, lon, { precision: 5 }));
const peerMgrs = time(() => {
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
});

const kestrinUtm = time(() => toUtm(lat, lon));
const zone32 = proj4('EPSG:4326', '+proj=utm +zone=32 +datum=WGS84 +units=m +no_defs');
const peerUtm = time(() => {
    const easting = new Float64Array(count);
    const northing = new Float64Array(count);
    for (let i = 0; i < count; ++i) {
        const [x, y] = zone32.forward([lon[i], lat[i]]);
        easting[i] = x;
        northing[i] = y;
    }
    return { easting, northing };
});

// GeoConvert on the same doubles: the shortest text that reads back as each.
const input = Array.from(lat, (v, i) => `${v} ${lon[i]}`).join('\n') + '\n';
const oracle = execFileSync('GeoConvert', ['-m', '-p', '0'], { input, maxBuffer: 1 << 30 })
    .toString()
    .split('\n')
    .slice(0, count);

// mgrs writes zones 1..9 with one digit ("2PNS..."), GeoConvert and
// kestrin with two ("02PNS..."): that alone is not counted as a difference.
const twoDigitZone = (ref) => (/^\d[A-Z]/.test(ref) ? `0${ref}` : ref);
let kestrinDiffer = 0;
let peerDiffer = 0;
let peerOneDigitZone = 0;
for (let i = 0; i < count; ++i) {
    if (kestrinMgrs.result[i] !== oracle[i]) ++kestrinDiffer;
    const p = peerMgrs.result.refs[i];
    if (p === null) continue;
    if (twoDigitZone(p) !== oracle[i]) ++peerDiffer;
    else if (p !== oracle[i]) ++peerOneDigitZone;
}
const utmErrors = kestrinUtm.result.error.reduce((n, e) => n + (e !== 0 ? 1 : 0), 0);

const line = (what, ms) => `${what.padEnd(44)} ${ms.toFixed(0).padStart(7)} ms`;
console.log(`${count} random positions, node ${process.version}, median of ${runs} runs`);
console.log(line('kestrin toMgrs, 1 m', kestrinMgrs.ms));
console.log(line('mgrs.forward(p, 5)', peerMgrs.ms));
console.log(`  ratio ${(kestrinMgrs.ms / peerMgrs.ms).toFixed(3)} (at most 0.5)`);
console.log(line('kestrin toUtm, standard zones', kestrinUtm.ms));
console.log(line('proj4 forward, fixed zone 32', peerUtm.ms));
console.log(`  ratio ${(kestrinUtm.ms / peerUtm.ms).toFixed(3)} (at most 0.5)`);
console.log('against GeoConvert -m -p 0:');
console.log(`  mgrs.forward: ${peerDiffer} references differ, ${peerMgrs.result.thrown} calls throw` +
    ` (and ${peerOneDigitZone} are the same but for a one-digit zone)`);
console.log(`  kestrin toMgrs: ${kestrinDiffer} references differ (toUtm: ${utmErrors} errors)`);
const ok = kestrinMgrs.ms <= peerMgrs.ms / 2 && kestrinUtm.ms <= peerUtm.ms / 2 && kestrinDiffer === 0;
if (!ok) {
    console.log('FAILED: a ratio above 0.5, or a kestrin reference that differs');
    process.exitCode = 1;
}
