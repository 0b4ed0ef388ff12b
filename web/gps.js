// The points of a GPS file (GPX waypoints, route and track points, KML
// placemarks, GeoJSON points and the vertices of its lines, as kestrin-conv
// reads them), read with the browser's own parsers, and
// the files the page writes of them: CSV, GPX with each point's references
// in its <desc>. Each point keeps the texts of its latitude and longitude
// as the file writes them, which kestrin-conv reads as a line "lat lon".
'use strict';

const kestrinGps = (() => {
  /// The largest GPS file the page reads: the browser's parsers hold the
  /// whole document in memory, and the tab waits for them.
  const largest = 30 * 1000 * 1000;

  const childText = (node, name) => {
    for (const child of node.children) if (child.localName === name) return child.textContent.trim();
    return '';
  };
  const all = (document, name) => [...document.getElementsByTagNameNS('*', name)];

  function readGpx(document) {
    const points = [];
    for (const kind of ['wpt', 'rtept', 'trkpt']) {
      for (const node of all(document, kind)) {
        points.push({ kind, name: childText(node, 'name'), latitude: (node.getAttribute('lat') ?? '').trim(),
          longitude: (node.getAttribute('lon') ?? '').trim(), elevation: childText(node, 'ele'),
          time: childText(node, 'time') });
      }
    }
    return points;
  }

  function readKml(document) {
    const points = [];
    for (const mark of all(document, 'Placemark')) {
      const name = childText(mark, 'name');
      const when = all(mark, 'when')[0]?.textContent.trim() ?? '';
      for (const point of all(mark, 'Point')) {
        const tuple = (all(point, 'coordinates')[0]?.textContent ?? '').trim().split(/\s+/)[0].split(',');
        points.push({ kind: 'Placemark', name, latitude: tuple[1] ?? '', longitude: tuple[0] ?? '',
          elevation: tuple[2] ?? '', time: when });
      }
    }
    return points;
  }

  function readGeoJson(value) {
    const points = [];
    const number = (x) => (typeof x === 'number' ? String(x) : '');
    const add = (coordinates, properties) => {
      if (!Array.isArray(coordinates)) return;
      const p = properties ?? {};
      points.push({ kind: 'Point', name: String(p.name ?? p.title ?? ''), latitude: number(coordinates[1]),
        longitude: number(coordinates[0]), elevation: number(coordinates[2]), time: String(p.time ?? p.when ?? '') });
    };
    const geometry = (g, properties) => {
      if (!g || typeof g !== 'object') return;
      if (g.type === 'Point') add(g.coordinates, properties);
      else if (g.type === 'MultiPoint' || g.type === 'LineString') for (const c of g.coordinates ?? []) add(c, properties);
      else if (g.type === 'MultiLineString') for (const line of g.coordinates ?? []) for (const c of line ?? []) add(c, properties);
      else if (g.type === 'GeometryCollection') for (const each of g.geometries ?? []) geometry(each, properties);
    };
    const visit = (v) => {
      if (!v || typeof v !== 'object') return;
      if (v.type === 'FeatureCollection') for (const f of v.features ?? []) visit(f);
      else if (v.type === 'Feature') geometry(v.geometry, v.properties);
      else geometry(v);
    };
    visit(value);
    return points;
  }

  /// Whether a file is one of the GPS forms, by its name or its first bytes.
  function isGps(name, head) {
    if (/\.(gpx|kml|geojson)$/i.test(name)) return true;
    if (/\.json$/i.test(name)) return true;
    return /^\s*<\?xml[^>]*>\s*(<!--[\s\S]*?-->\s*)*<(gpx|kml)\b/.test(head);
  }

  /// { points, form } of a file's text, or { error } in French.
  function read(name, text) {
    const trimmed = text.replace(/^\uFEFF/, '').trimStart();
    if (trimmed.startsWith('{') || trimmed.startsWith('[')) {
      let value;
      try {
        value = JSON.parse(trimmed);
      } catch (error) {
        return { error: `ce fichier GeoJSON est mal formé (${error.message}).` };
      }
      const points = readGeoJson(value);
      return points.length ? { points, form: 'GeoJSON' } : { error: 'ce fichier GeoJSON ne contient aucun point.' };
    }
    const document = new DOMParser().parseFromString(trimmed, 'application/xml');
    const broken = document.getElementsByTagName('parsererror')[0];
    if (broken) {
      const why = broken.textContent.replace(/\s+/g, ' ').trim().slice(0, 200);
      return { error: `ce fichier n'est pas un XML bien formé, ni GPX ni KML lisible (${why}).` };
    }
    const root = document.documentElement.localName;
    if (root !== 'gpx' && root !== 'kml') return { error: `ce fichier XML n'est ni GPX ni KML (élément <${root}>).` };
    const points = root === 'gpx' ? readGpx(document) : readKml(document);
    const form = root === 'gpx' ? 'GPX' : 'KML';
    return points.length ? { points, form } : { error: `ce fichier ${form} ne contient aucun point.` };
  }

  const quoted = (text) => (/[",\r\n]/.test(text) ? `"${text.replaceAll('"', '""')}"` : text);
  const escaped = (text) => text.replace(/[<>&"]/g, (c) => ({ '<': '&lt;', '>': '&gt;', '&': '&amp;', '"': '&quot;' })[c]);

  /// The points as CSV: their texts, then their references (refs[i]:
  /// { utm, mgrs, error }).
  function csv(points, refs) {
    const lines = ['nom,latitude,longitude,altitude,heure,utm,mgrs,erreur'];
    points.forEach((p, i) => {
      const r = refs[i];
      lines.push([p.name, p.latitude, p.longitude, p.elevation, p.time, r.utm, r.mgrs, r.error].map(quoted).join(','));
    });
    return `${lines.join('\r\n')}\r\n`;
  }

  /// The points as GPX 1.1 waypoints, each reference in its <desc>, in
  /// parts (a Blob's) of at most a few thousand points each.
  function gpxParts(points, refs) {
    const parts = ['<?xml version="1.0" encoding="UTF-8"?>\n<gpx version="1.1" creator="kestrin" ' +
      'xmlns="http://www.topografix.com/GPX/1/1">\n'];
    let part = '';
    points.forEach((p, i) => {
      const r = refs[i];
      if (r.error) return;
      part += `<wpt lat="${escaped(p.latitude)}" lon="${escaped(p.longitude)}">`;
      if (p.elevation) part += `<ele>${escaped(p.elevation)}</ele>`;
      if (p.time) part += `<time>${escaped(p.time)}</time>`;
      if (p.name) part += `<name>${escaped(p.name)}</name>`;
      part += `<desc>MGRS ${escaped(r.spaced)} ; UTM ${escaped(r.utm)}</desc></wpt>\n`;
      if (part.length > 1 << 20) {
        parts.push(part);
        part = '';
      }
    });
    parts.push(part, '</gpx>\n');
    return parts;
  }

  return { largest, isGps, read, csv, gpxParts };
})();
