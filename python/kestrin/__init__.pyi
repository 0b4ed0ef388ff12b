# Types of the kestrin module. Degrees and metres; latitude before longitude.
from typing import Iterable, Literal, NamedTuple, overload

import numpy as np
import numpy.typing as npt

_Errors = Literal["nan", "mask", "raise"]
_Zone = int | Literal["ups"] | None
_Float = float | np.floating
_Floats = npt.ArrayLike

MAX_PRECISION: int  # 11: MGRS digits per coordinate, 1 micrometre
GRID_ZONE_ONLY: int  # -1: the MGRS precision of the grid zone alone ("32T")

class UTM(NamedTuple):
    zone: npt.NDArray[np.int32]  # 1..60 UTM, 0 UPS, -1 error
    hemisphere: npt.NDArray[np.str_]  # "N", "S", "" (error)
    band: npt.NDArray[np.str_]  # C..X, A B Y Z, "" (error)
    easting: npt.NDArray[np.float64]  # metres
    northing: npt.NDArray[np.float64]  # metres
    valid: npt.NDArray[np.bool_]

class LatLon(NamedTuple):
    latitude: npt.NDArray[np.float64]  # degrees
    longitude: npt.NDArray[np.float64]  # degrees, [-180, 180)
    valid: npt.NDArray[np.bool_]

def to_utm(lat: _Floats, lon: _Floats, zone: _Zone = None, *, errors: _Errors = "nan", threads: int = 1) -> UTM: ...
def from_utm(
    zone: npt.ArrayLike,
    hemisphere: npt.ArrayLike | None,
    easting: _Floats,
    northing: _Floats,
    band: npt.ArrayLike | None = None,
    *,
    errors: _Errors = "nan",
    threads: int = 1,
) -> LatLon: ...
# precision: GRID_ZONE_ONLY (-1) .. MAX_PRECISION (11) digits per coordinate.
@overload
def to_mgrs(
    lat: _Floats, lon: _Floats, precision: int = 5, *, zone: _Zone = None, errors: Literal["nan", "raise"] = "nan",
    threads: int = 1
) -> npt.NDArray[np.str_] | str: ...
@overload
def to_mgrs(
    lat: _Floats, lon: _Floats, precision: int = 5, *, zone: _Zone = None, errors: Literal["mask"], threads: int = 1
) -> tuple[npt.NDArray[np.str_] | str, npt.NDArray[np.bool_] | bool]: ...
def from_mgrs(refs: npt.ArrayLike, centre: bool = True, *, errors: _Errors = "nan", threads: int = 1) -> LatLon: ...
@overload
def scale_factor(
    lat: _Floats, lon: _Floats, zone: _Zone = None, *, errors: Literal["nan", "raise"] = "nan", threads: int = 1
) -> npt.NDArray[np.float64] | float: ...
@overload
def scale_factor(
    lat: _Floats, lon: _Floats, zone: _Zone = None, *, errors: Literal["mask"], threads: int = 1
) -> tuple[npt.NDArray[np.float64] | float, npt.NDArray[np.bool_] | bool]: ...
@overload
def distortion(
    lat: _Floats, lon: _Floats, zone: _Zone = None, *, errors: Literal["nan", "raise"] = "nan", threads: int = 1
) -> npt.NDArray[np.float64] | float: ...
@overload
def distortion(
    lat: _Floats, lon: _Floats, zone: _Zone = None, *, errors: Literal["mask"], threads: int = 1
) -> tuple[npt.NDArray[np.float64] | float, npt.NDArray[np.bool_] | bool]: ...
@overload
def convergence(
    lat: _Floats, lon: _Floats, zone: _Zone = None, *, errors: Literal["nan", "raise"] = "nan", threads: int = 1
) -> npt.NDArray[np.float64] | float: ...
@overload
def convergence(
    lat: _Floats, lon: _Floats, zone: _Zone = None, *, errors: Literal["mask"], threads: int = 1
) -> tuple[npt.NDArray[np.float64] | float, npt.NDArray[np.bool_] | bool]: ...
def parse(lines: str | bytes | Iterable[str | bytes], *, errors: _Errors = "nan") -> LatLon: ...
