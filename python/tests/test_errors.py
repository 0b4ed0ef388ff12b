"""Points without a result: NaN, "" and zone -1 with a mask by default,
(values, valid) with errors="mask", ValueError with kestrin-conv's French
reason with errors="raise". Never a value for a bad point."""

from __future__ import annotations

import math

import numpy as np
import pytest

import kestrin

ERROR = "ERREUR : "

# Positions kestrin-conv refuses, with its options: (line, arguments).
BAD_POSITIONS = [
    ("91 0", []),
    ("-90.5 10", []),
    ("0 540", []),
    ("0 -541", []),
    ("85 10", ["-z", "32"]),  # a forced UTM zone on a cap
    ("-81 10", ["-z", "32"]),
    ("0 60", ["-z", "32"]),  # more than 40 degrees from the meridian
    ("0 -33", ["-z", "32"]),  # the easting below 0
    # UPS forced beyond the cap's MGRS squares: thousands of kilometres
    # off, the equator, 100 km out (GeoConvert's -z 0 takes it), just out.
    ("45 6.8652", ["-z", "0"]),
    ("0 0", ["-z", "0"]),
    ("83 10", ["-z", "0"]),
    ("83.7011 0", ["-z", "0"]),
]


@pytest.mark.parametrize("line, args", BAD_POSITIONS)
def test_bad_positions_say_what_kestrin_conv_says(conv, line, args):
    lat, lon = (float(v) for v in line.split())
    zone = int(args[1]) if args else None
    [theirs] = conv(["-u", *args], [line])
    assert theirs.startswith(ERROR)
    for call in (lambda **kw: kestrin.to_utm(lat, lon, zone, **kw),
                 lambda **kw: kestrin.to_mgrs(lat, lon, precision=5, zone=zone, **kw),
                 lambda **kw: kestrin.distortion(lat, lon, zone, **kw)):
        with pytest.raises(ValueError) as e:
            call(errors="raise")
        assert ERROR + str(e.value) == theirs
    r = kestrin.to_utm(lat, lon, zone)
    assert (r.zone, r.hemisphere, r.band, r.valid) == (-1, "", "", False)
    assert math.isnan(r.easting) and math.isnan(r.northing)
    assert kestrin.to_mgrs(lat, lon, zone=zone) == ""
    assert math.isnan(kestrin.scale_factor(lat, lon, zone))


# References kestrin-conv refuses: (the line, how the module is called).
BAD_REFERENCES = [
    ("61T 0334201 5077665", lambda: kestrin.from_utm(61, "N", 334201, 5077665, errors="raise")),
    ("32T 6000000 5077665", lambda: kestrin.from_utm(32, "N", 6000000, 5077665, errors="raise")),
    ("32T 0334201 9999999", lambda: kestrin.from_utm(32, "N", 334201, 9999999, errors="raise")),
    ("32 s 0334201 0500000", lambda: kestrin.from_utm(32, "S", 334201, 500000, errors="raise")),
    ("32C 0334201 5077665", lambda: kestrin.from_utm(32, "N", 334201, 5077665, band="C", errors="raise")),
    ("Z 3500000 2000000", lambda: kestrin.from_utm(0, "N", 3500000, 2000000, errors="raise")),
    ("Y 2100000 2000000", lambda: kestrin.from_utm(0, "N", 2100000, 2000000, band="Y", errors="raise")),
    ("n 2000000 1299999", lambda: kestrin.from_utm(0, "N", 2000000, 1299999, errors="raise")),
    ("32TLR342007766", lambda: kestrin.from_mgrs("32TLR342007766", errors="raise")),
    ("32ILR3420077664", lambda: kestrin.from_mgrs("32ILR3420077664", errors="raise")),
    ("32TIR3420077664", lambda: kestrin.from_mgrs("32TIR3420077664", errors="raise")),
    ("32TLI3420077664", lambda: kestrin.from_mgrs("32TLI3420077664", errors="raise")),
    ("31NZA", lambda: kestrin.from_mgrs("31NZA", errors="raise")),
]


@pytest.mark.parametrize("line, call", BAD_REFERENCES, ids=[line for line, _ in BAD_REFERENCES])
def test_bad_references_say_what_kestrin_conv_says(conv, line, call):
    [theirs] = conv(["-g"], [line])
    assert theirs.startswith(ERROR)
    with pytest.raises(ValueError) as e:
        call()
    assert ERROR + str(e.value) == theirs


def test_arrays_mark_each_bad_point_and_keep_the_others():
    lat = np.array([45.8326, 91.0, np.nan, -85.0, 45.8326])
    lon = np.array([6.8652, 0.0, 0.0, 10.0, np.inf])
    r = kestrin.to_utm(lat, lon)
    np.testing.assert_array_equal(r.valid, [True, False, False, True, False])
    np.testing.assert_array_equal(r.zone, [32, -1, -1, 0, -1])
    np.testing.assert_array_equal(r.band, ["T", "", "", "B", ""])
    np.testing.assert_array_equal(np.isnan(r.easting), ~r.valid)
    refs, valid = kestrin.to_mgrs(lat, lon, precision=3, errors="mask")
    np.testing.assert_array_equal(valid, r.valid)
    np.testing.assert_array_equal(refs == "", ~r.valid)
    assert refs[0] == "32TLR342776"
    k, valid = kestrin.scale_factor(lat, lon, errors="mask")
    np.testing.assert_array_equal(np.isnan(k), ~r.valid)
    with pytest.raises(kestrin.Error) as e:
        kestrin.to_utm(lat, lon, errors="raise")
    assert (str(e.value), e.value.code, e.value.index, e.value.count) == (
        "latitude hors de -90 a 90 degres", "latitude_range", 1, 3)


def test_bad_texts_never_read_as_something_else():
    refs = np.array(["32TLR3420077664", "32TLR34200\x0077664", "32TLR３４２００77664", "", "32TLR3420077664 x",
                     "32T LR 34200 77664"])
    p = kestrin.from_mgrs(refs)
    np.testing.assert_array_equal(p.valid, [True, False, False, False, False, True])
    assert np.isnan(p.latitude[~p.valid]).all()
    assert p.latitude[0] == p.latitude[5]
    # bytes read alike, and objects (a pandas column) are made str.
    ascii_refs = refs[[0, 1, 3, 4, 5]]
    np.testing.assert_array_equal(kestrin.from_mgrs(ascii_refs.astype("S")).valid, p.valid[[0, 1, 3, 4, 5]])
    assert not kestrin.from_mgrs(np.array([None, 12], dtype=object)).valid.any()


def test_bad_bands_and_zones_in_from_utm():
    p = kestrin.from_utm([32, 32, 32, 61, -1, 32.5], "N", 334201, 5077665, band=["T", "t", "TT", "T", "T", "T"])
    np.testing.assert_array_equal(p.valid, [True, True, False, False, False, False])


@pytest.mark.parametrize("call", [
    lambda: kestrin.to_utm(0, 0, zone=61),
    lambda: kestrin.to_utm(0, 0, zone="utm"),
    lambda: kestrin.to_utm(0, 0, zone=True),
    lambda: kestrin.to_mgrs(0, 0, precision=12),
    lambda: kestrin.to_mgrs(0, 0, precision=-2),
    lambda: kestrin.to_mgrs(0, 0, precision=2.5),
    lambda: kestrin.to_utm(0, 0, errors="ignore"),
    lambda: kestrin.to_utm(0, 0, threads=-1),
    lambda: kestrin.to_utm([0, 1], [0, 1, 2]),
    lambda: kestrin.from_utm(32, "E", 334201, 5077665),
    lambda: kestrin.from_utm(32, None, 334201, 5077665),
])
def test_bad_arguments_raise(call):
    with pytest.raises(ValueError):
        call()


@pytest.mark.parametrize("threads", [2.7, True, "2", None])
def test_threads_is_an_int(threads):
    with pytest.raises(TypeError, match="threads must be an int"):
        kestrin.to_utm(0, 0, threads=threads)


def test_any_thread_count_is_taken():
    # More than a call can use is no error: no thread takes fewer than 16384 points.
    assert kestrin.to_mgrs([45.8326], [6.8652], threads=2**31).tolist() == ["32TLR3420077664"]
    assert kestrin.from_mgrs("32TLR", threads=2**64).valid


def test_parse_marks_lines_without_a_point():
    p = kestrin.parse(["45.8326 6.8652", "nonsense", "# comment", "", "91 0"])
    np.testing.assert_array_equal(p.valid, [True, False, False, False, False])
    assert np.isnan(p.latitude[1:]).all()
    with pytest.raises(ValueError, match="ni position, ni reference UTM ou MGRS"):
        kestrin.parse("nonsense", errors="raise")
    with pytest.raises(kestrin.Error) as e:
        kestrin.parse(["45 6", "91 0", "nonsense"], errors="raise")
    assert (e.value.index, e.value.count, e.value.code) == (1, 2, "latitude_range")


def test_forced_ups_is_one_domain_in_every_front_end_and_reads_back(conv):
    # Around both caps, out to well beyond their MGRS squares: the points
    # kestrin-conv -z 0 converts are those to_utm(zone="ups") gives, and
    # everything given reads back, from the grid and as MGRS.
    rng = np.random.default_rng(84)
    lat = np.concatenate([rng.uniform(70, 90, 2000), rng.uniform(-90, -65, 2000), [83.8, 45.0, 0.0]])
    lon = np.concatenate([rng.uniform(-180, 180, 4000), [0.0, 6.8652, 0.0]])
    lines = [f"{a:.6f} {b:.6f}" for a, b in zip(lat, lon)]
    lat = np.array([float(line.split()[0]) for line in lines])
    lon = np.array([float(line.split()[1]) for line in lines])
    r = kestrin.to_utm(lat, lon, zone="ups")
    theirs = conv(["-u", "-z", "0"], lines)
    np.testing.assert_array_equal(r.valid, [not line.startswith(ERROR) for line in theirs])
    assert 1000 < r.valid.sum() < len(lines) - 1000
    assert r.valid[-3] and not r.valid[-2:].any()  # 83.8 0 off the cap, in its squares
    p = kestrin.from_utm(r.zone[r.valid], r.hemisphere[r.valid], r.easting[r.valid], r.northing[r.valid],
                         band=r.band[r.valid])
    assert p.valid.all()
    assert np.abs(p.latitude - lat[r.valid]).max() < 1e-11
    refs, valid = kestrin.to_mgrs(lat, lon, precision=5, zone="ups", errors="mask")
    np.testing.assert_array_equal(valid, r.valid)
    assert kestrin.from_mgrs(refs[valid]).valid.all()
    with pytest.raises(ValueError, match=r"hors du domaine UPS de la calotte \(--zone 0\)"):
        kestrin.to_utm(45.0, 6.8652, zone="ups", errors="raise")


def test_from_utm_takes_back_to_utms_invalid_rows():
    r = kestrin.to_utm([45.0, np.nan], [6.0, 6.0])
    p = kestrin.from_utm(r.zone, r.hemisphere, r.easting, r.northing, band=r.band)
    np.testing.assert_array_equal(p.valid, [True, False])
    assert abs(p.latitude[0] - 45.0) < 1e-11 and np.isnan([p.latitude[1], p.longitude[1]]).all()
    with pytest.raises(kestrin.Error) as e:
        kestrin.from_utm(r.zone, r.hemisphere, r.easting, r.northing, band=r.band, errors="raise")
    assert (e.value.index, e.value.count) == (1, 1)


@pytest.mark.parametrize("hemisphere", [
    np.array(["N", ""]),
    np.array(["N", "  "]),
    ["north", ""],
    np.array(["N", None], dtype=object),
    np.array(["N", np.nan], dtype=object),
], ids=["empty", "blank", "word-and-empty", "None", "NaN"])
def test_a_row_without_its_hemisphere_is_an_invalid_row(hemisphere):
    p = kestrin.from_utm(32, hemisphere, 334201, 5077665)
    np.testing.assert_array_equal(p.valid, [True, False])
    assert np.isnan(p.latitude[1]) and np.isnan(p.longitude[1])
    with pytest.raises(kestrin.Error) as e:
        kestrin.from_utm(32, hemisphere, 334201, 5077665, errors="raise")
    assert (e.value.index, e.value.count, e.value.code) == (1, 1, "northing_unknown")


def test_a_blank_hemisphere_cell_of_a_csv_file():
    import io

    import pandas as pd

    table = pd.read_csv(io.StringIO("zone,hemisphere,easting,northing\n32,N,334201,5077665\n32,,334201,5077665\n"
                                    ",,,\n"))
    p = kestrin.from_utm(table.zone, table.hemisphere, table.easting, table.northing)
    np.testing.assert_array_equal(p.valid, [True, False, False])
    blank = pd.read_csv(io.StringIO("zone,hemisphere,easting,northing\n32,,334201,5077665\n"))
    assert not kestrin.from_utm(blank.zone, blank.hemisphere, blank.easting, blank.northing).valid.any()


def test_objects_read_as_str_arrays_are():
    # A pandas column holds objects: read as they are, they must give what
    # the same texts give as a numpy str array, byte for byte.
    rng = np.random.default_rng(7)
    lat, lon = rng.uniform(-90, 90, 3000), rng.uniform(-180, 180, 3000)
    texts = [kestrin.to_mgrs(lat, lon, precision=p) for p in range(-1, 12)]
    odd = ["32TLR3420077664", "  32T  LR  34200   77664  ", " " * 40 + "32TLR3420077664", "32T LR 34200 77664" + " " * 30,
           "32TLR34200\x0077664", "32TLR３４２００77664", "", "32tlr3420077664", "32TLR3420077664\ud800"]
    refs = np.concatenate([*texts, np.array(odd)])
    for centre in (True, False):
        expected = kestrin.from_mgrs(refs, centre)
        got = kestrin.from_mgrs(refs.astype(object), centre, threads=4)
        np.testing.assert_array_equal(got.valid, expected.valid)
        np.testing.assert_array_equal(got.latitude, expected.latitude)
        np.testing.assert_array_equal(got.longitude, expected.longitude)
    assert expected.valid[-len(odd):].tolist() == [True, True, True, True, False, False, False, True, False]
    assert kestrin.from_mgrs(np.array([b"32TLR", None, 3.5, "32TLR"], dtype=object)).valid.tolist() == [
        True, False, False, True]
