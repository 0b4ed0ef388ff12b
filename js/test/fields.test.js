// Every result carries its `error`; and fromMgrs takes a reference as
// kestrin-conv takes it on a line of its own: with the line's end, or
// no-break spaces around it.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { fixture, kestrin, needsNative, runNative } from './support.js';

const { toUtm, fromMgrs, fromUtm, parse, dialogue, errorName } = kestrin;

test('error in every result, 0 when there is none', () => {
    const one = toUtm(45.8326, 6.8652);
    const results = [
        one,
        toUtm([45.8326], [6.8652]),
        fromMgrs('32TLR3420077664'),
        fromMgrs(['32TLR3420077664']),
        fromUtm(one),
        fromUtm([one.zone], [one.north], [one.easting], [one.northing]),
        parse('45.8326 6.8652'),
        parse(['45.8326 6.8652']),
        dialogue(45, 7),
        dialogue([45], [7]),
    ];
    for (const r of results) {
        assert.ok('error' in r, Object.keys(r).join(', '));
        assert.equal(Number(ArrayBuffer.isView(r.error) ? r.error[0] : r.error), 0);
    }
    // parse: the reason's number, named by code and worded by reason.
    const lines = ['45.8326 6.8652', 'du texte', '', '# un commentaire', '91 0', 'lon,lat'];
    const p = parse(lines);
    assert.ok(p.error instanceof Uint8Array);
    lines.forEach((line, i) => {
        assert.equal(p.error[i] === 0, p.code[i] === 'none', line);
        assert.equal(p.error[i] === 0, p.reason[i] === '', line);
        // Alone, a line is its file's first: 'lon,lat' is then a header.
        if (i < 5) assert.equal(parse(line).error, p.error[i], line);
    });
    assert.equal(parse('lon,lat').error, 0);
    assert.deepEqual(Array.from(p.error, (e) => e !== 0), [false, true, false, false, true, true]);
    assert.equal(p.code[4], 'latitude_range');
});

// What a reference may end with on a line kestrin-conv reads.
const ends = ['\n', '\r\n', '\r', '\u00a0', ' \u00a0', '\u202f', '\u00a0\r\n'];

test('fromMgrs: a line end or a no-break space after the reference, as kestrin-conv reads it', () => {
    const refs = fixture('mgrs_reverse.tsv', 201)
        .filter((r) => r[1] !== 'error')
        .map((r) => r[0]);
    assert.ok(refs.length > 100);
    for (const centre of [true, false]) {
        const expected = fromMgrs(refs, { centre });
        assert.ok(expected.error.every((e) => e === 0));
        for (const end of ends) {
            assert.deepEqual(fromMgrs(refs.map((r) => r + end), { centre }), expected, JSON.stringify(end));
            assert.deepEqual(fromMgrs(`\u00a0${refs[0]}${end}`, { centre }), fromMgrs(refs[0], { centre }));
        }
    }
    // A reference refused keeps its own fault, its line end aside; text
    // after a line end, or a second line, is no reference.
    assert.equal(errorName(fromMgrs('31NZA\n').error), 'mgrs_column');
    assert.equal(errorName(fromMgrs('31NZA').error), 'mgrs_column');
    for (const bad of ['32TLR3420077664\nx', '32TLR3420077664\n\n', '\n', '32TLR3420077664 du texte', '45 7\n']) {
        assert.notEqual(fromMgrs(bad).error, 0, JSON.stringify(bad));
    }
});

test('kestrin-conv reads those lines too', { skip: needsNative }, () => {
    const input = ends.filter((e) => !e.includes('\n') && e !== '\r').map((e) => `32TLR3420077664${e}\n`).join('');
    const native = runNative(['-g'], input);
    assert.equal(native.status, 0, native.messages);
    assert.equal(native.messages, '');
});
