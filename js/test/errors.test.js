// kestrin/errors, the helpers without the WebAssembly: a program (or a
// bundle) that imports errorName or errorReason from it loads no
// WebAssembly, and gets the words the module itself gives.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { test } from 'node:test';

import { kestrin, packageDir } from './support.js';

const errorsUrl = pathToFileURL(join(packageDir, 'errors.js')).href;
const indexUrl = pathToFileURL(join(packageDir, 'index.js')).href;

// A module imported by a Node that has no WebAssembly: what it prints, or its failure.
function withoutWebAssembly(url, expression) {
    const script = `delete globalThis.WebAssembly;
        const m = await import(${JSON.stringify(url)});
        process.stdout.write(String(${expression}));`;
    return spawnSync(process.execPath, ['--input-type=module', '-e', script], { encoding: 'utf8' });
}

test('kestrin/errors imports nothing, and works where there is no WebAssembly', () => {
    // Its text: no import of any kind (Debian's acorn, as a bundler would read it).
    const acorn = createRequire(import.meta.url)('/usr/share/nodejs/acorn');
    const program = acorn.parse(readFileSync(join(packageDir, 'errors.js'), 'utf8'), {
        ecmaVersion: 'latest',
        sourceType: 'module',
    });
    const imports = [];
    const walk = (node) => {
        if (node === null || typeof node !== 'object') return;
        if (['ImportDeclaration', 'ImportExpression', 'ExportAllDeclaration'].includes(node.type)) imports.push(node.type);
        if (node.type === 'ExportNamedDeclaration' && node.source) imports.push(node.type);
        Object.values(node).forEach(walk);
    };
    walk(program);
    assert.deepEqual(imports, []);
    const helpers = withoutWebAssembly(errorsUrl, "[m.errorName(1), m.errorReason(1, 'position', 95)].join('|')");
    assert.equal(helpers.status, 0, helpers.stderr);
    assert.equal(helpers.stdout, `${kestrin.errorName(1)}|${kestrin.errorReason(1, 'position', 95)}`);
    // The whole package does need it: the check above can fail.
    const whole = withoutWebAssembly(indexUrl, 'm.errorName(1)');
    assert.notEqual(whole.status, 0);
});

test("errorReason's tables give the module's own words for every context, code and detail", async () => {
    const errors = await import(errorsUrl);
    const core = await (await import(pathToFileURL(join(packageDir, 'kestrin-wasm.js')).href)).default();
    const words = (c, code, d) => {
        const at = core._kestrin_error_reason(c, code, d);
        const n = core._kestrin_error_reason_length(c, code, d);
        return at === 0 ? '' : new TextDecoder().decode(core.HEAPU8.subarray(at, at + n));
    };
    const contexts = ['position', 'grid', 'mgrs', 'dialogue', 'toMgrs'];
    const details = [Number.NaN, -Infinity, -95, -90, -45, -1e-300, -0, 0, 1e-300, 0.5, 1, 32, 45, 60, 61, 84, 90,
        90.0000001, 95, Infinity];
    let compared = 0;
    let worded = 0;
    for (let code = 0; code < core._kestrin_error_count(); ++code) {
        contexts.forEach((context, c) => {
            for (const d of details) {
                const expected = words(c, code, d);
                assert.equal(errors.errorReason(code, context, d), expected, `${code} ${context} ${d}`);
                assert.equal(kestrin.errorReason(code, context, d), expected, `${code} ${context} ${d}`);
                ++compared;
                if (expected !== '') ++worded;
            }
        });
        assert.equal(errors.errorName(code), kestrin.errorName(code));
    }
    assert.ok(compared > 1000 && worded > compared / 2, `${worded} of ${compared}`);
    assert.equal(errors.errorName(200), 'unknown');
    assert.equal(errors.errorReason(1, 'toString'), '');
});

// The package's modules a bundler keeps for `import { ...names } from
// 'kestrin'` when it drops what is unused, as package.json's sideEffects
// allows it: from the entry, a re-export is followed only for a name
// imported, a module with side effects is kept whole with its imports,
// and a kept module brings what it imports.
function bundled(names) {
    const acorn = createRequire(import.meta.url)('/usr/share/nodejs/acorn');
    const manifest = JSON.parse(readFileSync(join(packageDir, 'package.json'), 'utf8'));
    const pure = (file) =>
        manifest.sideEffects === false ||
        (Array.isArray(manifest.sideEffects) && !manifest.sideEffects.some((p) => join(packageDir, p) === file));
    const kept = new Set();
    const visit = (file, wanted) => {
        const program = acorn.parse(readFileSync(file, 'utf8'), { ecmaVersion: 'latest', sourceType: 'module' });
        const from = (node) => join(packageDir, node.source.value);
        let own = !pure(file);
        for (const node of program.body) {
            if (node.type === 'ExportNamedDeclaration' && node.source) {
                const used = node.specifiers.filter((s) => wanted.includes(s.exported.name)).map((s) => s.local.name);
                if (used.length > 0 || !pure(from(node))) visit(from(node), used);
            } else if (node.type === 'ExportAllDeclaration') {
                visit(from(node), wanted);
            } else if (node.type !== 'ImportDeclaration') {
                own = true;
            }
        }
        if (!own || kept.has(file)) return;
        kept.add(file);
        for (const node of program.body) if (node.type === 'ImportDeclaration') visit(from(node), ['*']);
    };
    visit(join(packageDir, manifest.exports['.'].import.default), names);
    return [...kept].map((file) => file.slice(packageDir.length + 1)).sort();
}

test("the helpers imported from 'kestrin' leave the WebAssembly out of a bundle", async () => {
    assert.deepEqual(bundled(['errorName', 'errorReason']), ['errors.js']);
    // What uses the module keeps it: the check above can fail.
    assert.deepEqual(bundled(['toMgrs']), ['core.js', 'errors.js', 'kestrin-wasm.js']);
    // One errorName, whichever way it is imported.
    assert.equal(kestrin.errorName, (await import(errorsUrl)).errorName);
});
