"""parse() reads what kestrin-conv reads: the same files (plain lines, and
tables whose header names lon/lat in either order, in French or English,
with extra columns and bad rows) give the same positions and the same
reasons. kestrin-conv (-g) is the reference: its printed positions, its
error messages on standard error; and the native coordinates layer on the
same files (kestrin_read_lines), whose every bit parse must give."""

from __future__ import annotations

import csv
import io
import pathlib
import re
import struct
import subprocess

import numpy as np
import pytest

import kestrin
from conftest import _program, fixed

FILES = ["plain.txt", "lon_lat.csv", "longitude_latitude.csv", "nom_latitude.csv", "lng_lat_extra.csv", "x_y.csv",
         "mgrs.tsv", "zone_est_nord.csv"]


def conv_reading(path: pathlib.Path) -> tuple[list[list[str] | None], dict[int, str]]:
    """kestrin-conv -g on the file: each line's printed latitude and
    longitude (None without), and {line index: reason} from its messages."""
    done = subprocess.run([str(_program("KESTRIN_CONV")), "-g", str(path)], capture_output=True, check=False)
    assert done.returncode in (0, 1), done.stderr
    reasons = {}
    for message in done.stderr.decode().splitlines():
        m = re.fullmatch(rf"kestrin-conv: {re.escape(str(path))}:(\d+): (.*)", message)
        assert m, message
        reasons[int(m.group(1)) - 1] = m.group(2)
    out = done.stdout.decode().splitlines()
    first = out[0]
    delimiter = next((d for d in ";\t," if first.endswith(f"{d}latitude{d}longitude")), None)
    printed: list[list[str] | None] = []
    for i, line in enumerate(out):
        if delimiter is not None:
            fields = next(csv.reader(io.StringIO(line), delimiter=delimiter))
            values = [v.replace(",", ".") for v in fields[-2:]]
        else:
            values = line.split()[:2]
        number = re.compile(r"-?\d+\.\d{9}")
        ok = i > 0 or delimiter is None
        readable = len(values) == 2 and all(number.fullmatch(v) for v in values)
        printed.append(values if ok and i not in reasons and readable else None)
    return printed, reasons


def layer_reading(path: pathlib.Path) -> list[tuple[float, float, int, str]]:
    """The native layer on the file: each line's latitude, longitude (from
    their hex forms), reason code and name."""
    done = subprocess.run([str(_program("KESTRIN_READ_LINES", required=True)), str(path)], capture_output=True,
                          check=False)
    assert done.returncode == 0, done.stderr
    rows = []
    for line in done.stdout.decode().splitlines():
        lat, lon, code, name = line.split(" ")
        rows.append((float.fromhex(lat), float.fromhex(lon), int(code), name))
    return rows


def bits(value: float) -> str:
    """Every bit of a double; NaN, whatever its payload, is no position."""
    return "nan" if value != value else f"{struct.unpack('<Q', struct.pack('<d', value))[0]:016x}"


@pytest.mark.parametrize("name", FILES)
def test_parse_gives_the_native_layers_doubles(data_dir, name):
    path = data_dir / "same_reading" / name
    _program("KESTRIN_CONV")  # outside the build, skipped with the comparison with kestrin-conv
    lines = path.read_text(encoding="utf-8").split("\n")[:-1]
    native = layer_reading(path)
    assert len(native) == len(lines)
    lat, lon, _, codes = kestrin._kestrin.parse(lines)
    names = kestrin._kestrin.reason_names
    ours = [(bits(a), bits(b), c, names[c]) for a, b, c in zip(lat.tolist(), lon.tolist(), codes.tolist())]
    theirs = [(bits(a), bits(b), c, n) for a, b, c, n in native]
    differ = [(i, lines[i], o, t) for i, (o, t) in enumerate(zip(ours, theirs)) if o != t]
    assert not differ
    assert any(o[0] != "nan" for o in ours), "no position to compare"


@pytest.mark.parametrize("name", FILES)
def test_parse_reads_as_kestrin_conv(data_dir, name):
    path = data_dir / "same_reading" / name
    lines = path.read_text(encoding="utf-8").split("\n")[:-1]
    printed, reasons = conv_reading(path)
    assert len(printed) == len(lines)
    p = kestrin.parse(lines)
    _, _, failures, codes = kestrin._kestrin.parse(lines)
    assert failures == reasons
    # The same reason codes: kestrin-conv's words are the catalogue's text of each line's code.
    texts = kestrin._kestrin.reason_texts
    assert {i: texts[c] for i, c in enumerate(codes.tolist()) if c != 0} == reasons
    for i, values in enumerate(printed):
        if values is None:
            assert not p.valid[i], lines[i]
            continue
        assert p.valid[i], lines[i]
        assert [fixed(np.array([p.latitude[i]]), 9)[0], fixed(np.array([p.longitude[i]]), 9)[0]] == values, lines[i]


def test_a_table_with_a_header_reads_its_columns():
    # Longitude first in the header: the columns say which is which.
    for header, row in [("lon,lat", "6.8694,45.9237"), ("longitude;latitude", "6,8694;45,9237"),
                        ("Longitude,Latitude", "6.8694,45.9237"), ("lng,lat", "6.8694,45.9237"),
                        ("x;y", "6.8694;45.9237"), ("nom;latitude;longitude;altitude", "Chamonix;45,9237;6,8694;1035")]:
        p = kestrin.parse([header, row])
        assert not p.valid[0], header
        assert (p.latitude[1], p.longitude[1], p.valid[1]) == (45.9237, 6.8694, True), header


def test_a_header_is_no_error():
    for lines in (["lon,lat", "6.8694,45.9237"], ["latitude,longitude,zone,est,nord,mgrs"], ["# remarque", ""]):
        p = kestrin.parse(lines, errors="raise")
        assert not p.valid[0]


def test_a_table_row_in_error_has_kestrin_conv_reason():
    with pytest.raises(ValueError, match="champ de coordonnee vide"):
        kestrin.parse(["lat;lon", ";7"], errors="raise")
