// kestrin: WGS 84 positions to UTM, UPS and MGRS references and back, with
// the distortion of the projection. The numbers come from kestrin's C++
// library compiled to WebAssembly (kestrin-wasm.js); this file moves arrays
// in and out of the module's heap, one call into WebAssembly per array.
//
// Degrees and metres; latitude before longitude everywhere. Each function
// takes numbers (and gives numbers) or arrays (a Float64Array, any typed
// array or an Array in; typed arrays and arrays of strings out). A point
// that cannot be converted gives NaN, -1 or "" and its error code; with
// { errors: "throw" } the call throws a RangeError whose message is the
// French reason, as kestrin-conv says it.
import createKestrinCore from './kestrin-wasm.js';

// Ready when this module is: importers wait for the WebAssembly to compile.
const core = await createKestrinCore();

const encoder = new TextEncoder();
const decoder = new TextDecoder();
const nan = Number.NaN;

// Zone choices of the library (include/kestrin/utmups.hpp).
const zoneStandard = -1;
const zoneUps = 0;

// The bytes a row of MGRS text takes in the heap: the longest reference
// (30 bytes spaced, 27 unspaced: 11 digits a coordinate) with blanks
// around it, or with its NUL.
const mgrsInputRow = 64;
const mgrsOutputRow = 32;
// The precisions of the library (include/kestrin/mgrs.hpp): the grid zone
// alone to 11 digits a coordinate, 1 um.
const mgrsGridZoneOnly = -1;
const mgrsMaxPrecision = 11;
// The most points toMgrs converts in one call into WebAssembly: a longer
// array is converted a block at a time, in a heap no larger.
const mgrsBlock = 1 << 20;
// The references toMgrs gathers in one array before the result's.
const mgrsPart = 1 << 14;

// ---- errors

// errorName and errorReason: js/errors.js with the module's tables, which
// the staging (js/tools/stage.mjs) imports here in the package (its
// core.js), and puts here whole in the web page's self-contained copy.
// @errors

// A value as a message shows it: strings quoted.
function shown(value) {
    return typeof value === 'string' ? JSON.stringify(value) : String(value);
}

const noOptions = Object.freeze({});

// The options object of a call, every key one the function takes: a key
// misspelt (center for centre) would otherwise be silently ignored.
function checked(options, allowed, fn) {
    if (options === undefined || options === null) return noOptions;
    if (typeof options !== 'object') throw new TypeError(`${fn}: options are an object, not ${shown(options)}`);
    for (const key in options) {
        if (!allowed.includes(key)) {
            throw new TypeError(`${fn}: unknown option ${shown(key)} (its options: ${allowed.join(', ')})`);
        }
    }
    return options;
}

function throwing(options, fn) {
    const errors = options.errors ?? 'mask';
    if (errors !== 'mask' && errors !== 'throw') throw new TypeError(`${fn}: errors: "mask" or "throw", not ${shown(errors)}`);
    return errors === 'throw';
}

// The RangeError for the first point in error, when there is one; `detail`
// gives each point's detail for errorReason.
function throwFirst(codes, scalar, context = 'position', detail = null) {
    const index = codes.findIndex((code) => code !== 0);
    if (index < 0) return;
    const error = new RangeError(errorReason(codes[index], context, detail === null ? Number.NaN : detail[index]));
    error.code = errorName(codes[index]);
    if (!scalar) error.index = index;
    throw error;
}

// The RangeError for one point in error.
function throwOne(code, context, detail) {
    const error = new RangeError(errorReason(code, context, detail));
    error.code = errorName(code);
    throw error;
}

// ---- the heap

function heapText(pointer, length) {
    return pointer === 0 ? '' : decoder.decode(core.HEAPU8.subarray(pointer, pointer + length));
}

// The one-point calls' scratch area (kestrin_wasm.cpp's Scratch), read
// through views taken once and again only when the heap has grown (which
// detaches the old views, leaving them empty).
const scratchBase = core._kestrin_scratch();
let scratchF64 = null;
let scratchI32 = null;
let scratchU8 = null;
function scratchViews() {
    scratchF64 = new Float64Array(core.HEAPU8.buffer, scratchBase, 4);
    scratchI32 = new Int32Array(core.HEAPU8.buffer, scratchBase + 32, 1);
    scratchU8 = new Uint8Array(core.HEAPU8.buffer, scratchBase + 36, 36);
}
scratchViews();
// Offsets in scratchU8.
const scratchNorth = 0;
const scratchBand = 1;
const scratchError = 2;
const scratchText = 4;

// The scratch text's first `length` bytes, ASCII: char codes gathered
// into one fromCharCode call, faster than TextDecoder for so few bytes
// (js/bench).
const charCodes = [];
function scratchString(length) {
    charCodes.length = length;
    for (let k = 0; k < length; ++k) charCodes[k] = scratchU8[scratchText + k];
    return String.fromCharCode.apply(null, charCodes);
}

// One allocation for every array of a call, each aligned to 8 bytes;
// views are taken after the call, as the heap may have grown.
class Frame {
    constructor(sizes) {
        this.offsets = [];
        let total = 0;
        for (const size of sizes) {
            this.offsets.push(total);
            total += Math.ceil(size / 8) * 8;
        }
        this.base = core._malloc(Math.max(total, 8));
        if (this.base === 0) throw new RangeError('memoire insuffisante');
    }
    at(i) {
        return this.base + this.offsets[i];
    }
    f64(i, n) {
        return new Float64Array(core.HEAPF64.buffer, this.at(i), n);
    }
    i32(i, n) {
        return new Int32Array(core.HEAP32.buffer, this.at(i), n);
    }
    u32(i, n) {
        return new Uint32Array(core.HEAPU8.buffer, this.at(i), n);
    }
    u8(i, n) {
        return new Uint8Array(core.HEAPU8.buffer, this.at(i), n);
    }
    free() {
        core._free(this.base);
    }
}

function withFrame(sizes, work) {
    const frame = new Frame(sizes);
    try {
        return work(frame);
    } finally {
        frame.free();
    }
}

// ---- arguments

function numbers(values, name) {
    if (values instanceof Float64Array) return values;
    if (ArrayBuffer.isView(values) || Array.isArray(values)) return Float64Array.from(values);
    throw new TypeError(`${name}: a number or an array of numbers`);
}

// Two columns of the same length, or two numbers.
function positions(latitude, longitude) {
    if (typeof latitude === 'number' && typeof longitude === 'number') {
        return { scalar: true, n: 1, latitude: [latitude], longitude: [longitude] };
    }
    const lat = numbers(latitude, 'latitude');
    const lon = numbers(longitude, 'longitude');
    if (lat.length !== lon.length) throw new RangeError('latitude and longitude differ in length');
    return { scalar: false, n: lat.length, latitude: lat, longitude: lon };
}

// The catalogue's reasons (include/kestrin/reasons.hpp): their names, by code.
const reasonNames = [];
for (let code = 0; code < core._kestrin_reason_count(); ++code) {
    reasonNames.push(heapText(core._kestrin_reason_name(code), core._kestrin_reason_name_length(code)));
}

function zoneChoice(zone, fn) {
    if (zone === undefined || zone === null || zone === 'standard') return zoneStandard;
    if (zone === 'ups' || zone === zoneUps) return zoneUps;
    if (typeof zone !== 'number') throw new TypeError(`${fn}: zone: a number 1..60, "ups" or none, not ${shown(zone)}`);
    if (Number.isInteger(zone) && zone >= 1 && zone <= 60) return zone;
    throw new RangeError(`${fn}: zone: 1..60, "ups" (or 0) or none, not ${shown(zone)}`);
}

function precisionChoice(precision, fn) {
    if (precision === undefined) return 5;
    if (typeof precision !== 'number') {
        throw new TypeError(`${fn}: precision: a number ${mgrsGridZoneOnly}..${mgrsMaxPrecision}, not ${shown(precision)}`);
    }
    if (!Number.isInteger(precision) || precision < mgrsGridZoneOnly || precision > mgrsMaxPrecision) {
        throw new RangeError(`${fn}: precision: a whole number ${mgrsGridZoneOnly}..${mgrsMaxPrecision}, not ${shown(precision)}`);
    }
    return precision;
}

const bandTexts = Array.from({ length: 256 }, (_, code) => (code === 0 ? '' : String.fromCharCode(code)));

function bandsOf(bytes) {
    const out = new Array(bytes.length);
    for (let i = 0; i < bytes.length; ++i) out[i] = bandTexts[bytes[i]];
    return out;
}

// ---- position to grid

/**
 * UTM or UPS: the grid position of each point in its standard zone (Norway
 * and Svalbard exceptions, UPS on the caps), or in options.zone (1..60, or
 * "ups": the point's own cap, over its MGRS squares, outside_cap beyond).
 * Gives { zone, north, band, easting, northing, error }.
 */
const zoneOptions = ['zone', 'errors'];

export function toUtm(latitude, longitude, options) {
    options = checked(options, zoneOptions, 'toUtm');
    const zone = zoneChoice(options.zone, 'toUtm');
    const raise = throwing(options, 'toUtm');
    if (typeof latitude === 'number' && typeof longitude === 'number') {
        const error = core._kestrin_to_utm_one(latitude, longitude, zone);
        if (error !== 0 && raise) throwOne(error, 'position', latitude);
        if (scratchF64.length === 0) scratchViews();
        return {
            zone: scratchI32[0],
            north: scratchU8[scratchNorth] === 1,
            band: bandTexts[scratchU8[scratchBand]],
            easting: scratchF64[0],
            northing: scratchF64[1],
            error,
        };
    }
    const p = positions(latitude, longitude);
    const n = p.n;
    const result = withFrame([8 * n, 8 * n, 4 * n, n, n, 8 * n, 8 * n, n], (f) => {
        f.f64(0, n).set(p.latitude);
        f.f64(1, n).set(p.longitude);
        core._kestrin_to_utm(n, f.at(0), f.at(1), zone, f.at(2), f.at(3), f.at(4), f.at(5), f.at(6), 0, 0, f.at(7));
        return {
            zone: f.i32(2, n).slice(),
            north: f.u8(3, n).slice(),
            band: bandsOf(f.u8(4, n)),
            easting: f.f64(5, n).slice(),
            northing: f.f64(6, n).slice(),
            error: f.u8(7, n).slice(),
        };
    });
    if (raise) throwFirst(result.error, false, 'position', p.latitude);
    return result;
}

/**
 * MGRS: the reference of the cell holding each point, options.precision
 * digits per coordinate (-1 the grid zone alone, "32T"; 0 the 100 km
 * square; up to 11, 1 um; 5 by default: 1 m), unspaced ("32TLR3420077664");
 * "" for a point in error. The digits at a precision are the leading digits
 * of those at every finer one.
 */
const mgrsOptions = ['precision', 'zone', 'errors'];

export function toMgrs(latitude, longitude, options) {
    options = checked(options, mgrsOptions, 'toMgrs');
    const zone = zoneChoice(options.zone, 'toMgrs');
    const precision = precisionChoice(options.precision, 'toMgrs');
    const raise = throwing(options, 'toMgrs');
    if (typeof latitude === 'number' && typeof longitude === 'number') {
        const length = core._kestrin_to_mgrs_one(latitude, longitude, precision, zone);
        if (scratchF64.length === 0) scratchViews();
        if (length === 0 && raise) throwOne(scratchU8[scratchError], 'toMgrs', latitude);
        return length === 0 ? '' : scratchString(length);
    }
    const p = positions(latitude, longitude);
    const n = p.n;
    // Block by block, each one call into WebAssembly and one decoding, so
    // that a long array needs no more heap than a block. Each reference is
    // a substring of its block's text: V8 makes it a slice of that text
    // (13 characters or more) rather than copy it, faster than a split.
    // The substrings go into arrays small enough to be young themselves
    // (mgrsPart), copied into one at the end: stored straight into one
    // long array, an old object, each would be remembered by the garbage
    // collector, which then takes twice as long (js/bench).
    const m = Math.min(n, mgrsBlock);
    const parts = [];
    const codes = new Uint8Array(n);
    withFrame([8 * m, 8 * m, mgrsOutputRow * m, 4 * m, m], (f) => {
        for (let at = 0; at < n; at += m) {
            const k = Math.min(m, n - at);
            f.f64(0, k).set(p.latitude.subarray(at, at + k));
            f.f64(1, k).set(p.longitude.subarray(at, at + k));
            core._kestrin_to_mgrs(k, f.at(0), f.at(1), precision, zone, f.at(2), f.at(3), f.at(4));
            const ends = f.u32(3, k);
            const block = decoder.decode(f.u8(2, k === 0 ? 0 : ends[k - 1]));
            let from = 0;
            for (let c = 0; c < k; c += mgrsPart) {
                const part = new Array(Math.min(mgrsPart, k - c));
                for (let i = 0; i < part.length; ++i) {
                    const end = ends[c + i];
                    part[i] = block.substring(from, end);
                    from = end;
                }
                parts.push(part);
            }
            codes.set(f.u8(4, k), at);
        }
    });
    if (raise) throwFirst(codes, false, 'toMgrs', p.latitude);
    if (parts.length === 1) return parts[0];
    const texts = new Array(n);
    let at = 0;
    for (const part of parts) {
        for (let i = 0; i < part.length; ++i) texts[at++] = part[i];
    }
    return texts;
}

// The scale, the distortion or the convergence (column 0, 1 or 2).
function distortionColumn(which, latitude, longitude, options, fn) {
    options = checked(options, zoneOptions, fn);
    const zone = zoneChoice(options.zone, fn);
    const raise = throwing(options, fn);
    if (typeof latitude === 'number' && typeof longitude === 'number') {
        const error = core._kestrin_distortion_one(latitude, longitude, zone);
        if (error !== 0) {
            if (raise) throwOne(error, 'position', latitude);
            return nan;
        }
        if (scratchF64.length === 0) scratchViews();
        return scratchF64[which];
    }
    const p = positions(latitude, longitude);
    const n = p.n;
    const [values, codes] = withFrame([8 * n, 8 * n, 8 * n, n], (f) => {
        f.f64(0, n).set(p.latitude);
        f.f64(1, n).set(p.longitude);
        const out = [0, 0, 0];
        out[which] = f.at(2);
        core._kestrin_distortion(n, f.at(0), f.at(1), zone, out[0], out[1], out[2], f.at(3));
        return [f.f64(2, n).slice(), f.u8(3, n).slice()];
    });
    if (raise) throwFirst(codes, false, 'position', p.latitude);
    return values;
}

/** The point scale factor k of the projection at each point (zone as toUtm). */
export function scaleFactor(latitude, longitude, options) {
    return distortionColumn(0, latitude, longitude, options, 'scaleFactor');
}

/** The distortion, (k - 1) * 1e6 millimetres per kilometre (-400 on a UTM central meridian). */
export function distortion(latitude, longitude, options) {
    return distortionColumn(1, latitude, longitude, options, 'distortion');
}

/** The meridian convergence, degrees: the bearing of grid north clockwise from true north. */
export function convergence(latitude, longitude, options) {
    return distortionColumn(2, latitude, longitude, options, 'convergence');
}

// ---- grid to position

/**
 * The position of each MGRS reference: the centre of its cell, or with
 * { centre: false } its south-west corner. Gives { latitude, longitude, error }.
 */
const cellOptions = ['centre', 'errors'];

export function fromMgrs(refs, options) {
    options = checked(options, cellOptions, 'fromMgrs');
    const scalar = typeof refs === 'string';
    const list = scalar ? [refs] : refs;
    if (!Array.isArray(list)) throw new TypeError(`fromMgrs: refs: a string or an array of strings, not ${shown(refs)}`);
    const centre = options.centre ?? true;
    if (typeof centre !== 'boolean') throw new TypeError(`fromMgrs: centre: true or false, not ${shown(centre)}`);
    const raise = throwing(options, 'fromMgrs');
    const n = list.length;
    const result = withFrame([mgrsInputRow * n, 8 * n, 8 * n, n], (f) => {
        const rows = f.u8(0, mgrsInputRow * n);
        rows.fill(0);
        for (let i = 0; i < n; ++i) writeRow(rows, i * mgrsInputRow, list[i]);
        core._kestrin_from_mgrs(n, f.at(0), mgrsInputRow, centre ? 1 : 0, f.at(1), f.at(2), f.at(3));
        return { latitude: f.f64(1, n).slice(), longitude: f.f64(2, n).slice(), error: f.u8(3, n).slice() };
    });
    if (raise) throwFirst(result.error, scalar, 'mgrs');
    return scalar ? { latitude: result.latitude[0], longitude: result.longitude[0], error: result.error[0] } : result;
}

// A reference into its row of the heap, in UTF-8 (a no-break space is
// read as a blank there). One that does not fit, or holds a NUL, is
// written as a byte no reference holds.
function writeRow(rows, at, text) {
    if (typeof text !== 'string') throw new TypeError(`fromMgrs: refs: strings, not ${shown(text)}`);
    if (text.length >= mgrsInputRow) text = text.replace(/^[ \t]+|[ \t]+$/g, '');
    if (text.length >= mgrsInputRow) {
        rows[at] = 0xff;
        return;
    }
    for (let k = 0; k < text.length; ++k) {
        const c = text.charCodeAt(k);
        if (c === 0) {
            rows[at] = 0xff;
            return;
        }
        if (c > 0x7f) {
            const { read, written } = encoder.encodeInto(text, rows.subarray(at, at + mgrsInputRow - 1));
            if (read < text.length || text.includes('\0')) {
                rows.fill(0, at, at + written);
                rows[at] = 0xff;
            }
            return;
        }
        rows[at + k] = c;
    }
}
/**
 * The position of each UTM or UPS grid position: fromUtm(zone, north,
 * easting, northing) with zone 1..60 or 0 for UPS, north true or false
 * (or 1, 0), metres with the false origins; options.band (a letter, or an
 * array of them) is checked against the point when given. Or
 * fromUtm(grid), grid as toUtm gives it. A point whose north is null,
 * undefined, NaN or '' is in error (northing). Gives { latitude, longitude,
 * error }.
 */
const bandOptions = ['band', 'errors'];

// A hemisphere as 1 (north) or 0; a blank one (null, undefined, NaN or '',
// as an empty cell gives it) pushed on `unknown`: that row has no northing
// to read, it is in error rather than taken for the south.
function hemisphere(v, i, unknown, scalar) {
    if (v === true || v === 1 || v === 'N' || v === 'n') return 1;
    if (v === false || v === 0 || v === 'S' || v === 's') return 0;
    if (v === null || v === undefined || v === '' || Number.isNaN(v)) {
        unknown.push(i);
        return 0;
    }
    const where = scalar ? '' : ` at index ${i}`;
    throw new TypeError(`fromUtm: north: true or false (1 or 0, "N" or "S"), not ${shown(v)}${where}`);
}

export function fromUtm(zone, north, easting, northing, options) {
    if (typeof zone === 'object' && zone !== null && !ArrayBuffer.isView(zone) && !Array.isArray(zone)) {
        const grid = zone;
        const gridOptions = checked(north, bandOptions, 'fromUtm');
        return fromUtm(grid.zone, grid.north, grid.easting, grid.northing, { band: grid.band, ...gridOptions });
    }
    options = checked(options, bandOptions, 'fromUtm');
    const scalar = typeof zone === 'number';
    // A zone that is no whole number is no zone: -1, refused point by point.
    const zones = Int32Array.from(scalar ? [zone] : zone, (z) => (Number.isInteger(z) ? z : -1));
    const n = zones.length;
    const unknown = [];
    const norths = scalar
        ? [hemisphere(north, 0, unknown, true)]
        : Uint8Array.from(north, (v, i) => hemisphere(v, i, unknown, false));
    const eastings = scalar ? [easting] : numbers(easting, 'easting');
    const northings = scalar ? [northing] : numbers(northing, 'northing');
    if (norths.length !== n || eastings.length !== n || northings.length !== n) {
        throw new RangeError('zone, north, easting and northing differ in length');
    }
    const band = options.band;
    const bands = band === undefined || band === null ? null : scalar ? [band] : band;
    if (bands !== null && bands.length !== n) throw new RangeError('fromUtm: band differs in length');
    if (bands !== null) {
        for (let i = 0; i < n; ++i) {
            const b = bands[i];
            if (typeof b !== 'string' && b !== null && b !== undefined) {
                throw new TypeError(`fromUtm: band: a letter, or an array of them, not ${shown(b)}`);
            }
        }
    }
    const raise = throwing(options, 'fromUtm');
    const result = withFrame([4 * n, n, n, 8 * n, 8 * n, 8 * n, 8 * n, n], (f) => {
        f.i32(0, n).set(zones);
        f.u8(1, n).set(norths);
        if (bands !== null) {
            const letters = f.u8(2, n);
            for (let i = 0; i < n; ++i) letters[i] = bands[i] ? bands[i].charCodeAt(0) & 0xff : 0;
        }
        f.f64(3, n).set(eastings);
        const heapNorthings = f.f64(4, n);
        heapNorthings.set(northings);
        for (const i of unknown) heapNorthings[i] = Number.NaN;
        core._kestrin_from_utm(n, f.at(0), f.at(1), bands === null ? 0 : f.at(2), f.at(3), f.at(4), f.at(5), f.at(6),
            f.at(7));
        return { latitude: f.f64(5, n).slice(), longitude: f.f64(6, n).slice(), error: f.u8(7, n).slice() };
    });
    if (raise) throwFirst(result.error, scalar, 'grid', zones);
    return scalar ? { latitude: result.latitude[0], longitude: result.longitude[0], error: result.error[0] } : result;
}

// ---- kestrin-conv's reader and its lines

// Lines into the heap, one after the other: their end offsets.
function writeLines(f, index, lines, endsIndex) {
    const ends = f.i32(endsIndex, lines.length);
    let at = f.at(index);
    for (let i = 0; i < lines.length; ++i) {
        if (typeof lines[i] !== 'string') throw new TypeError(`parse: lines: strings, not ${shown(lines[i])}`);
        at += encoder.encodeInto(lines[i], core.HEAPU8.subarray(at)).written;
        ends[i] = at - f.at(index);
    }
}

/**
 * The position each line stands for, read as kestrin-conv reads its input
 * (decimal degrees with a point or a comma, DMS, hemisphere letters; UTM,
 * UPS and MGRS references, whose position is their cell's centre), the
 * lines taken as one file. Gives { latitude, longitude, error, reason,
 * code }: for a line it cannot read NaN, the reason's number in the
 * catalogue of reasons (error, nonzero), its stable name (code) and
 * kestrin-conv's French words for it (reason); for a blank line, a comment
 * or a header NaN, 0, "none" and "".
 */
const errorOptions = ['errors'];

export function parse(lines, options) {
    options = checked(options, errorOptions, 'parse');
    const scalar = typeof lines === 'string';
    const list = scalar ? [lines] : lines;
    if (!Array.isArray(list)) throw new TypeError(`parse: lines: a string or an array of strings, not ${shown(lines)}`);
    const raise = throwing(options, 'parse');
    const n = list.length;
    let bytes = 0;
    for (const line of list) bytes += 3 * (typeof line === 'string' ? line.length : 0);
    const result = withFrame([bytes, 4 * n, 8 * n, 8 * n, 4 * n, 4 * n, n], (f) => {
        writeLines(f, 0, list, 1);
        core._kestrin_parse(n, f.at(0), f.at(1), f.at(2), f.at(3), f.at(4), f.at(5), f.at(6));
        const pointers = f.i32(4, n);
        const lengths = f.i32(5, n);
        const seen = new Map();
        const reason = new Array(n);
        for (let i = 0; i < n; ++i) {
            let text = seen.get(pointers[i]);
            if (text === undefined) {
                text = heapText(pointers[i], lengths[i]);
                seen.set(pointers[i], text);
            }
            reason[i] = text;
        }
        const error = f.u8(6, n).slice();
        const code = Array.from(error, (c) => reasonNames[c]);
        return { latitude: f.f64(2, n).slice(), longitude: f.f64(3, n).slice(), error, reason, code };
    });
    if (raise) {
        const index = result.reason.findIndex((r) => r !== '');
        if (index >= 0) {
            const error = new RangeError(result.reason[index]);
            error.code = result.code[index];
            if (!scalar) error.index = index;
            throw error;
        }
    }
    return scalar
        ? {
              latitude: result.latitude[0],
              longitude: result.longitude[0],
              error: result.error[0],
              reason: result.reason[0],
              code: result.code[0],
          }
        : result;
}

// ---- the dialogue's table

const dialogueFields = [
    ['utmKm', 13],
    ['utmHm', 15],
    ['utmDam', 17],
    ['utmM', 19],
    ['mgrsKm', 12],
    ['mgrsHm', 14],
    ['mgrsDam', 16],
    ['mgrsM', 18],
];
const dialogueBytes = core._kestrin_dialogue_text_bytes();

/**
 * The kestrin dialogue's table for each point (latitude -80..84, longitude
 * -180..180; the dialogue's conventions: no zone exceptions, no false
 * northing): { zone, band, easting, northing, scale, distortion (whole
 * mm/km), texts: { utmKm, utmHm, utmDam, utmM, mgrsKm, mgrsHm, mgrsDam,
 * mgrsM } exactly as the dialogue prints them, blank-filled, error }.
 */
export function dialogue(latitude, longitude, options) {
    options = checked(options, errorOptions, 'dialogue');
    const p = positions(latitude, longitude);
    const raise = throwing(options, 'dialogue');
    const n = p.n;
    const result = withFrame([8 * n, 8 * n, 4 * n, n, 8 * n, 8 * n, 8 * n, 4 * n, dialogueBytes * n, n], (f) => {
        f.f64(0, n).set(p.latitude);
        f.f64(1, n).set(p.longitude);
        core._kestrin_dialogue(n, f.at(0), f.at(1), f.at(2), f.at(3), f.at(4), f.at(5), f.at(6), f.at(7), f.at(8),
            f.at(9));
        const all = decoder.decode(f.u8(8, dialogueBytes * n));
        const texts = {};
        let offset = 0;
        for (const [name, size] of dialogueFields) {
            const column = new Array(n);
            for (let i = 0; i < n; ++i) column[i] = all.substr(i * dialogueBytes + offset, size);
            texts[name] = column;
            offset += size;
        }
        return {
            zone: f.i32(2, n).slice(),
            band: bandsOf(f.u8(3, n)),
            easting: f.f64(4, n).slice(),
            northing: f.f64(5, n).slice(),
            scale: f.f64(6, n).slice(),
            distortion: f.i32(7, n).slice(),
            texts,
            error: f.u8(9, n).slice(),
        };
    });
    if (raise) throwFirst(result.error, p.scalar, 'dialogue', p.latitude);
    if (!p.scalar) return result;
    const texts = {};
    for (const [name] of dialogueFields) texts[name] = result.texts[name][0];
    return {
        zone: result.zone[0],
        band: result.band[0],
        easting: result.easting[0],
        northing: result.northing[0],
        scale: result.scale[0],
        distortion: result.distortion[0],
        texts,
        error: result.error[0],
    };
}
