// The page's view of the WebAssembly core (the npm package's API): a line
// read as kestrin-conv reads it, a line and a whole file through
// kestrin-conv, the dialogue's table. The page and the conversion worker
// share these functions; the worker is built from their source text.
'use strict';

/// The page's few calls, over the package's API `api`.
function kestrinAdapter(api) {
  // What the dialogue prints when the distortion has no 32-bit value.
  const noDistortion = -2147483648;
  const errorMark = 'ERREUR : ';

  return {
    /// The position a line stands for: { latitude, longitude } or { error }.
    parse(line) {
      const point = api.parse(line);
      if (point.reason || Number.isNaN(point.latitude)) return { error: point.reason || 'aucune position sur la ligne' };
      return { latitude: point.latitude, longitude: point.longitude };
    },

    /// The point in its standard zone: { zone (0 for UPS), north, band,
    /// easting, northing (metres), mgrs (digits per coordinate -> the
    /// unspaced reference, for `precisions`), scale, distortion (mm/km),
    /// convergence (degrees) } or { error } (the reason's stable name).
    standard(latitude, longitude, precisions) {
      const grid = api.toUtm(latitude, longitude);
      if (grid.error) return { error: api.errorName(grid.error) };
      const mgrs = {};
      for (const p of precisions) mgrs[p] = api.toMgrs(latitude, longitude, { precision: p });
      return {
        zone: grid.zone, north: grid.north, band: grid.band, easting: grid.easting, northing: grid.northing, mgrs,
        scale: api.scaleFactor(latitude, longitude), distortion: api.distortion(latitude, longitude),
        convergence: api.convergence(latitude, longitude),
      };
    },

    /// The stable name of a reason from kestrin-conv's text of it ("" if none).
    reasonName(text) {
      return api.reasonNameOf(text);
    },

    /// kestrin-conv's output line for one input line: { text } or { error }
    /// (its French reason).
    convertLine(line, args) {
      const text = api.convertText(`${line}\n`, args).output.replace(/\r?\n$/, '');
      return text.startsWith(errorMark) ? { error: text.slice(errorMark.length) } : { text };
    },

    /// The dialogue's table of a position: { utm: [4 texts], mgrs: [4
    /// texts], distortion } from km to m, or { message } where the dialogue
    /// stops or has no table.
    dialogueTable(latitude, longitude) {
      const table = api.dialogue(latitude, longitude);
      if (table.error) {
        if (latitude > 84) return { message: ' Trop au Nord ' };
        if (latitude < -80) return { message: ' Trop au Sud ' };
        return { message: ` ${api.errorReason(table.error)}` };
      }
      const t = table.texts;
      return {
        utm: [t.utmKm, t.utmHm, t.utmDam, t.utmM],
        mgrs: [t.mgrsKm, t.mgrsHm, t.mgrsDam, t.mgrsM],
        distortion: table.distortion === noDistortion ? '************' : String(table.distortion),
      };
    },

    /// kestrin-conv's output lines for `lines` (one line each, no line
    /// end in them), in one run: [{ text } or { error }].
    convertLines(lines) {
      const out = api.convertText(`${lines.join('\n')}\n`, []).output.split('\n');
      return lines.map((_, i) => (out[i].startsWith(errorMark) ? { error: out[i].slice(errorMark.length) } : { text: out[i] }));
    },

    /// kestrin-conv on an input read in pieces (read(capacity) -> bytes,
    /// empty at the end), write(stream, bytes) for what it writes: its
    /// exit status.
    convertStream(read, args, write) {
      return api.convertStream(read, args, write);
    },
  };
}

/// The core, ready. kestrinModule (kestrin.js) loads the WebAssembly.
function kestrinLoad() {
  return Promise.resolve(kestrinModule()).then(kestrinAdapter);
}
