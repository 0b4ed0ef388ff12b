# Types of the kestrin module. Degrees and metres; latitude before longitude.
# Scalars in give scalars out, arrays give arrays: each function has one
# overload for each. (A pandas Series gives Series; pandas has no types
# here, so such a call is typed Any.)
from typing import Any, Generic, Iterable, Literal, NamedTuple, TypeVar, overload

import numpy as np
import numpy.typing as npt

__version__: str

_Errors = Literal["nan", "mask", "raise"]
_NoMask = Literal["nan", "raise"]
_Zone = int | Literal["ups"] | None
_Scalar = float | np.floating[Any] | np.integer[Any]
_Array = npt.ArrayLike
_Floats = npt.NDArray[np.float64]
_Bools = npt.NDArray[np.bool_]
_Texts = npt.NDArray[np.str_]

MAX_PRECISION: int  # 11: MGRS digits per coordinate, 1 micrometre
GRID_ZONE_ONLY: int  # -1: the MGRS precision of the grid zone alone ("32T")

class Error(ValueError):
    code: str  # the reason's stable English name: "latitude_range", ...
    index: Any  # the first point in error: int, tuple (N-D), a pandas label, None for a scalar
    count: int  # the points in error
    def __init__(self, message: str, code: str, index: Any = ..., count: int = ...) -> None: ...

_I = TypeVar("_I")
_S = TypeVar("_S")
_F = TypeVar("_F")
_B = TypeVar("_B")

class UTM(NamedTuple, Generic[_I, _S, _F, _B]):
    zone: _I  # 1..60 UTM, 0 UPS, -1 error
    hemisphere: _S  # "N", "S", "" (error)
    band: _S  # C..X, A B Y Z, "" (error)
    easting: _F  # metres
    northing: _F  # metres
    valid: _B

# A pair, latitude and longitude (lat, lon = kestrin.from_mgrs(...)), and its mask beside it.
class LatLon(tuple[_F, _F], Generic[_F, _B]):
    valid: _B
    def __new__(cls, latitude: _F, longitude: _F, valid: _B) -> LatLon[_F, _B]: ...
    @property
    def latitude(self) -> _F: ...  # degrees
    @property
    def longitude(self) -> _F: ...  # degrees, [-180, 180)

@overload
def to_utm(  # type: ignore[misc]
    lat: _Scalar, lon: _Scalar, zone: _Zone = None, *, errors: _Errors = "nan", threads: int = 1
) -> UTM[int, str, float, bool]: ...
@overload
def to_utm(
    lat: _Array, lon: _Array, zone: _Zone = None, *, errors: _Errors = "nan", threads: int = 1
) -> UTM[npt.NDArray[np.int32], _Texts, _Floats, _Bools]: ...
@overload
def from_utm(  # type: ignore[misc]
    zone: int,
    hemisphere: bool | str | None,
    easting: _Scalar,
    northing: _Scalar,
    band: str | None = None,
    *,
    errors: _Errors = "nan",
    threads: int = 1,
) -> LatLon[float, bool]: ...
@overload
def from_utm(
    zone: _Array,
    hemisphere: _Array | None,
    easting: _Array,
    northing: _Array,
    band: _Array | None = None,
    *,
    errors: _Errors = "nan",
    threads: int = 1,
) -> LatLon[_Floats, _Bools]: ...

# precision: GRID_ZONE_ONLY (-1) .. MAX_PRECISION (11) digits per coordinate.
@overload
def to_mgrs(  # type: ignore[misc]
    lat: _Scalar, lon: _Scalar, *, zone: _Zone = None, precision: int = 5, errors: _NoMask = "nan", threads: int = 1
) -> str: ...
@overload
def to_mgrs(  # type: ignore[misc]
    lat: _Scalar, lon: _Scalar, *, zone: _Zone = None, precision: int = 5, errors: Literal["mask"], threads: int = 1
) -> tuple[str, bool]: ...
@overload
def to_mgrs(
    lat: _Array, lon: _Array, *, zone: _Zone = None, precision: int = 5, errors: _NoMask = "nan", threads: int = 1
) -> _Texts: ...
@overload
def to_mgrs(
    lat: _Array, lon: _Array, *, zone: _Zone = None, precision: int = 5, errors: Literal["mask"], threads: int = 1
) -> tuple[_Texts, _Bools]: ...
@overload
def from_mgrs(  # type: ignore[misc]
    refs: str | bytes, centre: bool = True, *, errors: _Errors = "nan", threads: int = 1
) -> LatLon[float, bool]: ...
@overload
def from_mgrs(refs: _Array, centre: bool = True, *, errors: _Errors = "nan", threads: int = 1) -> LatLon[_Floats, _Bools]: ...
@overload
def scale_factor(  # type: ignore[misc]
    lat: _Scalar, lon: _Scalar, zone: _Zone = None, *, errors: _NoMask = "nan", threads: int = 1
) -> float: ...
@overload
def scale_factor(  # type: ignore[misc]
    lat: _Scalar, lon: _Scalar, zone: _Zone = None, *, errors: Literal["mask"], threads: int = 1
) -> tuple[float, bool]: ...
@overload
def scale_factor(
    lat: _Array, lon: _Array, zone: _Zone = None, *, errors: _NoMask = "nan", threads: int = 1
) -> _Floats: ...
@overload
def scale_factor(
    lat: _Array, lon: _Array, zone: _Zone = None, *, errors: Literal["mask"], threads: int = 1
) -> tuple[_Floats, _Bools]: ...
@overload
def distortion(  # type: ignore[misc]
    lat: _Scalar, lon: _Scalar, zone: _Zone = None, *, errors: _NoMask = "nan", threads: int = 1
) -> float: ...
@overload
def distortion(  # type: ignore[misc]
    lat: _Scalar, lon: _Scalar, zone: _Zone = None, *, errors: Literal["mask"], threads: int = 1
) -> tuple[float, bool]: ...
@overload
def distortion(
    lat: _Array, lon: _Array, zone: _Zone = None, *, errors: _NoMask = "nan", threads: int = 1
) -> _Floats: ...
@overload
def distortion(
    lat: _Array, lon: _Array, zone: _Zone = None, *, errors: Literal["mask"], threads: int = 1
) -> tuple[_Floats, _Bools]: ...
@overload
def convergence(  # type: ignore[misc]
    lat: _Scalar, lon: _Scalar, zone: _Zone = None, *, errors: _NoMask = "nan", threads: int = 1
) -> float: ...
@overload
def convergence(  # type: ignore[misc]
    lat: _Scalar, lon: _Scalar, zone: _Zone = None, *, errors: Literal["mask"], threads: int = 1
) -> tuple[float, bool]: ...
@overload
def convergence(
    lat: _Array, lon: _Array, zone: _Zone = None, *, errors: _NoMask = "nan", threads: int = 1
) -> _Floats: ...
@overload
def convergence(
    lat: _Array, lon: _Array, zone: _Zone = None, *, errors: Literal["mask"], threads: int = 1
) -> tuple[_Floats, _Bools]: ...
@overload
def parse(lines: str | bytes, *, errors: _Errors = "nan") -> LatLon[float, bool]: ...  # type: ignore[misc]
@overload
def parse(lines: Iterable[str | bytes], *, errors: _Errors = "nan") -> LatLon[_Floats, _Bools]: ...
