// The web page's convertText is kestrin-conv: for each of its option sets,
// the same bytes on standard output and standard error and the same status
// as the native program on the same input through a pipe.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { needsNative, page, runNative } from './support.js';

const { convertText } = page;

// Positions of every form, comments, blank lines, errors, a CSV header of
// the program's own, a CR LF line, and no final line feed.
const positions = [
    '# des positions',
    '45.8326 6.8652',
    '45,8326 6,8652',
    'N45°49\'57.36" E6°51\'54.72"',
    '-33.9;18.4',
    '',
    '89.9 -45',
    '-85 120',
    '0 0',
    '-0.000001 57.24',
    '84 12',
    '91 0',
    'rien a lire',
    '45.8326 6.8652\r',
    'latitude,longitude,zone,est,nord,mgrs',
    '45.8326,6.8652,32T,334200,5077665,32TLR3420077664',
    '45.8326 6.8652',
].join('\n');

// References of every form, with positions among them.
const references = [
    '32TLR3420077664',
    '32T LR 34200 77664',
    '32tlr34207766',
    '32T 334200 5077665',
    '32 n 334200 5077665',
    'Z 2000000 2000000',
    'BAN 00000 00000',
    '31NZA',
    '32T 334200 9999999',
    '45.8326 6.8652 32TLR3420077664',
    '45.8326 6.8652 32TLR3420177664',
].join('\n');

describe('convertText gives kestrin-conv\'s bytes', { skip: needsNative }, () => {
    const optionSets = [
        [],
        ['-a'],
        ['-g', '-d'],
        ['-u'],
        ['-m', '-p', '2'],
        ['-k', '-c'],
        ['-z', '31', '-u', '-m'],
        ['--csv'],
        ['--tableur', '-a'],
        ['--dialogue'],
        ['--coin', '-a'],
        ['-z', '0', '-a'],
        ['-z', '31n', '-u'],
        ['-w', '-a'],
    ];
    const cases = optionSets.flatMap((args) => [
        [positions, args],
        [references, args],
    ]);
    for (const [input, args] of cases) {
        test(`kestrin-conv ${args.join(' ')} on ${input === positions ? 'positions' : 'references'}`, () => {
            const native = runNative(args, input);
            const asText = convertText(input, args);
            assert.equal(asText.output, native.output.toString('utf8'));
            assert.equal(asText.messages, native.messages);
            assert.equal(asText.status, native.status);
            const asBytes = convertText(new TextEncoder().encode(input), args);
            assert.ok(asBytes.output instanceof Uint8Array);
            assert.ok(Buffer.from(asBytes.output).equals(native.output));
        });
    }

    test('bytes that are no text, and a line over the limit', () => {
        const input = Buffer.concat([
            Buffer.from('45 7\n'),
            Buffer.from([0x34, 0x35, 0xb0, 0x20, 0x37, 0x0a]), // 45° 7 in Latin-1
            Buffer.from('45\u0000 7\n'),
            Buffer.from(`${'4'.repeat(70000)} 7\n`),
            Buffer.from([0xff, 0xfe, 0x0a]),
            Buffer.from('45 7'),
        ]);
        const native = runNative(['-a'], input);
        const wasm = convertText(new Uint8Array(input), ['-a']);
        assert.ok(Buffer.from(wasm.output).equals(native.output));
        assert.equal(wasm.messages, native.messages);
        assert.equal(wasm.status, native.status);
        assert.equal(wasm.status, 1);
    });

    test('a usage error throws kestrin-conv\'s message', () => {
        for (const args of [['-x'], ['-p', '12'], ['-z', '61'], ['-z', '31x'], ['--csv=1']]) {
            const native = runNative(args, '');
            assert.equal(native.status, 2);
            const message = native.messages.split('\n')[0].replace(/^kestrin-conv: /, '');
            assert.throws(() => convertText('45 7', args), { name: 'RangeError', message });
        }
        assert.throws(() => convertText('45 7', ['--help']), RangeError);
        assert.throws(() => convertText('45 7', ['positions.txt']), RangeError);
        assert.throws(() => convertText(45, []), TypeError);
    });
});

test('convertText reports its progress as it reads', () => {
    const input = '45.8326 6.8652\n'.repeat(100000);
    const seen = [];
    const r = convertText(input, ['-m'], { onProgress: (done, total) => seen.push([done, total]) });
    assert.equal(r.status, 0);
    assert.equal(r.output, '32TLR3420077664\n'.repeat(100000));
    assert.ok(seen.length >= 2, `${seen.length} reports`);
    assert.deepEqual(seen.at(-1), [input.length, input.length]);
    for (let i = 1; i < seen.length; ++i) assert.ok(seen[i][0] >= seen[i - 1][0]);
});
