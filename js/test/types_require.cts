// The package's declarations from a CommonJS program: .ci/wasm compiles
// this file with tsc --strict against the packed package and runs it.
import { errorName, toMgrs, toUtm } from 'kestrin';
import { errorReason } from 'kestrin/errors';

const ref: string = toMgrs(45.8326, 6.8652);
const zone: number = toUtm(45.8326, 6.8652).zone;
const why: string = errorName(0) + errorReason(0);
console.log(zone === 32 && why === 'none' ? ref : `zone ${zone}, ${why}`);
