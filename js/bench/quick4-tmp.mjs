const { toMgrs } = await import('/work/wt/npm/build/wasm/js/npm/index.js');
const n = 1000000;
let a = 12345;
const rnd = () => { a = (a * 1103515245 + 12345) >>> 0; return a / 4294967296; };
const lat = new Float64Array(n), lon = new Float64Array(n);
for (let i = 0; i < n; ++i) { lat[i] = rnd() * 164 - 80; lon[i] = rnd() * 360 - 180; }
let keep = toMgrs(lat, lon);
console.log('---- start');
const s = performance.now(); keep = toMgrs(lat, lon); console.log('ms', performance.now() - s);
