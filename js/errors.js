// kestrin's error codes by name and by French reason, without the
// WebAssembly: a program that only words errors (a log, a form's message)
// imports 'kestrin/errors' and loads no module of 150 KB. The package's
// index.js holds the same functions (js/tools/stage.mjs puts this file's
// code in it), so that either import gives the same words.
//
// The tables below are the WebAssembly build's own, written when the
// package is staged (js/tools/stage.mjs): the names of the error codes, the
// catalogue's texts, and for each context, code and class of detail the
// text kestrin-conv gives.

// @tables

// Where an error arose, for its wording (kestrin-conv words some errors
// differently for a position and for a reference).
const errorContexts = { position: 0, grid: 1, mgrs: 2, dialogue: 3, toMgrs: 4 };

// What of the detail changes the words: for a grid position, whether its
// zone is UPS (0); otherwise the latitude, NaN (no latitude), beyond 90,
// north of the equator, or not: errorDetailSlots classes a context and
// code, each the words for one detail the staging gave the module.
function detailClass(context, detail) {
    const d = Number(detail);
    if (context === errorContexts.grid) return d >= 0 && d < 1 ? 0 : 1;
    if (Number.isNaN(d)) return 0;
    if (!(Math.abs(d) <= 90)) return 1;
    return d > 0 ? 2 : 3;
}

/** The identifier of an error code ("none", "latitude", "mgrs_syntax", ...). */
export function errorName(code) {
    return (Number.isInteger(code) ? errorNames[code] : undefined) ?? 'unknown';
}

/**
 * The French reason of an error code, as kestrin-conv words it ("" for 0):
 * for a position (the default), or for "grid" (a UTM or UPS position back;
 * detail: its zone), "mgrs" (a reference back), "dialogue" (detail: the
 * latitude) or "toMgrs" (a position's MGRS reference, as kestrin-conv words
 * its MGRS field; detail: the latitude).
 */
export function errorReason(code, context = 'position', detail = Number.NaN) {
    if (!Number.isInteger(code) || !(code >= 0 && code < errorNames.length) || !Object.hasOwn(errorContexts, context)) {
        return '';
    }
    const c = errorContexts[context];
    const at = (c * errorNames.length + code) * errorDetailSlots + detailClass(c, detail);
    return errorTexts[errorReasons[at]];
}
