// The sketch of a point: on the left its grid zone (a UTM zone and band in
// degrees, or a polar cap seen from above), on the right its 100 km MGRS
// square with the square's letters and the point at its metre digits. It
// reads kestrin-conv's own output texts, never what the user typed.
'use strict';

const kestrinSketch = (() => {
  const svgNs = 'http://www.w3.org/2000/svg';
  // The MGRS latitude bands, 8 degrees each from 80S, X 12 degrees.
  const bands = 'CDEFGHJKLMNPQRSTUVWX';

  function element(parent, name, attributes, text) {
    const node = document.createElementNS(svgNs, name);
    for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, String(value));
    if (text !== undefined) node.textContent = text;
    parent.appendChild(node);
    return node;
  }

  const degrees = (value, positive, negative) =>
    `${Math.abs(value)}° ${value < 0 ? negative : positive}`.replace(/^0° [A-Z]$/, '0°');

  // The longitudes of a standard UTM zone and band: six degrees, but for
  // the Norway (32V) and Svalbard (31X to 37X) exceptions.
  function zoneBounds(zone, band) {
    let west = (zone - 1) * 6 - 180;
    let east = west + 6;
    if (band === 'V' && zone === 31) east = 3;
    if (band === 'V' && zone === 32) west = 3;
    if (band === 'X' && zone >= 31 && zone <= 37) {
      const svalbard = { 31: [0, 9], 33: [9, 21], 35: [21, 33], 37: [33, 42] }[zone];
      if (svalbard) [west, east] = svalbard;
    }
    const south = bands.indexOf(band) * 8 - 80;
    const north = band === 'X' ? 84 : south + 8;
    return { west, east, south, north };
  }

  // "32T 0334201 5077665 32TLR3420077664" or "Z 2067693 1448683 ZAB6769348682".
  function readReferences(utm, mgrs) {
    const grid = /^(\d{1,2})?([A-Z]) (\d+) (\d+)$/.exec(utm);
    const square = /^(\d{1,2})?([A-Z])([A-Z])([A-Z])(\d{5})(\d{5})$/.exec(mgrs);
    if (!grid || !square) return null;
    return {
      zone: grid[1] ? Number(grid[1]) : 0,
      band: grid[2],
      easting: Number(grid[3]),
      northing: Number(grid[4]),
      letters: square[3] + square[4],
      east: Number(square[5]),
      north: Number(square[6]),
    };
  }

  function drawZone(svg, point, ref) {
    const box = { x: 78, y: 34, width: 150, height: 200 };
    const b = zoneBounds(ref.zone, ref.band);
    element(svg, 'rect', { class: 'zone', ...box });
    const x = (lon) => box.x + ((lon - b.west) / (b.east - b.west)) * box.width;
    const y = (lat) => box.y + ((b.north - lat) / (b.north - b.south)) * box.height;
    element(svg, 'text', { x: box.x + box.width / 2, y: box.y + box.height / 2, 'text-anchor': 'middle',
      class: 'letters' }, `${ref.zone}${ref.band}`);
    element(svg, 'text', { x: box.x + box.width / 2, y: box.y - 8, 'text-anchor': 'middle' },
      `zone ${ref.zone}${ref.band}`);
    element(svg, 'text', { x: box.x, y: box.y + box.height + 20, 'text-anchor': 'middle' },
      degrees(b.west, 'E', 'O'));
    element(svg, 'text', { x: box.x + box.width, y: box.y + box.height + 20, 'text-anchor': 'middle' },
      degrees(b.east, 'E', 'O'));
    element(svg, 'text', { x: box.x - 4, y: box.y + 4, 'text-anchor': 'end' }, degrees(b.north, 'N', 'S'));
    element(svg, 'text', { x: box.x - 4, y: box.y + box.height - 4, 'text-anchor': 'end' },
      degrees(b.south, 'N', 'S'));
    const px = x(point.longitude);
    const py = y(point.latitude);
    return { x: Math.min(Math.max(px, box.x), box.x + box.width), y: Math.min(Math.max(py, box.y), box.y + box.height) };
  }

  // A polar cap from above: the UPS grid with the pole at its false origin,
  // the cap's edge (84N or 80S) drawn as the circle of its MGRS squares.
  function drawCap(svg, ref) {
    const centre = { x: 140, y: 140 };
    const radius = 80;
    const north = ref.band === 'Y' || ref.band === 'Z';
    const reach = north ? 700000 : 1200000;
    element(svg, 'circle', { class: 'zone', cx: centre.x, cy: centre.y, r: radius });
    element(svg, 'line', { class: 'grid', x1: centre.x, y1: centre.y - radius, x2: centre.x, y2: centre.y + radius });
    element(svg, 'line', { class: 'grid', x1: centre.x - radius, y1: centre.y, x2: centre.x + radius, y2: centre.y });
    element(svg, 'text', { x: centre.x - radius / 2, y: centre.y + 10, 'text-anchor': 'middle', class: 'letters' },
      north ? 'Y' : 'A');
    element(svg, 'text', { x: centre.x + radius / 2, y: centre.y + 10, 'text-anchor': 'middle', class: 'letters' },
      north ? 'Z' : 'B');
    element(svg, 'text', { x: centre.x, y: 22, 'text-anchor': 'middle' },
      north ? 'calotte nord (UPS)' : 'calotte sud (UPS)');
    // The meridians along the grid's axes: on the north cap 0 down and 180
    // up, on the south cap the other way; 90 E to the right on both.
    const ends = [[centre.x, centre.y + radius + 14, north ? '0°' : '180°'],
      [centre.x, centre.y - radius - 6, north ? '180°' : '0°'],
      [centre.x + radius + 4, centre.y + 5, '90° E', 'start'], [centre.x - radius - 4, centre.y + 5, '90° O', 'end']];
    for (const [x, y, text, anchor = 'middle'] of ends) element(svg, 'text', { x, y, 'text-anchor': anchor, class: 'meridian' }, text);
    const scale = radius / reach;
    return {
      x: centre.x + (ref.easting - 2000000) * scale,
      y: centre.y - (ref.northing - 2000000) * scale,
    };
  }

  function drawSquare(svg, ref) {
    const box = { x: 20, y: 34, width: 200, height: 200 };
    element(svg, 'rect', { class: 'square', ...box });
    for (let i = 1; i < 10; i += 1) {
      const step = (box.width / 10) * i;
      element(svg, 'line', { class: 'grid', x1: box.x + step, y1: box.y, x2: box.x + step, y2: box.y + box.height });
      element(svg, 'line', { class: 'grid', x1: box.x, y1: box.y + step, x2: box.x + box.width, y2: box.y + step });
    }
    element(svg, 'text', { x: box.x + box.width / 2, y: box.y + box.height / 2 + 10, 'text-anchor': 'middle',
      class: 'letters' }, ref.letters);
    // The grid lines' kilometres, every 20 km: the square's corner is the
    // reference's easting and northing less their digits in the square.
    const west = Math.round((ref.easting - ref.east) / 100000) * 100;
    const south = Math.round((ref.northing - ref.north) / 100000) * 100;
    // Four-figure eastings (UPS) every 50 km, to leave room between them.
    const across = west + 100 >= 1000 ? 5 : 2;
    for (let i = 0; i <= 10; i += 1) {
      const step = (box.width / 10) * i;
      if (i % across === 0) {
        element(svg, 'text', { x: box.x + step, y: box.y + box.height + 18, 'text-anchor': 'middle', class: 'km' },
          String(west + i * 10));
      }
      if (i % 2 === 0) {
        element(svg, 'text', { x: box.x + box.width + 4, y: box.y + box.height - step + 5, 'text-anchor': 'start',
          class: 'km' }, String(south + i * 10));
      }
    }
    element(svg, 'text', { x: box.x + box.width / 2, y: box.y - 8, 'text-anchor': 'middle' },
      `carré ${ref.letters} (km)`);
    return {
      x: box.x + (ref.east / 100000) * box.width,
      y: box.y + box.height - (ref.north / 100000) * box.height,
    };
  }

  /// Draws the sketch of `point` ({latitude, longitude}) in `figure` (two
  /// pictures side by side, one above the other on a phone) from its
  /// standard UTM or UPS text and its MGRS text at 1 m; returns the
  /// caption, or empties the pictures when the texts are not references.
  function draw(figure, point, utm, mgrs) {
    figure.replaceChildren();
    const ref = readReferences(utm, mgrs);
    if (!ref) return '';
    const picture = (label) => {
      const svg = element(figure, 'svg', { viewBox: '0 0 280 270', role: 'img', 'aria-label': label });
      return svg;
    };
    const zone = picture(ref.zone === 0 ? 'la calotte polaire' : 'la zone et la bande');
    const inZone = ref.zone === 0 ? drawCap(zone, ref) : drawZone(zone, point, ref);
    element(zone, 'circle', { class: 'point', cx: inZone.x, cy: inZone.y, r: 6 });
    const square = picture('le carré de 100 km');
    const inSquare = drawSquare(square, ref);
    element(square, 'circle', { class: 'point', cx: inSquare.x, cy: inSquare.y, r: 6 });
    const where = ref.zone === 0 ? `la calotte ${ref.band === 'Y' || ref.band === 'Z' ? 'nord' : 'sud'}, bande ${ref.band}`
      : `la zone ${ref.zone}, bande ${ref.band}`;
    return `Le point dans ${where}, et dans son carré de 100 km ${ref.letters} : ` +
      `${ref.east} m à l'est et ${ref.north} m au nord de son coin sud-ouest.`;
  }

  return { draw, zoneBounds, readReferences };
})();
