// parse reads what kestrin-conv reads: the files of tests/data/same_reading
// (plain lines; tables whose header names lon/lat in either order, in
// French or English, with extra columns and bad rows) give, through the
// native kestrin-conv -g and through parse, the same positions (printed as
// kestrin-conv prints them) and the same reasons; and parse gives, to the
// bit, the doubles and reasons of the native coordinates layer on the same
// files (kestrin_read_lines). Python's parse is held to the same files
// (python/tests/test_same_reading.py).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { kestrin, nativeConv, nativeReader, needsNative, needsReader, root } from './support.js';

const files = ['plain.txt', 'lon_lat.csv', 'longitude_latitude.csv', 'nom_latitude.csv', 'lng_lat_extra.csv',
    'x_y.csv', 'mgrs.tsv', 'zone_est_nord.csv'];

// kestrin-conv's 9 decimals: halves up on the magnitude, exactly, from the double's own digits.
function fixed9(value) {
    const [whole, fraction = ''] = Math.abs(value).toFixed(20).split('.');
    let units = BigInt(whole + fraction.slice(0, 9));
    if (fraction[9] >= '5') units += 1n;
    const text = units.toString().padStart(10, '0');
    const sign = value < 0 && units !== 0n ? '-' : '';
    return `${sign}${text.slice(0, -9)}.${text.slice(-9)}`;
}

// The last two fields of an output row (quotes aside), or its first two words.
function printedPair(line, delimiter) {
    if (delimiter === null) return line.split(' ').slice(0, 2);
    const fields = [];
    let field = '';
    let quoted = false;
    for (const c of line) {
        if (c === '"') quoted = !quoted;
        else if (c === delimiter && !quoted) {
            fields.push(field);
            field = '';
        } else field += c;
    }
    fields.push(field);
    return fields.slice(-2).map((v) => v.replace(',', '.'));
}

// A C99 hex float (%a) to its double, exactly: its digits hold at most 53 bits.
function fromHex(text) {
    if (/^-?nan$/.test(text)) return Number.NaN;
    const m = /^(-?)0x([01])(?:\.([0-9a-f]+))?p([+-]\d+)$/.exec(text);
    assert.ok(m, text);
    const fraction = m[3] ?? '';
    const value = Number(BigInt(`0x${m[2]}${fraction}`)) * 2 ** (Number(m[4]) - 4 * fraction.length);
    return m[1] === '-' ? -value : value;
}

// Every bit of a double; NaN, whatever its payload, is no position.
function bits(value) {
    if (Number.isNaN(value)) return 'nan';
    const view = new DataView(new ArrayBuffer(8));
    view.setFloat64(0, value);
    return view.getBigUint64(0).toString(16).padStart(16, '0');
}

for (const name of files) {
    test(`parse gives the native layer's doubles on ${name}`, { skip: needsReader }, () => {
        const path = join(root, 'tests/data/same_reading', name);
        const lines = readFileSync(path, 'utf8').split('\n').slice(0, -1);
        const native = spawnSync(nativeReader, [path]);
        assert.equal(native.status, 0, native.stderr.toString());
        const rows = native.stdout.toString('latin1').split('\n').slice(0, -1).map((row) => row.split(' '));
        assert.equal(rows.length, lines.length);
        const p = kestrin.parse(lines);
        const ours = lines.map((_, i) => [bits(p.latitude[i]), bits(p.longitude[i]), p.code[i]]);
        const theirs = rows.map(([lat, lon, , code]) => [bits(fromHex(lat)), bits(fromHex(lon)), code]);
        const differ = lines
            .map((line, i) => ({ line, ours: ours[i], theirs: theirs[i] }))
            .filter((d) => d.ours.join() !== d.theirs.join());
        assert.deepEqual(differ, []);
        assert.ok(ours.some(([lat]) => lat !== 'nan'), 'no position to compare');
    });

    test(`parse reads ${name} as kestrin-conv does`, { skip: needsNative }, () => {
        const path = join(root, 'tests/data/same_reading', name);
        const lines = readFileSync(path, 'utf8').split('\n').slice(0, -1);
        const native = spawnSync(nativeConv, ['-g', path]);
        assert.ok(native.status === 0 || native.status === 1, native.stderr.toString());
        const reasons = new Map();
        for (const message of native.stderr.toString('latin1').split('\n').filter((l) => l !== '')) {
            const prefix = `kestrin-conv: ${path}:`;
            assert.ok(message.startsWith(prefix), message);
            const m = /^(\d+): (.*)$/.exec(message.slice(prefix.length));
            reasons.set(Number(m[1]) - 1, m[2]);
        }
        const out = native.stdout.toString('latin1').split('\n').slice(0, -1);
        assert.equal(out.length, lines.length);
        const delimiter = [';', '\t', ','].find((d) => out[0].endsWith(`${d}latitude${d}longitude`)) ?? null;
        const p = kestrin.parse(lines);
        // One code a text, as the catalogue has it: the same words, the same code.
        const codeOf = new Map();
        lines.forEach((line, i) => {
            if (reasons.has(i)) {
                assert.equal(p.reason[i], reasons.get(i), line);
                assert.notEqual(p.code[i], 'none', line);
                assert.equal(codeOf.get(p.reason[i]) ?? p.code[i], p.code[i], line);
                codeOf.set(p.reason[i], p.code[i]);
                assert.ok(Number.isNaN(p.latitude[i]), line);
                return;
            }
            assert.equal(p.reason[i], '', line);
            assert.equal(p.code[i], 'none', line);
            const pair = i === 0 && delimiter !== null ? [] : printedPair(out[i], delimiter);
            const printed = pair.length === 2 && pair.every((v) => /^-?\d+\.\d{9}$/.test(v));
            if (!printed) {
                assert.ok(Number.isNaN(p.latitude[i]), line);
                return;
            }
            assert.deepEqual([fixed9(p.latitude[i]), fixed9(p.longitude[i])], pair, line);
        });
    });
}
