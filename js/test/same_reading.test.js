// parse reads what kestrin-conv reads: the files of tests/data/same_reading
// (plain lines; tables whose header names lon/lat in either order, in
// French or English, with extra columns and bad rows) give, through the
// native kestrin-conv -g and through parse, the same positions (printed as
// kestrin-conv prints them) and the same reasons. Python's parse is held
// to the same files (python/tests/test_same_reading.py).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { kestrin, nativeConv, needsNative, root } from './support.js';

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

for (const name of files) {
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
