"""A user's script, as mypy --strict checks it (.ci/python) against the
module's stubs, and as it runs: every result used as its type says."""

from __future__ import annotations

from typing import assert_type

import numpy as np
import numpy.typing as npt

import kestrin

lat = np.array([45.8326, 91.0])
lon = np.array([6.8652, 0.0])

# Scalars in, scalars out.
ref = kestrin.to_mgrs(45.8326, 6.8652, precision=2)
assert_type(ref, str)
assert ref.startswith("32TLR")
r = kestrin.to_utm(45.8326, 6.8652)
assert_type(r.easting, float)
assert round(r.easting) == 334201 and r.zone + 1 == 33 and r.hemisphere == "N"
k: float = kestrin.scale_factor(45.8326, 6.8652)
one_lat, one_lon = kestrin.from_mgrs("32TLR3420077664")
assert_type(one_lat, float)
ok = kestrin.from_mgrs("32TLR3420077664").valid
assert_type(ok, bool)
assert ok and abs(one_lat - 45.8326) < 1e-5 and k < 1

# Arrays in, arrays out.
refs = kestrin.to_mgrs(lat, lon, zone=None, precision=5)
assert_type(refs, npt.NDArray[np.str_])
assert refs.shape == (2,) and refs[1] == ""
texts, valid = kestrin.to_mgrs(lat, lon, errors="mask")
assert_type(valid, npt.NDArray[np.bool_])
assert valid.tolist() == [True, False] and texts.size == 2
grid = kestrin.to_utm(lat, lon)
assert_type(grid.zone, npt.NDArray[np.int32])
assert float(np.nanmax(grid.easting)) > 0 and grid.valid.sum() == 1
back_lat, back_lon = kestrin.from_utm(grid.zone, grid.hemisphere, grid.easting, grid.northing)
assert_type(back_lat, npt.NDArray[np.float64])
assert abs(back_lat[0] - 45.8326) < 1e-9
d, d_valid = kestrin.distortion(lat, lon, errors="mask")
assert d.mean(where=d_valid) < 0
lines = kestrin.parse(["45.8326 6.8652", "32TLR3420077664"])
assert lines.latitude.shape == (2,)

try:
    kestrin.to_utm(lat, lon, errors="raise")
except kestrin.Error as e:
    code: str = e.code
    assert (code, e.index, e.count) == ("latitude_range", 1, 1)
version: str = kestrin.__version__
