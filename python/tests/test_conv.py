"""The module against kestrin-conv, byte for byte once formatted as
kestrin-conv formats: the corpus of .ci/same-lines (a quarter of a million
positions on and beside the zone, band and 100 km lines), both ways."""

from __future__ import annotations

import numpy as np
import pytest

import kestrin
from conftest import fixed, metres

ERROR = "ERREUR : "


def utm_texts(r: kestrin.UTM) -> list[str]:
    zones = r.zone.tolist()
    bands = r.band.tolist()
    grid = [f"{z:02d}{b}" if z > 0 else b for z, b in zip(zones, bands)]
    return [f"{g} {e} {n}" for g, e, n in zip(grid, metres(r.easting), metres(r.northing))]


def forward_lines(lat: np.ndarray, lon: np.ndarray) -> list[str]:
    """What `kestrin-conv -u -m -k -c` writes, from the module."""
    r = kestrin.to_utm(lat, lon)
    refs = kestrin.to_mgrs(lat, lon, precision=5)
    k = kestrin.scale_factor(lat, lon)
    mm = kestrin.distortion(lat, lon)
    c = kestrin.convergence(lat, lon)
    lines = [f"{u} {m} k={s} distorsion={d} convergence={g}"
             for u, m, s, d, g in zip(utm_texts(r), refs.tolist(), fixed(k, 9), fixed(mm, 3), fixed(c, 9))]
    for i in np.flatnonzero(~r.valid):
        with pytest.raises(ValueError) as e:
            kestrin.to_utm(lat[i], lon[i], errors="raise")
        lines[i] = ERROR + str(e.value)
    return lines


def positions(text_lines: list[str]) -> tuple[np.ndarray, np.ndarray]:
    pairs = np.array([line.split() for line in text_lines], dtype=np.float64)
    return pairs[:, 0].copy(), pairs[:, 1].copy()


def assert_same_lines(ours: list[str], theirs: list[str], inputs: list[str]) -> None:
    assert len(ours) == len(theirs)
    differ = [i for i, (a, b) in enumerate(zip(ours, theirs)) if a != b]
    shown = "\n".join(f"{inputs[i]!r}: module {ours[i]!r}, kestrin-conv {theirs[i]!r}" for i in differ[:5])
    assert not differ, f"{len(differ)} of {len(ours)} lines differ:\n{shown}"


@pytest.fixture(scope="module")
def references(conv, corpus_positions) -> list[str]:
    """kestrin-conv's UTM/UPS and MGRS references of the corpus."""
    return [line for line in conv(["-u"], corpus_positions) + conv(["-m"], corpus_positions)
            if not line.startswith(ERROR)]


def test_positions_to_references(conv, corpus_positions):
    lat, lon = positions(corpus_positions)
    assert_same_lines(forward_lines(lat, lon), conv(["-u", "-m", "-k", "-c"], corpus_positions), corpus_positions)


def test_positions_to_references_at_every_precision(conv, corpus_positions):
    # A sample: each precision truncates at its own cell lines.
    sample = corpus_positions[::7]
    lat, lon = positions(sample)
    for precision in range(6):  # kestrin-conv's -p
        refs = kestrin.to_mgrs(lat, lon, precision=precision)
        assert_same_lines(refs.tolist(), conv(["-m", f"-p{precision}"], sample), sample)


def test_positions_in_a_forced_zone(conv, corpus_positions):
    lat, lon = positions(corpus_positions)
    near = (np.abs(lon - 9.0) < 30.0) & (lat < 84.0) & (lat >= -80.0)
    sample = [line for line, keep in zip(corpus_positions, near.tolist()) if keep][::3]
    lat, lon = positions(sample)
    r = kestrin.to_utm(lat, lon, zone=32)
    refs = kestrin.to_mgrs(lat, lon, precision=5, zone=32)
    for option, ours, call in (("-u", utm_texts(r), kestrin.to_utm), ("-m", refs.tolist(), kestrin.to_mgrs)):
        for i in np.flatnonzero(~r.valid if option == "-u" else refs == ""):
            with pytest.raises(ValueError) as e:
                call(lat[i], lon[i], zone=32, errors="raise")
            ours[i] = ERROR + str(e.value)
        assert_same_lines(ours, conv([option, "-z", "32"], sample), sample)


def test_references_to_positions(conv, references):
    utm = [line.split() for line in references if " " in line]
    mgrs = [line for line in references if " " not in line]
    assert len(utm) > 200000 and len(mgrs) > 200000
    grid = [u[0] for u in utm]
    zone = np.array([int(g[:-1]) if len(g) > 1 else 0 for g in grid])
    band = np.array([g[-1] for g in grid])
    easting = np.array([float(u[1]) for u in utm])
    northing = np.array([float(u[2]) for u in utm])
    p = kestrin.from_utm(zone, None, easting, northing, band=band)
    q = kestrin.from_mgrs(np.array(mgrs))
    ours = [f"{a} {b}" for a, b in zip(fixed(p.latitude, 9), fixed(p.longitude, 9))]
    ours += [f"{a} {b}" for a, b in zip(fixed(q.latitude, 9), fixed(q.longitude, 9))]
    assert p.valid.all() and q.valid.all()
    theirs = conv(["-g"], [" ".join(u) for u in utm] + mgrs)
    assert_same_lines(ours, theirs, [" ".join(u) for u in utm] + mgrs)


def test_parse_reads_what_kestrin_conv_reads(conv, corpus_positions, references):
    # Positions (brought into [-180, 180) as kestrin-conv writes them) and
    # references, through kestrin-conv's own reader.
    lines = corpus_positions[::3] + references[::3]
    p = kestrin.parse(lines)
    assert p.valid.all()
    ours = [f"{a} {b}" for a, b in zip(fixed(p.latitude, 9), fixed(p.longitude, 9))]
    assert_same_lines(ours, conv(["-g"], lines), lines)


# The forms kestrin-conv's reader takes, each with one of the lines above as
# the same point in another writing.
FORMS = [
    "45.8326 6.8652",
    "45,8326;6,8652",
    "45d49m57.36s 6d51m54.72s",
    "45:49:57.36N 6:51:54.72E",
    "N45.8326 E6.8652",
    "6.8652E 45.8326N",
    "-33.9249, 18.4241",
    "33.9249S 18.4241E",
    "45.8326 366.8652",
    "32T 0334201 5077665",
    "32 n 334201 5077665",
    "32T LR 34200 77664",
    "32tlr3420077664",
    "Z 2000000 2000000",
    "s 2000000 2000000",
    "ZAH0000000000",
    "45.8326 6.8652 32TLR3420077664",
    "N 45 49.956 E 6 51.912",
    "45.8326 nord 6.8652 est",
    "4.58326e1 6.8652",
    "45.8326 6.8652 garbage",
    "# a comment",
    "",
    "latitude,longitude",
    "45.8326 6.8652 32TLR3400077664",
    "91 0",
    "45.8326",
    "hello",
    "nan 6.8652",
    "45.8326-6.8652",
    "32T 0334201 9999999",
    "61T 0334201 5077665",
    "32TLR342007766",
]

# Free text after a line's position, which kestrin-conv copies after its
# output and the module, which gives the point alone, leaves out.
FREE_TEXT = {"45.8326 6.8652 garbage": "garbage"}


def test_parse_forms_and_reasons(conv):
    theirs = conv(["-g"], FORMS)
    # kestrin-conv copies comments, blank lines and headers: they have no point.
    p = kestrin.parse(FORMS)
    ours = []
    for i, line in enumerate(FORMS):
        if p.valid[i]:
            point = f"{fixed(np.array([p.latitude[i]]), 9)[0]} {fixed(np.array([p.longitude[i]]), 9)[0]}"
            ours.append(f"{point} {FREE_TEXT[line]}" if line in FREE_TEXT else point)
        elif line == "" or line.startswith("#") or line.startswith("latitude"):
            ours.append(line)
        else:
            with pytest.raises(ValueError) as e:
                kestrin.parse(line, errors="raise")
            ours.append(ERROR + str(e.value))
    assert_same_lines(ours, theirs, FORMS)
    assert p.valid.sum() == 21
