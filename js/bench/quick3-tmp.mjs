const { toMgrs } = await import('/work/wt/npm/build/wasm/js/npm/index.js');
const n = 1000000;
let a = 12345;
const rnd = () => { a = (a * 1103515245 + 12345) >>> 0; return a / 4294967296; };
const lat = new Float64Array(n), lon = new Float64Array(n);
for (let i = 0; i < n; ++i) { lat[i] = rnd() * 164 - 80; lon[i] = rnd() * 360 - 180; }
const t = (name, f) => { f(); const ts=[]; for (let r=0;r<5;++r){const s=performance.now(); f(); ts.push(performance.now()-s);} ts.sort((x,y)=>x-y); console.log(name, ts.map(x=>x.toFixed(0)).join(' ')); };
let keep;
t('toMgrs array kept', () => { keep = toMgrs(lat, lon); });
t('toMgrs array dropped', () => { toMgrs(lat, lon); });
t('toMgrs 100k x10', () => { for (let k=0;k<10;++k) toMgrs(lat.subarray(k*100000,(k+1)*100000), lon.subarray(k*100000,(k+1)*100000)); });
