// What the package's tests share: the staged package, the native
// kestrin-conv as the oracle for kestrin-conv's bytes, the native
// coordinates layer as the oracle for parse's doubles, and the committed
// GeographicLib fixtures.
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

export const root = fileURLToPath(new URL('../..', import.meta.url));

/** The package as built (cmake --workflow --preset wasm), or KESTRIN_PACKAGE. */
export const packageDir = process.env.KESTRIN_PACKAGE ?? join(root, 'build/wasm/js/npm');
export const kestrin = await import(pathToFileURL(join(packageDir, 'index.js')).href);

/**
 * The web page's API (its kestrin.js, build/wasm/web/page, or
 * KESTRIN_WEB_PAGE): the package's functions and the page's convertText,
 * kestrin-conv's own run in the page's module. The package itself is the
 * library alone.
 */
export const pageDir = process.env.KESTRIN_WEB_PAGE ?? join(root, 'build/wasm/web/page');
export const page = await new Function(`${readFileSync(join(pageDir, 'kestrin.js'), 'utf8')}\nreturn kestrinModule;`)()();

/** The native kestrin-conv: KESTRIN_CONV (which must then exist), or the release build's. */
export const nativeConv = process.env.KESTRIN_CONV ?? join(root, 'build/release/kestrin-conv');
if (process.env.KESTRIN_CONV !== undefined && !existsSync(nativeConv)) throw new Error(`no ${nativeConv}`);
/** A test's `skip` option: the reason when the native program is absent. */
export const needsNative = existsSync(nativeConv) ? false : `no native kestrin-conv at ${nativeConv}`;

/**
 * The native coordinates layer on a file, each position in hex (tests/tools/read_lines.cpp):
 * KESTRIN_READ_LINES (which must then exist), or the release build's.
 */
export const nativeReader = process.env.KESTRIN_READ_LINES ?? join(root, 'build/release/tests/tools/kestrin_read_lines');
if (process.env.KESTRIN_READ_LINES !== undefined && !existsSync(nativeReader)) throw new Error(`no ${nativeReader}`);
/** A test's `skip` option: the reason when the native reader is absent. */
export const needsReader = existsSync(nativeReader) ? false : `no native kestrin_read_lines at ${nativeReader}`;

/** The native kestrin-conv on `input` (bytes or a string) with `args`. */
export function runNative(args, input) {
    const r = spawnSync(nativeConv, args, { input, maxBuffer: 1 << 30 });
    if (r.error) throw r.error;
    return { output: r.stdout, messages: r.stderr.toString('latin1'), status: r.status };
}

/** The native kestrin-conv on a file: its standard output. */
export function runNativeFile(args, path) {
    return execFileSync(nativeConv, [...args, path], { maxBuffer: 1 << 30, stdio: ['ignore', 'pipe', 'ignore'] });
}

/**
 * The rows of a committed fixture (tests/data), comments left out, fields split on tabs. A missing
 * file, or fewer than `minRows` rows, throws with the file named: no test passes on no data.
 */
export function fixture(name, minRows = 1) {
    const rows = readFileSync(join(root, 'tests/data', name), 'utf8')
        .split('\n')
        .filter((line) => line !== '' && !line.startsWith('#'))
        .map((line) => line.split('\t'));
    if (rows.length < minRows) throw new Error(`tests/data/${name} holds ${rows.length} rows, fewer than ${minRows}`);
    return rows;
}
