"""The module's shape as a Python user meets it: scalars and arrays,
broadcasting, the named results, threads and the GIL."""

from __future__ import annotations

import threading

import numpy as np
import pytest

import kestrin


@pytest.fixture(scope="module")
def points():
    rng = np.random.default_rng(16)
    n = 200_000
    return rng.uniform(-90, 90, n), rng.uniform(-180, 180, n)


def test_scalars_in_scalars_out():
    r = kestrin.to_utm(45.8326, 6.8652)
    assert (r.zone, r.hemisphere, r.band, r.valid) == (32, "N", "T", True)
    # GeoConvert -u -p 3: 32n 334200.770 5077664.590
    assert isinstance(r.easting, float) and abs(r.easting - 334200.770) < 0.0005
    assert abs(r.northing - 5077664.590) < 0.0005
    assert kestrin.to_mgrs(45.8326, 6.8652) == "32TLR3420077664"
    assert kestrin.to_mgrs(90, 0) == "ZAH0000000000"
    p = kestrin.from_mgrs("32TLR3420077664")
    assert isinstance(p.latitude, float) and p.valid is True
    q = kestrin.from_utm(32, "N", r.easting, r.northing)
    assert abs(q.latitude - 45.8326) < 1e-12 and abs(q.longitude - 6.8652) < 1e-12
    assert isinstance(kestrin.distortion(45.8326, 6.8652), float)


def test_shapes_broadcast_and_come_back():
    lat = np.array([[45.0], [-45.0]])
    lon = np.array([0.0, 6.0, 12.0])
    r = kestrin.to_utm(lat, lon)
    assert r.zone.shape == (2, 3)
    np.testing.assert_array_equal(r.zone, [[31, 32, 33], [31, 32, 33]])
    np.testing.assert_array_equal(r.hemisphere, [["N"] * 3, ["S"] * 3])
    assert kestrin.to_mgrs(lat, lon, precision=0).shape == (2, 3)
    back = kestrin.from_utm(r.zone, r.hemisphere, r.easting, r.northing, band=r.band)
    np.testing.assert_allclose(back.latitude, np.broadcast_to(lat, (2, 3)), atol=1e-12)
    assert kestrin.to_utm([], []).zone.shape == (0,)
    # Lists, pandas-style float32 columns and ints are taken too.
    assert kestrin.to_mgrs([45], np.float32([7]), precision=1).tolist() == ["32TLQ48"]  # GeoConvert -m -p -4


def test_each_point_in_its_own_zone():
    # The Norway and Svalbard exceptions, the caps, and zones either side
    # of a line: never the first point's zone for all.
    lat = [60.0, 60.0, 78.0, 78.0, 85.0, -85.0, 0.0, 0.0]
    lon = [2.0, 5.0, 8.0, 10.0, 0.0, 0.0, 5.999999, 6.0]
    np.testing.assert_array_equal(kestrin.to_utm(lat, lon).zone, [31, 32, 31, 33, 0, 0, 31, 32])
    # Unless it is asked for.
    np.testing.assert_array_equal(kestrin.to_utm(lat[:4], lon[:4], zone=32).zone, [32] * 4)


def test_round_trips(points):
    lat, lon = points
    r = kestrin.to_utm(lat, lon)
    assert r.valid.all()
    p = kestrin.from_utm(r.zone, r.hemisphere, r.easting, r.northing, band=r.band)
    assert p.valid.all()
    assert np.abs(p.latitude - lat).max() < 1e-11
    assert np.abs(((p.longitude - lon) + 180) % 360 - 180)[np.abs(lat) < 89.9].max() < 1e-10
    # A cell's centre lies half a metre from its lines: it comes back to
    # the same reference.
    refs = kestrin.to_mgrs(lat, lon, precision=5)
    q = kestrin.from_mgrs(refs)
    np.testing.assert_array_equal(kestrin.to_mgrs(q.latitude, q.longitude, precision=5), refs)


def test_mgrs_from_the_grid_zone_to_the_micrometre(points):
    lat = [45.8326, 90, -90, -33.8568, 84]
    lon = [6.8652, 0, 0, 151.2153, -0.5]
    # GeoConvert -m -p 6 and -p -6 (its -p is the precision less 5).
    np.testing.assert_array_equal(kestrin.to_mgrs(lat[:4], lon[:4], precision=kestrin.MAX_PRECISION), [
        "32TLR3420077009577664590365", "ZAH0000000000000000000000", "BAN0000000000000000000000",
        "56HLH3490056965252288752888"])
    np.testing.assert_array_equal(kestrin.to_mgrs(lat, lon, precision=kestrin.GRID_ZONE_ONLY), ["32T", "Z", "B", "56H", "Y"])
    # GeoConvert -g: the grid zone alone stands for one point.
    for centre in (True, False):
        p = kestrin.from_mgrs(["32T", "Z"], centre=centre)
        np.testing.assert_allclose(p.latitude, [44.25323751871189, 86.39830793812162], rtol=0, atol=1e-12)
        np.testing.assert_allclose(p.longitude, [9.0, 90.0], rtol=0, atol=1e-12)
    # Every precision's text is the finest one's letters and leading digits.
    la, lo = points[0][:20_000], points[1][:20_000]
    finest = kestrin.to_mgrs(la, lo, precision=kestrin.MAX_PRECISION)
    for precision in range(kestrin.GRID_ZONE_ONLY, kestrin.MAX_PRECISION):
        n = max(precision, 0)
        cut = [t[:len(t) - 22 - (2 if precision < 0 else 0)] + t[-22:][:n] + t[-11:][:n] if t else ""
               for t in finest.tolist()]
        np.testing.assert_array_equal(kestrin.to_mgrs(la, lo, precision=precision), cut)
    # A micrometre cell's centre lies 0.5 um from its lines: it reads back
    # to the same reference.
    q = kestrin.from_mgrs(finest)
    np.testing.assert_array_equal(kestrin.to_mgrs(q.latitude, q.longitude, precision=kestrin.MAX_PRECISION), finest)


@pytest.mark.parametrize("kind", ["U", "S"])
def test_texts_of_every_length_side_by_side(kind):
    # Short texts padded beside texts that fill the array's width, over
    # several thousand rows: each is read as if it stood alone.
    texts = ["32TLR3420077664", "32TLR342776", "ZAH0000000000", "32TLR", "32TLR34200776640", "32T LR 3420 7766",
             "", "32TLR3477", "32tlr34207766"]
    refs = np.array(texts * 500, dtype=kind)
    assert refs.dtype.itemsize == 16 * (4 if kind == "U" else 1)
    p = kestrin.from_mgrs(refs, threads=2)
    alone = [kestrin.from_mgrs(t) for t in texts]
    np.testing.assert_array_equal(p.latitude, np.tile([a.latitude for a in alone], 500))
    np.testing.assert_array_equal(p.longitude, np.tile([a.longitude for a in alone], 500))
    np.testing.assert_array_equal(p.valid, np.tile([a.valid for a in alone], 500))
    assert [a.valid for a in alone] == [True, True, True, True, False, True, False, True, True]


def test_references_in_any_numpy_layout():
    refs = np.array(["32TLR3420077664", "ZAH0000000000", "31NAA6602100000", "32TLR34"] * 3)
    p = kestrin.from_mgrs(refs)
    assert p.valid.all()
    misaligned = np.zeros(refs.nbytes + 1, np.uint8)[1:].view(refs.dtype)
    misaligned[:] = refs
    layouts = {
        "big-endian": refs.astype(">U15"),
        "misaligned": misaligned,
        "every other": np.repeat(refs, 2)[::2],
        "two rows": refs.reshape(2, 6),
        "fortran order": np.asfortranarray(refs.reshape(3, 4)),
    }
    for name, layout in layouts.items():
        q = kestrin.from_mgrs(layout)
        np.testing.assert_array_equal(q.latitude, p.latitude.reshape(layout.shape), err_msg=name)
        np.testing.assert_array_equal(q.longitude, p.longitude.reshape(layout.shape), err_msg=name)


def test_one_letter_columns_read_as_longer_texts():
    # to_utm's one-letter columns take a quicker path than other texts:
    # the same letters as wider strings give the same positions. Every
    # band and both caps, letters in either case, a few that are no band.
    r = kestrin.to_utm(np.linspace(-89.5, 89.5, 359), np.linspace(-180, 179, 359))
    lower = np.arange(r.band.size) % 3 == 0
    bands = np.where(lower, np.char.lower(r.band), r.band)
    bands[[5, 50, 200, 300]] = ["I", "?", "", "o"]
    hemispheres = np.where(lower, np.char.lower(r.hemisphere), r.hemisphere)
    zone, easting, northing = r.zone, r.easting, r.northing
    for kwargs in ({"hemisphere": hemispheres, "band": bands}, {"hemisphere": None, "band": bands},
                   {"hemisphere": hemispheres, "band": None}):
        one = kestrin.from_utm(zone, easting=easting, northing=northing, **kwargs)
        wide = {k: None if v is None else v.astype("U5") for k, v in kwargs.items()}
        other = kestrin.from_utm(zone, easting=easting, northing=northing, **wide)
        for a, b in zip(one, other):
            np.testing.assert_array_equal(a, b)
        # "I", "?" and "o" are no band; "" is none given.
        assert one.valid.sum() == (359 if kwargs["band"] is None else 356)
    with pytest.raises(ValueError, match="hemisphere must be N or S, not 'E'"):
        kestrin.from_utm(zone, np.where(r.hemisphere == "N", "E", "S"), easting, northing)
    # Letters beyond ASCII have their case as Python has it: a long s is an S.
    assert kestrin.from_utm(32, "\u017f", 500000, 5000000) == kestrin.from_utm(32, "S", 500000, 5000000)
    assert kestrin.from_utm(32, None, 500000, 4000000, band="\u017f").valid
    assert not kestrin.from_utm(32, None, 500000, 5000000, band="\u00e9").valid


@pytest.mark.parametrize("threads", [2, 8, 0])
def test_threads_give_the_same_bits(points, threads):
    lat, lon = points
    one = kestrin.to_utm(lat, lon, threads=1)
    many = kestrin.to_utm(lat, lon, threads=threads)
    for a, b in zip(one, many):
        np.testing.assert_array_equal(a, b)
    refs = kestrin.to_mgrs(lat, lon, threads=1)
    np.testing.assert_array_equal(refs, kestrin.to_mgrs(lat, lon, threads=threads))
    np.testing.assert_array_equal(kestrin.from_mgrs(refs, threads=1).latitude,
                                  kestrin.from_mgrs(refs, threads=threads).latitude)
    np.testing.assert_array_equal(kestrin.distortion(lat, lon), kestrin.distortion(lat, lon, threads=threads))


def test_the_gil_is_released_during_a_conversion():
    lat = np.full(4_000_000, 45.8326)
    lon = np.full(4_000_000, 6.8652)
    worker = threading.Thread(target=kestrin.to_mgrs, args=(lat, lon))
    turns = 0
    worker.start()
    while worker.is_alive():
        turns += 1
    worker.join()
    # With the GIL held for the whole call this thread would hardly run.
    assert turns > 10_000


def test_version_is_the_projects():
    import pathlib
    import re

    cmake = (pathlib.Path(__file__).resolve().parents[2] / "CMakeLists.txt").read_text()
    declared = re.search(r"project\(kestrin\s+VERSION\s+([0-9.]+)", cmake)
    assert declared, "no project(kestrin VERSION ...) in CMakeLists.txt"
    assert kestrin.__version__ == declared.group(1)


def test_positions_unpack_as_a_pair_with_the_mask_beside():
    import pickle

    lat, lon = kestrin.from_mgrs("32TLR3420077664")
    assert abs(lat - 45.8326) < 1e-5 and abs(lon - 6.8652) < 1e-5
    lat, lon = kestrin.from_mgrs(["32TLR", "32TLI"])
    assert np.isnan(lat[1]) and np.isnan(lon[1])
    r = kestrin.to_utm(45.8326, 6.8652)
    p = kestrin.from_utm(r.zone, r.hemisphere, r.easting, r.northing)
    assert p.valid is True and (p.latitude, p.longitude) == tuple(p)
    q = pickle.loads(pickle.dumps(kestrin.parse(["45 6", "nonsense"])))
    assert q.valid.tolist() == [True, False] and q.latitude[0] == 45.0
