// kestrin: WGS 84 positions to UTM, UPS and MGRS and back. Degrees and
// metres, latitude before longitude. Numbers in give numbers out; arrays
// in (a Float64Array, any typed array or an Array) give arrays out.

/** Numbers for a whole array of points. */
export type Column = Float64Array | Float32Array | Int32Array | ArrayLike<number>;

/**
 * The standard zone (absent), UPS ('ups' or 0: the point's own cap, over
 * its MGRS squares), or a UTM zone 1..60 forced.
 */
export type ZoneChoice = undefined | null | 'standard' | 'ups' | number;

export interface ErrorOptions {
    /** 'mask' (the default): NaN, -1 or '' and an error code; 'throw': a RangeError with the French reason. */
    errors?: 'mask' | 'throw';
}

export interface ZoneOptions extends ErrorOptions {
    zone?: ZoneChoice;
}

/** The RangeError thrown with { errors: 'throw' }: the message is the French reason. */
export interface KestrinRangeError extends RangeError {
    /** The error's identifier, as errorName gives it. */
    code?: string;
    /** The first point in error, for arrays. */
    index?: number;
}

export interface Grid {
    /** 1..60, 0 for UPS; -1 in error. */
    zone: number;
    north: boolean;
    /** The MGRS band letter: C..X in UTM, A, B, Y, Z in UPS; '' in error. */
    band: string;
    /** Metres, false easting included (500000 m UTM, 2000000 m UPS). */
    easting: number;
    /** Metres, false northing included (10000000 m in the UTM south, 2000000 m UPS). */
    northing: number;
    /** 0, or the error code. */
    error: number;
}

export interface GridColumns {
    zone: Int32Array;
    /** 1 north, 0 south. */
    north: Uint8Array;
    band: string[];
    easting: Float64Array;
    northing: Float64Array;
    error: Uint8Array;
}

export interface Position {
    /** Degrees, [-90, 90]; NaN in error. */
    latitude: number;
    /** Degrees, [-180, 180); NaN in error. */
    longitude: number;
    error: number;
}

export interface PositionColumns {
    latitude: Float64Array;
    longitude: Float64Array;
    error: Uint8Array;
}

export function toUtm(latitude: number, longitude: number, options?: ZoneOptions): Grid;
export function toUtm(latitude: Column, longitude: Column, options?: ZoneOptions): GridColumns;

export interface MgrsOptions extends ZoneOptions {
    /**
     * Digits per coordinate: -1 (the grid zone alone, '32T'), 0 (the 100 km
     * square) .. 11 (1 um); 5, the default: 1 m.
     */
    precision?: number;
}

/** The reference of the cell holding the point, unspaced; '' in error. */
export function toMgrs(latitude: number, longitude: number, options?: MgrsOptions): string;
export function toMgrs(latitude: Column, longitude: Column, options?: MgrsOptions): string[];

export interface CellOptions extends ErrorOptions {
    /** The cell's centre (true, the default) or its south-west corner. */
    centre?: boolean;
}

export function fromMgrs(refs: string, options?: CellOptions): Position;
export function fromMgrs(refs: readonly string[], options?: CellOptions): PositionColumns;

export interface BandOptions extends ErrorOptions {
    /** A band letter (or one per point) that must hold the point. */
    band?: string | readonly string[];
}

/** A hemisphere: true, 1, 'N' or 'n' north; false, 0, 'S' or 's' south (anything else throws a TypeError). */
export type Hemisphere = boolean | 0 | 1 | 'N' | 'n' | 'S' | 's';

export function fromUtm(zone: number, north: Hemisphere, easting: number, northing: number, options?: BandOptions): Position;
export function fromUtm(
    zone: ArrayLike<number>,
    north: ArrayLike<Hemisphere | number>,
    easting: Column,
    northing: Column,
    options?: BandOptions,
): PositionColumns;
export function fromUtm(grid: Omit<Grid, 'error'>, options?: BandOptions): Position;
export function fromUtm(grid: Omit<GridColumns, 'error'>, options?: BandOptions): PositionColumns;

/** The point scale factor k. */
export function scaleFactor(latitude: number, longitude: number, options?: ZoneOptions): number;
export function scaleFactor(latitude: Column, longitude: Column, options?: ZoneOptions): Float64Array;
/** (k - 1) * 1e6, millimetres per kilometre. */
export function distortion(latitude: number, longitude: number, options?: ZoneOptions): number;
export function distortion(latitude: Column, longitude: Column, options?: ZoneOptions): Float64Array;
/** The meridian convergence, degrees: grid north clockwise from true north. */
export function convergence(latitude: number, longitude: number, options?: ZoneOptions): number;
export function convergence(latitude: Column, longitude: Column, options?: ZoneOptions): Float64Array;

export interface Parsed {
    latitude: number;
    longitude: number;
    /**
     * 0, or the reason's number in kestrin's catalogue of reasons (the reader's, not the
     * conversions' codes of errorName): its name is `code`, its words `reason`.
     */
    error: number;
    /** kestrin-conv's French reason for a line it cannot read; '' otherwise. */
    reason: string;
    /** The reason's stable name in the catalogue ('none' for a point or a line without one). */
    code: string;
}

export interface ParsedColumns {
    latitude: Float64Array;
    longitude: Float64Array;
    error: Uint8Array;
    reason: string[];
    code: string[];
}

export function parse(lines: string, options?: ErrorOptions): Parsed;
export function parse(lines: readonly string[], options?: ErrorOptions): ParsedColumns;

export interface DialogueTexts<T> {
    utmKm: T;
    utmHm: T;
    utmDam: T;
    utmM: T;
    mgrsKm: T;
    mgrsHm: T;
    mgrsDam: T;
    mgrsM: T;
}

export interface DialogueTable {
    /** floor(longitude / 6) + 31: 1..60 (61 at 180 degrees); -1 in error. */
    zone: number;
    band: string;
    /** Metres, false easting included. */
    easting: number;
    /** Metres from the equator, negative south of it. */
    northing: number;
    scale: number;
    /** Whole mm/km, halves away from zero; -2147483648 when it has no 32-bit value. */
    distortion: number;
    /** Blank-filled, exactly as the dialogue prints them. */
    texts: DialogueTexts<string>;
    error: number;
}

export interface DialogueColumns {
    zone: Int32Array;
    band: string[];
    easting: Float64Array;
    northing: Float64Array;
    scale: Float64Array;
    distortion: Int32Array;
    texts: DialogueTexts<string[]>;
    error: Uint8Array;
}

export function dialogue(latitude: number, longitude: number, options?: ErrorOptions): DialogueTable;
export function dialogue(latitude: Column, longitude: Column, options?: ErrorOptions): DialogueColumns;

/** The identifier of an error code ('none', 'latitude', 'mgrs_syntax', ...). */
export function errorName(code: number): string;
/**
 * The French reason of an error code, as kestrin-conv words it ('' for 0), for a position
 * (the default), a grid position back (detail: its zone), an MGRS reference back, the
 * dialogue (detail: the latitude), or a position's MGRS reference (detail: the latitude).
 */
export function errorReason(
    code: number,
    context?: 'position' | 'grid' | 'mgrs' | 'dialogue' | 'toMgrs',
    detail?: number,
): string;
