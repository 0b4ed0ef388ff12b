// The package's declarations as a program uses them: .ci/wasm checks this
// file with tsc --strict against the packed package (it is not run).
import {
    dialogue,
    distortion,
    errorName,
    errorReason,
    fromMgrs,
    fromUtm,
    parse,
    toMgrs,
    toUtm,
    type GridColumns,
    type KestrinRangeError,
} from 'kestrin';
import { errorName as nameAlone } from 'kestrin/errors';

const one: number = toUtm(45.8326, 6.8652).zone;
const north: boolean = toUtm(45.8326, 6.8652, { zone: 32 }).north;
const columns: GridColumns = toUtm(new Float64Array([45]), [7], { zone: 'ups', errors: 'throw' });
const eastings: Float64Array = columns.easting;
const ref: string = toMgrs(45, 7, { precision: 3 });
const refs: string[] = toMgrs(new Float64Array([45]), new Float64Array([7]));
const back: number = fromMgrs(ref, { centre: false }).latitude;
const backs: Float64Array = fromMgrs(refs).longitude;
const grid: number = fromUtm(32, true, 334200, 5077665, { band: 'T' }).latitude;
const south: number = fromUtm(34, 'S', 261878, 6243186).latitude;
const again: Float64Array = fromUtm(columns).latitude;
const mmPerKm: Float64Array = distortion([45], [7]);
const table: string = dialogue(45, 7).texts.mgrsM;
const read: string[] = parse(['45 7', '32TLR3420077664']).reason;
const codes: string[] = parse(['lon,lat', '7,45']).code;
const why: string = errorReason(columns.error[0], 'grid', 32) + errorName(0);
try {
    toUtm(91, 0, { errors: 'throw' });
} catch (e) {
    const index: number | undefined = (e as KestrinRangeError).index;
    console.log(index);
}
console.log(nameAlone(1), south, one, north, eastings, refs, back, backs, grid, again, mmPerKm, table, read, codes, why);
