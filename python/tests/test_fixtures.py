"""The committed GeographicLib fixtures (tests/data) through the module:
zones and bands, MGRS both ways at every precision, the exact transverse
Mercator and UPS, GeoConvert's conversions."""

from __future__ import annotations

import functools
import math

import numpy as np
import pyproj
import pytest

import kestrin
from conftest import read_table

# The accuracy the module promises (its docstrings, the library's headers).
METRE_TOLERANCE = 1e-7  # 0.1 micrometre
CAP_METRE_TOLERANCE = 1e-8
SCALE_TOLERANCE = 1e-13
CONVERGENCE_TOLERANCE = 1e-11  # degrees


def angle_difference(a, b):
    """a - b in (-180, 180]: the convergence at the poles' meridian 180 is
    180 or -180 alike."""
    return 180.0 - (180.0 - (a - b)) % 360.0


def columns(rows, *indices, kind=float):
    return [np.array([kind(r[i]) for r in rows]) for i in indices]


def test_standard_zones_and_bands(data_dir):
    rows = read_table(data_dir / "utm_zones.tsv", 701, 4)
    lat, lon, zone = columns(rows, 0, 1, 2)
    # The rows beyond the positions the module takes (latitudes beyond 90,
    # longitudes beyond [-540, 540)) are refused, not given a zone.
    taken = (np.abs(lat) <= 90) & (lon >= -540) & (lon < 540)
    assert (~taken).sum() < 20
    assert not kestrin.to_utm(lat[~taken], lon[~taken]).valid.any()
    lat, lon, zone, rows = lat[taken], lon[taken], zone[taken], [r for r, t in zip(rows, taken) if t]
    r = kestrin.to_utm(lat, lon)
    assert r.valid.all()
    np.testing.assert_array_equal(r.zone, zone.astype(np.int32))
    utm = zone > 0
    np.testing.assert_array_equal(r.band[utm], np.array([row[3] for row in rows])[utm])
    # Each point in its own zone: never the first point's for the array.
    assert len(set(r.zone.tolist())) > 10


def in_zones(zones, call, *arrays):
    """call(*arrays' rows, zone=z) for each zone z of `zones` (0: UPS), put
    back together in the rows' order; call gives one array or a UTM."""
    parts = {}
    for z in np.unique(zones):
        sel = zones == z
        parts[z] = (sel, call(*(a[sel] for a in arrays), zone="ups" if z == 0 else int(z)))
    first = next(iter(parts.values()))[1]
    if isinstance(first, kestrin.UTM):
        return kestrin.UTM(*(merge(zones, {z: (sel, r[k]) for z, (sel, r) in parts.items()}) for k in range(6)))
    return merge(zones, parts)


def merge(zones, parts):
    out = None
    for sel, values in parts.values():
        if out is None:
            out = np.empty(len(zones), dtype=values.dtype)
        out[sel] = values
    return out


def projects_there(row) -> bool:
    """Whether the row's position is its grid point, by PROJ (pyproj), an
    oracle of its own: the fixture also holds grid points with a latitude
    that only names their band, and points in a zone or hemisphere forced
    where the module forces none (-0 is southern here, band M at
    10000000 m, as kestrin-conv writes it; northern in GeographicLib)."""
    latitude, longitude, zone = float(row[0]), float(row[1]), int(row[2])
    if not math.isfinite(latitude) or (zone != 0 and not -80 <= latitude < 84):
        return False
    if (row[3] == "N") != (math.copysign(1.0, latitude) > 0):
        return False
    epsg = (32661 if row[3] == "N" else 32761) if zone == 0 else (32600 if row[3] == "N" else 32700) + zone
    x, y = _transformer(epsg).transform(latitude, longitude)
    return abs(x - float(row[4])) < 1e-3 and abs(y - float(row[5])) < 1e-3


def off_the_lines(row) -> bool:
    """Whether the row's grid point lies more than a micrometre from every
    cell line (whole metres): nearer, the position's projection (within 0.1
    micrometre of it) may fall in the cell on either side."""
    return all(abs(v - round(v)) > 1e-6 for v in (float(row[4]), float(row[5])))


@functools.lru_cache(maxsize=None)
def _transformer(epsg: int):
    return pyproj.Transformer.from_crs(4326, epsg)


def test_mgrs_forward_at_every_precision(data_dir):
    # Each row in the zone the fixture gives (forced where it is not the
    # standard one: on both sides of zone and band lines).
    rows = [row for row in read_table(data_dir / "mgrs_forward.tsv", 1001, 12) if projects_there(row)]
    assert len(rows) > 1100
    lat, lon, zone = columns(rows, 0, 1, 2)
    r = in_zones(zone, kestrin.to_utm, lat, lon)
    assert r.valid.all()
    np.testing.assert_array_equal(r.zone, zone.astype(np.int32))
    rows = [row for row in rows if off_the_lines(row)]
    assert len(rows) > 500
    lat, lon, zone, easting, northing = columns(rows, 0, 1, 2, 4, 5)
    r = in_zones(zone, kestrin.to_utm, lat, lon)
    assert r.valid.all()
    np.testing.assert_array_equal(r.zone, zone.astype(np.int32))
    np.testing.assert_array_equal(r.hemisphere, np.array([row[3] for row in rows]))
    tolerance = np.where(zone == 0, CAP_METRE_TOLERANCE, METRE_TOLERANCE)
    assert (np.abs(r.easting - easting) <= tolerance).all()
    assert (np.abs(r.northing - northing) <= tolerance).all()
    for precision in range(6):
        expected = np.array([row[6 + precision] for row in rows])
        refs = in_zones(zone, lambda a, b, zone: kestrin.to_mgrs(a, b, precision=precision, zone=zone), lat, lon)
        np.testing.assert_array_equal(np.where(refs == "", "error", refs), expected)


def test_mgrs_reverse_centres_corners_and_errors(data_dir):
    rows = read_table(data_dir / "mgrs_reverse.tsv", 201, 2)
    good = [r for r in rows if r[1] != "error"]
    bad = [r[0] for r in rows if r[1] == "error"]
    assert len(good) > 200 and len(bad) > 50
    refs = np.array([r[0] for r in good])
    zone = np.array([int(r[1]) for r in good])
    north = np.array([r[2] == "N" for r in good])
    for centre, (ie, inn) in ((True, (3, 4)), (False, (5, 6))):
        p = kestrin.from_mgrs(refs, centre=centre)
        assert p.valid.all()
        # Back to the grid in the reference's zone and hemisphere.
        e = np.empty(len(good))
        n = np.empty(len(good))
        for z in np.unique(zone):
            sel = zone == z
            g = kestrin.to_utm(p.latitude[sel], p.longitude[sel], zone=int(z))
            assert g.valid.all()
            e[sel] = g.easting
            # The northing carried to the reference's hemisphere.
            same = (north[sel] == (g.hemisphere == "N")) | (z == 0)
            n[sel] = np.where(same, g.northing, np.where(north[sel], g.northing - 1e7, g.northing + 1e7))
        expected_e, expected_n = columns(good, ie, inn)
        assert np.abs(e - expected_e).max() <= 1e-6
        assert np.abs(n - expected_n).max() <= 1e-6
    p = kestrin.from_mgrs(np.array(bad))
    assert not p.valid.any()
    assert np.isnan(p.latitude).all() and np.isnan(p.longitude).all()


def test_exact_transverse_mercator(data_dir):
    # Each row in the zone of its longitude alone (the fixture knows no
    # exceptions), below the northern cap where a UTM zone can be forced.
    rows = [r for r in read_table(data_dir / "accuracy.tsv", 5000, 6) if float(r[0]) < 84]
    lat, lon, easting, northing, scale = columns(rows, 0, 1, 2, 3, 4)
    zone = np.floor(lon / 6) + 31
    r = in_zones(zone, kestrin.to_utm, lat, lon)
    assert r.valid.all()
    assert np.abs(r.easting - easting).max() <= METRE_TOLERANCE
    assert np.abs(r.northing - np.where(r.hemisphere == "S", northing + 1e7, northing)).max() <= METRE_TOLERANCE
    assert np.abs(in_zones(zone, kestrin.scale_factor, lat, lon) - scale).max() <= SCALE_TOLERANCE
    # Where the fixture gives an MGRS reference, that zone is the standard one.
    refs = np.array([row[5] for row in rows])
    has = refs != "-"
    assert has.sum() > 4000
    np.testing.assert_array_equal(kestrin.to_mgrs(lat[has], lon[has], precision=5), refs[has])


def test_polar_stereographic(data_dir):
    rows = read_table(data_dir / "ups.tsv", 701, 7)
    lat, lon, x, y, conv, scale = columns(rows, 1, 2, 3, 4, 5, 6)
    r = kestrin.to_utm(lat, lon, zone="ups")
    # Forced UPS is the cap's MGRS squares, by GeographicLib's numbers: some
    # rows near 83N lie beyond, and are in error.
    reach = np.where(lat > 0, 7e5, 12e5)
    inside = (np.abs(x) <= reach) & (np.abs(y) <= reach)
    assert inside.any() and not inside.all()
    np.testing.assert_array_equal(r.valid, inside)
    assert (r.zone[inside] == 0).all() and (r.zone[~inside] == -1).all()
    assert np.abs(r.easting - (x + 2e6))[inside].max() <= CAP_METRE_TOLERANCE
    assert np.abs(r.northing - (y + 2e6))[inside].max() <= CAP_METRE_TOLERANCE
    assert np.abs(angle_difference(kestrin.convergence(lat, lon, zone="ups"), conv))[inside].max() <= 1e-12
    k = kestrin.scale_factor(lat, lon, zone="ups")
    assert np.abs(k - scale)[inside].max() <= 1e-14 and np.isnan(k[~inside]).all()


@pytest.mark.parametrize("fixture", ["conv_points.tsv", "conv_polar.tsv"])
def test_geoconvert(data_dir, fixture):
    rows = read_table(data_dir / fixture, 250, 11)
    lat, lon, easting, northing, conv, scale = columns(rows, 0, 1, 3, 4, 9, 10)
    r = kestrin.to_utm(lat, lon)
    grid = np.array([row[2] for row in rows])
    ours = np.array([f"{z:02d}{h.lower()}" if z else h.lower() for z, h in zip(r.zone.tolist(), r.hemisphere.tolist())])
    np.testing.assert_array_equal(ours, grid)
    # GeoConvert writes metres to the millimetre at least.
    assert np.abs(r.easting - easting).max() <= 0.0005
    assert np.abs(r.northing - northing).max() <= 0.0005
    np.testing.assert_array_equal(kestrin.to_mgrs(lat, lon, precision=5), np.array([row[5] for row in rows]))
    np.testing.assert_array_equal(kestrin.to_mgrs(lat, lon, precision=2), np.array([row[6] for row in rows]))
    for refs, centres in ((5, 7), (6, 8)):
        p = kestrin.from_mgrs(np.array([row[refs] for row in rows]))
        expected = np.array([[float(v) for v in row[centres].split()] for row in rows])
        assert np.abs(p.latitude - expected[:, 0]).max() <= 1e-10
        assert np.abs(angle_difference(p.longitude, expected[:, 1])).max() <= 1e-10
    assert np.abs(angle_difference(kestrin.convergence(lat, lon), conv)).max() <= 1e-10
    assert np.abs(kestrin.scale_factor(lat, lon) - scale).max() <= 1e-12
