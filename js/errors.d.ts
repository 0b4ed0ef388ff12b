// kestrin/errors: the error codes' names and French reasons, without the
// WebAssembly. The same functions as kestrin's own.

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
