#!/usr/bin/python3
"""Writes tests/data/alpes.gpx and tests/data/alpes.kml: a day's walk above
Pralognan-la-Vanoise as a phone would record it (waypoints, the planned
route, the recorded track in three segments where the phone lost its fix),
with accented names and an ampersand. Deterministic: the same bytes every run.

    /usr/bin/python3 tools/make_gpx_fixture.py
"""
import math
import pathlib
from datetime import datetime, timedelta, timezone
from xml.sax.saxutils import escape

DATA = pathlib.Path(__file__).resolve().parent.parent / "tests" / "data"

WAYPOINTS = [
    # lat, lon, ele, name, sym
    (45.382214, 6.720311, 1418, "Pralognan-la-Vanoise, parking du Barioz", "Parking Area"),
    (45.397102, 6.755984, 2554, "Refuge de la Vallée & col", "Lodge"),
    (45.404760, 6.781377, 2517, "Col de la Vanoise", "Summit"),
    (45.399917, 6.771203, 2318, "Lac des Vaches (passage à gué)", "Water Source"),
    (45.412038, 6.794501, 3212, "Pointe de la Réchasse", "Summit"),
]

ROUTE = [
    (45.382214, 6.720311, "Départ"),
    (45.389810, 6.738420, "Les Fontanettes"),
    (45.399917, 6.771203, "Lac des Vaches"),
    (45.404760, 6.781377, "Col de la Vanoise"),
]


def track():
    """Three segments along the route, a point every 20 s, smooth."""
    start = datetime(2024, 7, 14, 6, 42, 5, tzinfo=timezone.utc)
    segments = []
    t = 0
    for seg, (n, a, b) in enumerate([(60, 0.0, 0.35), (80, 0.38, 0.8), (40, 0.83, 1.0)]):
        points = []
        for i in range(n):
            f = a + (b - a) * i / (n - 1)
            lat = 45.382214 + (45.404760 - 45.382214) * f + 0.0008 * math.sin(f * 23.0)
            lon = 6.720311 + (6.781377 - 6.720311) * f + 0.0011 * math.cos(f * 17.0)
            ele = 1418 + (2517 - 1418) * math.sin(f * math.pi / 2) + 3.0 * math.sin(i * 0.7)
            when = start + timedelta(seconds=20 * t)
            points.append((round(lat, 7), round(lon, 7), round(ele, 1), when.strftime("%Y-%m-%dT%H:%M:%SZ")))
            t += 1
        t += 45  # the fix lost for a quarter of an hour
        segments.append(points)
    return segments


def gpx():
    out = ['<?xml version="1.0" encoding="UTF-8" standalone="no"?>',
           '<!-- Enregistré par le téléphone de Léa, 14 juillet -->',
           '<gpx xmlns="http://www.topografix.com/GPX/1/1" version="1.1" creator="Trace Montagne 3.2"'
           ' xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"'
           ' xsi:schemaLocation="http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd">',
           '  <metadata>',
           '    <name>Tour du col de la Vanoise</name>',
           '    <time>2024-07-14T06:40:00Z</time>',
           '  </metadata>']
    for i, (lat, lon, ele, name, sym) in enumerate(WAYPOINTS):
        out.append(f'  <wpt lat="{lat:.6f}" lon="{lon:.6f}">')
        out.append(f'    <ele>{ele}</ele>')
        out.append(f'    <name>{escape(name)}</name>')
        if i == 1:
            out.append('    <cmt>Gardé de juin à septembre</cmt>')
        if i == 3:
            out.append('    <desc>Le gué &lt;facile&gt; en août</desc>')
        out.append(f'    <sym>{escape(sym)}</sym>')
        out.append('  </wpt>')
    out.append('  <rte>')
    out.append('    <name>Itinéraire prévu</name>')
    for lat, lon, name in ROUTE:
        out.append(f'    <rtept lat="{lat:.6f}" lon="{lon:.6f}"><name>{escape(name)}</name></rtept>')
    out.append('  </rte>')
    out.append('  <trk>')
    out.append('    <name>Vanoise 14/07 &amp; retour</name>')
    out.append('    <type>hiking</type>')
    for points in track():
        out.append('    <trkseg>')
        for lat, lon, ele, when in points:
            out.append(f'      <trkpt lat="{lat:.7f}" lon="{lon:.7f}">')
            out.append(f'        <ele>{ele:.1f}</ele>')
            out.append(f'        <time>{when}</time>')
            out.append('      </trkpt>')
        out.append('    </trkseg>')
    out.append('  </trk>')
    out.append('</gpx>')
    return "\n".join(out) + "\n"


def kml():
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<kml xmlns="http://www.opengis.net/kml/2.2">',
           '  <Document>',
           '    <name>Tour du col de la Vanoise</name>']
    for i, (lat, lon, ele, name, _) in enumerate(WAYPOINTS):
        out.append('    <Placemark>')
        out.append(f'      <name>{escape(name)}</name>')
        if i == 2:
            out.append('      <description>Passage vers Termignon</description>')
        out.append('      <styleUrl>#repere</styleUrl>')
        out.append(f'      <Point><coordinates>{lon:.6f},{lat:.6f},{ele}</coordinates></Point>')
        out.append('    </Placemark>')
    out.append('    <Placemark>')
    out.append('      <name>Itinéraire prévu</name>')
    coords = " ".join(f"{lon:.6f},{lat:.6f}" for lat, lon, _ in ROUTE)
    out.append(f'      <LineString><coordinates>{coords}</coordinates></LineString>')
    out.append('    </Placemark>')
    out.append('  </Document>')
    out.append('</kml>')
    return "\n".join(out) + "\n"


if __name__ == "__main__":
    (DATA / "alpes.gpx").write_text(gpx(), encoding="utf-8")
    (DATA / "alpes.kml").write_text(kml(), encoding="utf-8")
