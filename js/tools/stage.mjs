// Stages the npm package from js/ and the module the build linked
// (kestrin-wasm.js, in its own folder):
//   - errors.js: js/errors.js with the module's tables of names and
//     reasons written in, so that it needs no WebAssembly;
//   - core.js: js/index.js importing errorName and errorReason from
//     errors.js in place of its `// @errors` line: the module that loads
//     the WebAssembly;
//   - index.js: the package's entry, errors.js's and core.js's exports
//     re-exported and nothing else, so that a bundler that keeps only what
//     is used (package.json's sideEffects) drops core.js, and with it the
//     WebAssembly, from a program that only words errors;
//   - index.cjs and errors.cjs: the same for require(), index.cjs holding
//     errors.js's code and loading the same kestrin-wasm.js synchronously
//     (WebAssembly.Module and Instance, which Node allows for a module of
//     any size);
//   - index.d.cts: index.d.ts for require();
//   - package.json: js/package.json with the project's version after its
//     name, every other key in its order;
//   - kestrin-wasm.js, copied from the module's folder; and there, beside
//     it, index.js: js/index.js with errors.js's code in place of its
//     `// @errors` line, one self-contained ES module beside its loader,
//     which the web page's assembler (web/tools/assemble.mjs) reads.
//
//   node js/tools/stage.mjs <js source folder> <module folder> <package folder> <version>
//
// The rewriting is narrow and checked, as the page's: each line replaced
// must be there exactly once, and no module syntax may be left in the
// CommonJS files.
import { copyFileSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

function fail(message) {
    process.stderr.write(`stage: ${message}\n`);
    process.exit(1);
}

function replaceOnce(text, from, to, file) {
    const at = text.indexOf(from);
    if (at < 0 || text.indexOf(from, at + 1) >= 0) fail(`${file}: expected "${from}" exactly once`);
    return text.slice(0, at) + to + text.slice(at + from.length);
}

const [source, moduleDir, out, version] = process.argv.slice(2);
if (!source || !moduleDir || !out || !version) {
    fail('usage: stage.mjs <js source folder> <module folder> <package folder> <version>');
}
const read = (name) => readFileSync(join(source, name), 'utf8');

// ---- the tables, from the module itself

// The module's folder holds ES modules (this loader, and the page's
// index.js written below): said so, as Node would otherwise guess.
writeFileSync(join(moduleDir, 'package.json'), '{ "type": "module" }\n');
const core = await (await import(pathToFileURL(join(moduleDir, 'kestrin-wasm.js')).href)).default();
const heapText = (pointer, length) =>
    pointer === 0 ? '' : new TextDecoder().decode(core.HEAPU8.subarray(pointer, pointer + length));
const names = [];
for (let code = 0; code < core._kestrin_error_count(); ++code) {
    names.push(heapText(core._kestrin_error_name(code), core._kestrin_error_name_length(code)));
}
// A detail for each class of errors.js's detailClass: a zone (UPS, UTM)
// for a grid position, else a latitude (none, beyond 90, north, south).
const contexts = 5;
const grid = 1;
const details = (c) => (c === grid ? [0, 32, 32, 32] : [Number.NaN, 95, 45, -45]);
const texts = [''];
const reasons = [];
for (let c = 0; c < contexts; ++c) {
    for (let code = 0; code < names.length; ++code) {
        for (const d of details(c)) {
            const text = heapText(core._kestrin_error_reason(c, code, d), core._kestrin_error_reason_length(c, code, d));
            if (!texts.includes(text)) texts.push(text);
            reasons.push(texts.indexOf(text));
        }
    }
}
const tables = `const errorNames = ${JSON.stringify(names)};
const errorTexts = ${JSON.stringify(texts)};
const errorDetailSlots = 4;
const errorReasons = ${JSON.stringify(reasons)};`;

// ---- the ES modules

const errorsModule = replaceOnce(read('errors.js'), '// @tables\n', `${tables}\n`, 'errors.js');
// In index.js, errors.js's code less its own heading.
const errorsCode = errorsModule.slice(errorsModule.indexOf('\n\n') + 2);
const indexModule = replaceOnce(read('index.js'), '// @errors\n', errorsCode, 'index.js');
const coreModule = replaceOnce(read('index.js'), '// @errors\n', "import { errorName, errorReason } from './errors.js';\n",
    'index.js');

// The entry: every export of errors.js and of core.js, by name, so that a
// bundler sees which module gives each one.
function exportedNames(text, file) {
    const names = [...text.matchAll(/^export (?:async function|function|const|let|class) ([A-Za-z_$][\w$]*)/gm)].map(
        (m) => m[1]);
    if (names.length === 0) fail(`${file}: no exports found`);
    return names;
}
const entryModule = `// kestrin: WGS 84 positions to UTM, UPS and MGRS references and back, with
// the distortion of the projection. Made by js/tools/stage.mjs: core.js's
// functions, which load the WebAssembly, and errors.js's, which do not;
// with nothing else here, a bundler that drops unused modules (the
// package's sideEffects: false) keeps core.js only where one of its
// functions is used.
export { ${exportedNames(errorsModule, 'errors.js').join(', ')} } from './errors.js';
export { ${exportedNames(coreModule, 'index.js').join(', ')} } from './core.js';
`;

// ---- CommonJS

// An ES module's `export function|const|class` declarations as plain ones,
// and module.exports naming them.
function commonJs(text, file) {
    const names = [];
    text = text.replace(/^export (function|const|let|class) ([A-Za-z_$][\w$]*)/gm, (_, kind, name) => {
        names.push(name);
        return `${kind} ${name}`;
    });
    const left = /^\s*(import|export)\b.*$|import\.meta|\bawait createKestrinCore\b/m.exec(text);
    if (left) fail(`${file}: module syntax left in its CommonJS form: ${left[0].trim()}`);
    if (names.length === 0) fail(`${file}: no exports found`);
    return `'use strict';\n${text}\nmodule.exports = { ${names.join(', ')} };\n`;
}

const syncLoad = `// Loaded now, synchronously: kestrin-wasm.js's loader run on its own text,
// its WebAssembly (embedded there, base64) compiled and instantiated by
// WebAssembly.Module and Instance rather than by the loader's promises.
const core = (() => {
    const { readFileSync } = require('node:fs');
    const { join } = require('node:path');
    const loaderText = readFileSync(join(__dirname, 'kestrin-wasm.js'), 'utf8');
    const embedded = /data:application\\/octet-stream;base64,([A-Za-z0-9+/=]+)/.exec(loaderText);
    const factoryText = loaderText.replace('export default createKestrinCore;', '').replace('import.meta.url', 'undefined');
    if (embedded === null || factoryText.includes('import.meta') || /^export /m.test(factoryText)) {
        throw new Error('kestrin: kestrin-wasm.js is not the loader this package was built with; reinstall kestrin');
    }
    const createKestrinCore = new Function(\`\${factoryText}\\nreturn createKestrinCore;\`)();
    const binary = Buffer.from(embedded[1], 'base64');
    const loaded = {
        instantiateWasm(imports, receive) {
            const instance = new WebAssembly.Instance(new WebAssembly.Module(binary), imports);
            receive(instance);
            return instance.exports;
        },
    };
    createKestrinCore(loaded).catch(() => {});
    if (!loaded.calledRun) throw new Error('kestrin: the WebAssembly module did not start synchronously');
    return loaded;
})();
`;

const readyComment = '// Ready when this module is: importers wait for the WebAssembly to compile.';
let indexCjs = replaceOnce(indexModule, "import createKestrinCore from './kestrin-wasm.js';\n", '// @load\n', 'index.js');
indexCjs = replaceOnce(indexCjs, `${readyComment}\nconst core = await createKestrinCore();\n`, '', 'index.js');
indexCjs = replaceOnce(commonJs(indexCjs, 'index.js'), '// @load\n', syncLoad, 'index.js');
const errorsCjs = commonJs(errorsModule, 'errors.js');

// ---- package.json: the version after the name

const manifest = JSON.parse(read('package.json'));
const { name, ...rest } = manifest;
const staged = { name, version, ...rest };

writeFileSync(join(moduleDir, 'index.js'), indexModule);
copyFileSync(join(moduleDir, 'kestrin-wasm.js'), join(out, 'kestrin-wasm.js'));
writeFileSync(join(out, 'errors.js'), errorsModule);
writeFileSync(join(out, 'core.js'), coreModule);
writeFileSync(join(out, 'index.js'), entryModule);
writeFileSync(join(out, 'errors.cjs'), errorsCjs);
writeFileSync(join(out, 'index.cjs'), indexCjs);
copyFileSync(join(source, 'index.d.ts'), join(out, 'index.d.cts'));
writeFileSync(join(out, 'package.json'), `${JSON.stringify(staged, null, 2)}\n`);
