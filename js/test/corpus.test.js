// The cross-platform corpus (tools/make_corpus.cpp: uniform positions, and
// positions on and beside the zone, band and 100 km lines) through the
// WebAssembly build (the web page's conversion), both directions, against the native kestrin-conv:
// the same bytes on standard output and standard error, the same status;
// and the package's own functions against kestrin-conv's fields.
// KESTRIN_CORPUS names the positions, one "latitude longitude" a line
// (.ci/wasm makes it).
//
// No line may differ, not even one whose grid position lies within
// nanometres of a metre line: the core computes its sines, arc tangents and
// exponentials itself, so the WebAssembly build and the native programs
// round alike.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { describe, test } from 'node:test';

import { kestrin, needsNative, page, runNative } from './support.js';

const { toUtm, toMgrs, fromMgrs } = kestrin;
const { convertText } = page;  // the web page's: kestrin-conv's run

const corpus = process.env.KESTRIN_CORPUS;
const skip = needsNative || (corpus === undefined && 'KESTRIN_CORPUS names no corpus (.ci/wasm makes it)');

// The first line where two outputs differ, for the failure message.
function firstDifference(input, a, b) {
    const la = a.toString('latin1').split('\n');
    const lb = Buffer.from(b).toString('latin1').split('\n');
    const lines = input.toString('latin1').split('\n');
    for (let i = 0; i < Math.max(la.length, lb.length); ++i) {
        if (la[i] !== lb[i]) return `line ${i + 1}: input ${lines[i]}\n  native: ${la[i]}\n  wasm:   ${lb[i]}`;
    }
    return 'no line differs';
}

function sameRun(input, args) {
    const native = runNative(args, input);
    const wasm = convertText(new Uint8Array(input.buffer, input.byteOffset, input.length), args);
    assert.ok(Buffer.from(wasm.output).equals(native.output), firstDifference(input, native.output, wasm.output));
    assert.equal(wasm.messages, native.messages);
    assert.equal(wasm.status, native.status);
    return native;
}

describe('the corpus, through the WebAssembly build and the native kestrin-conv', { skip }, () => {
    const positions = skip ? Buffer.alloc(0) : readFileSync(corpus);
    const lines = positions.toString('latin1').split('\n');
    if (lines.at(-1) === '') lines.pop();

    test('positions forward, every field (-a -k -c): the same bytes', () => {
        assert.ok(lines.length >= 200000, `${lines.length} positions`);
        sameRun(positions, ['-a', '-k', '-c']);
    });

    test('positions to UTM (-u) and to MGRS (-m): the same bytes', () => {
        sameRun(positions, ['-u']);
        sameRun(positions, ['-m']);
    });

    // The references the native program writes for the corpus, read back.
    const utm = skip ? Buffer.alloc(0) : runNative(['-u'], positions).output;
    const mgrs = skip ? Buffer.alloc(0) : runNative(['-m'], positions).output;

    test('references back, every field (-a -k -c): the same bytes', () => {
        sameRun(Buffer.concat([utm, mgrs]), ['-a', '-k', '-c']);
    });

    test('toUtm, toMgrs and fromMgrs give kestrin-conv\'s fields', () => {
        const lat = new Float64Array(lines.length);
        const lon = new Float64Array(lines.length);
        lines.forEach((line, i) => {
            const [a, b] = line.split(' ');
            lat[i] = Number(a);
            lon[i] = Number(b);
        });
        const utmLines = utm.toString('latin1').split('\n');
        const mgrsLines = mgrs.toString('latin1').split('\n');
        const refs = toMgrs(lat, lon);
        const grid = toUtm(lat, lon);
        const wanted = [];
        refs.forEach((ref, i) => {
            if (mgrsLines[i].startsWith('ERREUR')) {
                assert.equal(ref, '', lines[i]);
                return;
            }
            assert.equal(ref, mgrsLines[i], lines[i]);
            wanted.push(i);
            // "32T 0334201 5077665": the grid position to the metre.
            const [zoneBand, easting, northing] = utmLines[i].split(' ');
            assert.equal(`${grid.zone[i]}${grid.band[i]}`.padStart(3, '0'), zoneBand.padStart(3, '0'), lines[i]);
            assert.ok(Math.abs(grid.easting[i] - Number(easting)) <= 0.5 + 1e-6, `easting of ${lines[i]}`);
            assert.ok(Math.abs(grid.northing[i] - Number(northing)) <= 0.5 + 1e-6, `northing of ${lines[i]}`);
        });
        assert.ok(wanted.length > lines.length * 0.99);
        // The centres of the 1 m cells, as kestrin-conv -g writes them (1e-9 degree).
        const some = wanted.filter((_, k) => k % 7 === 0).map((i) => refs[i]);
        const native = runNative(['-g'], `${some.join('\n')}\n`).output.toString('latin1').split('\n');
        const back = fromMgrs(some);
        some.forEach((ref, k) => {
            const [nlat, nlon] = native[k].split(' ').map(Number);
            assert.ok(Math.abs(back.latitude[k] - nlat) <= 5e-10 + 1e-12, `latitude of ${ref}`);
            assert.ok(Math.abs(back.longitude[k] - nlon) <= 5e-10 + 1e-12, `longitude of ${ref}`);
        });
    });
});
