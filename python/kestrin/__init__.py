"""Positions on WGS 84 to UTM, UPS and MGRS references and back, over numpy.

Every function takes numpy arrays (or anything numpy.asarray takes, pandas
columns included) and scalars; arrays broadcast against each other, and the
results have their shape. Scalars in give scalars out (Python float, int,
str, bool).

Each point is converted on its own: in its standard zone (the Norway and
Svalbard exceptions included, UPS on the caps north of 84N and south of
80S) unless a zone is forced with ``zone=``. An array never takes the zone
of its first point.

Units: degrees (latitude, longitude, convergence), metres (easting,
northing), millimetres per kilometre (distortion). Latitude always comes
before longitude.

Accuracy: the transverse Mercator by Krueger's series to the sixth order
(Karney 2011), within 0.1 micrometre of the exact projection up to 40
degrees from the central meridian; UPS within 0.01 micrometre; the
convergence within 1e-11 degree and the scale within 1e-13. A reference
names the cell that holds the point (truncated, never rounded), as DMA TM
8358.1 has it.

kestrin.pandas adds these columns to DataFrames, kestrin.geopandas to
GeoDataFrames of points (and turns MGRS cells into geometries).

pandas: a Series in gives Series out, with its index (Series given
together are aligned on their indexes first, as pandas aligns them); their
missing values (NaN, None, pd.NA of the nullable dtypes) make those rows
invalid, not the call. Out of a Series, a failed reference is NaN, a zone
<NA> (Int32), hemisphere and band Categorical with NaN.

Errors: ``errors="nan"`` (the default) gives NaN, an empty string or zone -1
for a point that has no result, and the named results carry ``valid``, a
boolean array; ``errors="mask"`` returns ``(result, valid)`` from the
functions that return a single array; ``errors="raise"`` raises
kestrin.Error (a ValueError) for the first bad point: its message is the
reason in French (kestrin-conv's words), ``.code`` the reason's stable
English name, ``.index`` the first point in error, ``.count`` how many are.
Arguments wrong for the whole call (a zone 61, a precision 12, threads=-1)
raise ValueError or TypeError whatever ``errors`` is.

Threads: the loops run in compiled code without the GIL. ``threads=N`` (an
int, 0 or more) spreads one call over up to N threads (0: one per core; a
thread for fewer than 16384 points is not started); the caller's own
threads scale as well.
"""

from __future__ import annotations

import numbers
import sys
from typing import NamedTuple

import numpy as np

from . import _kestrin

#: The version of kestrin, the library's own (importlib.metadata's for an installed copy).
__version__ = _kestrin.version

__all__ = [
    "__version__",
    "Error",
    "UTM",
    "LatLon",
    "to_utm",
    "from_utm",
    "to_mgrs",
    "from_mgrs",
    "scale_factor",
    "distortion",
    "convergence",
    "parse",
    "MAX_PRECISION",
    "GRID_ZONE_ONLY",
]

#: The finest MGRS precision: 11 digits per coordinate, 1 micrometre.
MAX_PRECISION = _kestrin.max_precision
#: The MGRS precision of the grid zone alone ("32T", "Z"), the coarsest: -1.
GRID_ZONE_ONLY = _kestrin.grid_zone_only

_ERROR_MODES = ("nan", "mask", "raise")


class UTM(NamedTuple):
    """Grid positions, as to_utm gives them.

    zone: 1..60 for UTM, 0 for UPS (the caps), -1 for a point in error.
    hemisphere: "N" or "S" ("" in error); the northing's false origin.
    band: the MGRS band letter, C..X in UTM, A, B, Y, Z in UPS ("" in error).
    easting, northing: metres, false origins included (500000 m east and
    10000000 m north in the UTM south; 2000000 m both ways in UPS).
    valid: True where the point has a result.
    """

    zone: np.ndarray
    hemisphere: np.ndarray
    band: np.ndarray
    easting: np.ndarray
    northing: np.ndarray
    valid: np.ndarray


class LatLon(tuple):
    """Geographic positions on WGS 84: degrees, north and east positive,
    longitude in [-180, 180); NaN where ``valid`` is False.

    A pair, latitude then longitude, as it is meant to be written:
    ``lat, lon = kestrin.from_mgrs(refs)``; ``valid`` (True where the point
    has a result) is an attribute beside them, not a third item.
    """

    _fields = ("latitude", "longitude")

    def __new__(cls, latitude, longitude, valid):
        pair = super().__new__(cls, (latitude, longitude))
        pair.valid = valid
        return pair

    @property
    def latitude(self):
        return self[0]

    @property
    def longitude(self):
        return self[1]

    def __repr__(self) -> str:
        return f"LatLon(latitude={self[0]!r}, longitude={self[1]!r}, valid={self.valid!r})"

    def __reduce__(self):
        return (type(self), (self[0], self[1], self.valid))


class Error(ValueError):
    """A point without a result, under errors="raise".

    str(e): why, in French, as kestrin-conv writes it after "ERREUR : ".
    code: the reason's stable English name in the library's catalogue
    ("latitude_range", "mgrs_digits", ...), for programs.
    index: the first point in error: its position in a 1-D array, a tuple
    in an N-D one, its label in a pandas Series or DataFrame, None for a
    scalar; for parse, the line's position.
    count: how many points of the call are in error.
    """

    def __init__(self, message: str, code: str, index=None, count: int = 1) -> None:
        super().__init__(message)
        self.code = code
        self.index = index
        self.count = count

    def __reduce__(self):  # pickled whole, as Dask's workers send it
        return (type(self), (str(self), self.code, self.index, self.count))


def _check_errors(errors: str) -> None:
    if errors not in _ERROR_MODES:
        raise ValueError(f"errors must be one of {', '.join(map(repr, _ERROR_MODES))}, not {errors!r}")


# More threads than this are never started: a thread takes 16384 points at least.
_MOST_THREADS = 2**31 - 1


def _threads(threads: int) -> int:
    if isinstance(threads, (bool, np.bool_)) or not isinstance(threads, numbers.Integral):
        raise TypeError(f"threads must be an int, 0 (one per core) or more, not {threads!r}")
    if threads < 0:
        raise ValueError(f"threads must be 0 (one per core) or more, not {threads}")
    return min(int(threads), _MOST_THREADS)


def _is_pandas(value) -> bool:
    return type(value).__module__.partition(".")[0] == "pandas"


def _from_pandas(values, numeric):
    """The values, with pandas ones made numpy arrays, and the index of the
    results: None unless a Series is among them. Series are aligned on the
    union of their indexes, as pandas aligns them. Missing values (NaN,
    None, pd.NA) become NaN in a `numeric` value (True), "" (no text) in a
    text (False); a value whose `numeric` is None is taken as its objects."""
    if not any(_is_pandas(v) for v in values):
        return list(values), None
    pd = sys.modules["pandas"]
    series = [v for v in values if isinstance(v, pd.Series)]
    index = None
    if series:
        index = series[0].index
        for other in series[1:]:
            if not other.index.equals(index):
                index = index.union(other.index)
    out = []
    for value, is_numeric in zip(values, numeric):
        if isinstance(value, pd.Series) and not value.index.equals(index):
            value = value.reindex(index)
        if _is_pandas(value) and hasattr(value, "to_numpy"):
            if is_numeric:
                value = value.to_numpy(dtype=np.float64, na_value=np.nan)
            elif is_numeric is None:
                value = value.to_numpy(dtype=object)
            elif value.dtype == object or isinstance(value.dtype, (pd.CategoricalDtype, pd.StringDtype)):
                missing = np.asarray(pd.isna(value))
                value = np.array(value.to_numpy(dtype=object), dtype=object)
                value[missing] = ""
            else:
                value = value.to_numpy()
        out.append(value)
    return out, index


def _series(values, index):
    pd = sys.modules["pandas"]
    return pd.Series(values, index=index, copy=False)


def _utm_series(columns, index):
    """to_utm's columns (category codes for hemisphere and band) as pandas
    Series: zone Int32 (<NA> in error), hemisphere and band Categorical."""
    pd = sys.modules["pandas"]
    zone, hemisphere, band, easting, northing, codes = columns
    valid = codes == 0
    return UTM(
        pd.Series(pd.arrays.IntegerArray(zone, ~valid), index=index, copy=False),
        pd.Series(pd.Categorical.from_codes(hemisphere, categories=["N", "S"]), index=index),
        pd.Series(pd.Categorical.from_codes(band, categories=list(_kestrin.band_letters)), index=index),
        _series(easting, index), _series(northing, index), _series(valid, index))


def _zone(zone) -> int:
    """The zone choice of the library: -1 standard, 0 UPS, 1..60 forced."""
    if zone is None:
        return _kestrin.zone_standard
    if isinstance(zone, str):
        if zone.strip().lower() == "ups":
            return _kestrin.zone_ups
        raise ValueError(f"zone must be None, 'ups', 0 or 1..60, not {zone!r}")
    if isinstance(zone, (bool, np.bool_)) or int(zone) != zone or not 0 <= int(zone) <= 60:
        raise ValueError(f"zone must be None, 'ups', 0 or 1..60, not {zone!r}")
    return int(zone)


def _flat(*values, dtype=np.float64):
    """The arguments as flat contiguous arrays of one broadcast shape, that
    shape, and whether all were scalars."""
    arrays = [np.asarray(v, dtype=dtype) for v in values]
    scalar = all(a.ndim == 0 for a in arrays)
    broadcast = np.broadcast_arrays(*arrays)
    shape = broadcast[0].shape
    return [np.ascontiguousarray(a).reshape(-1) for a in broadcast], shape, scalar


def _shaped(array: np.ndarray, shape, scalar: bool):
    array = array.reshape(shape)
    return array.item() if scalar else array


def _where(i: int, shape, scalar: bool, index):
    if scalar:
        return None
    if index is not None:
        return index[i]
    return tuple(int(k) for k in np.unravel_index(i, shape)) if len(shape) > 1 else i


def _raise_first(codes: np.ndarray, shape, scalar: bool, conversion: int, index=None, **point) -> None:
    """Raises Error for the first point in error, if any, with its French
    reason; `point` holds the arrays that say what was converted (latitude,
    longitude; zone, north, band, easting, northing); `index` is the
    pandas index of the results, if any."""
    bad = np.flatnonzero(codes)
    if bad.size == 0:
        return
    i = int(bad[0])
    values = {name: (a[i] if isinstance(a, np.ndarray) and a.ndim else a) for name, a in point.items()}
    values = {name: (v.item() if isinstance(v, np.generic) else v) for name, v in values.items()}
    if isinstance(values.get("band"), int):
        values["band"] = chr(values["band"]) if values["band"] else ""
    reason = _kestrin.reason_code(int(codes[i]), conversion, **values)
    raise Error(_kestrin.reason_texts[reason], _kestrin.reason_names[reason], _where(i, shape, scalar, index),
                int(bad.size))


def to_utm(lat, lon, zone=None, *, errors: str = "nan", threads: int = 1) -> UTM:
    """UTM or UPS grid positions of (lat, lon), degrees.

    lat in [-90, 90], lon in [-540, 540) (taken modulo 360); beyond, or
    NaN, the point is in error.
    zone: None for each point's standard zone (UTM with the Norway and
    Svalbard exceptions from 80S, included, to 84N, excluded; UPS on the
    caps); 1..60 to force a UTM zone, not on a cap: eastward up to 40
    degrees from its central meridian, westward as long as the easting
    stays positive (about 33 degrees at the equator; beyond, the point is
    in error); 0 or "ups" to force UPS (the point's own cap, over its MGRS
    squares: easting and northing within 1300000..2700000 m north,
    800000..3200000 m south; beyond, the point is in error).

    Returns a UTM named tuple: zone (1..60, 0 UPS, -1 in error),
    hemisphere ("N", "S"), band, easting and northing in metres (false
    origins included; within 0.1 micrometre of the exact projection) and
    valid. Scalars in, scalars out; a pandas Series in, Series out (zone
    Int32, hemisphere and band Categorical, <NA>/NaN in error).

    errors: "nan" (default) and "mask": a point in error gives NaN, ""
    and zone -1, valid False; "raise": kestrin.Error for the first one.
    threads: an int, 0 (one per core) or more; see the module's help.
    """
    _check_errors(errors)
    (lat, lon), index = _from_pandas((lat, lon), (True, True))
    (la, lo), shape, scalar = _flat(lat, lon)
    choice = _zone(zone)
    columns = _kestrin.to_utm(la, lo, choice, _threads(threads), index is not None)
    codes = columns[5]
    if errors == "raise":
        _raise_first(codes, shape, scalar, _kestrin.conversion_to_grid, index, latitude=la, longitude=lo)
    if index is not None:
        return _utm_series(columns, index)
    valid = codes == 0
    return UTM(*(_shaped(a, shape, scalar) for a in (*columns[:5], valid)))


_NORTH = {"N": 1, "NORTH": 1, "NORD": 1, "S": 0, "SOUTH": 0, "SUD": 0}
_NORTHERN_BANDS = frozenset("NPQRSTUVWXYZ")
_BANDS = frozenset("CDEFGHJKLMNPQRSTUVWXABYZ")


_NORTHERN_CODES = np.zeros(128, dtype=np.uint8)
_NORTHERN_CODES[[ord(c) for c in _NORTHERN_BANDS]] = 1


def _ascii_letters(a: np.ndarray):
    """The code points of an array of one-character str, upper-cased, when
    they are all ASCII (as to_utm writes them); else None, for the general
    (and much slower) path of np.char, which knows every letter's case."""
    if a.dtype != np.dtype("=U1"):
        return None
    codes = np.ascontiguousarray(a).reshape(-1).view(np.uint32).reshape(a.shape)
    if (codes >= 128).any():
        return None
    return np.where((codes >= ord("a")) & (codes <= ord("z")), codes - (ord("a") - ord("A")), codes)


def _hemispheres(hemisphere, band):
    """Hemispheres as 0/1: from bools, from "N"/"S" (north, south, nord,
    sud, any case), or from the band letters when hemisphere is None; and
    where none is given (an empty or blank text, None or NaN, as an
    invalid row of to_utm or a blank cell of a table has it), a mask, else
    None."""
    if hemisphere is None:
        if band is None:
            raise ValueError("from_utm needs a hemisphere or a band")
        b = np.asarray(band, dtype=str)
        codes = _ascii_letters(b)
        if codes is not None:
            return _NORTHERN_CODES[codes], None
        letters = np.char.upper(b)
        return np.isin(letters, list(_NORTHERN_BANDS)).astype(np.uint8), None
    h = np.asarray(hemisphere)
    if h.dtype.kind == "b":
        return h.astype(np.uint8), None
    if h.dtype.kind == "f" and np.isnan(h).all():
        return np.zeros(h.shape, dtype=np.uint8), np.ones(h.shape, dtype=bool)
    codes = _ascii_letters(h)
    if codes is not None:
        missing = codes == 0
        if ((codes == ord("N")) | (codes == ord("S")) | missing).all():
            return (codes == ord("N")).astype(np.uint8), missing
    if h.dtype.kind in "US" or h.dtype == object:
        words = np.char.upper(np.char.strip(h.astype(str)))
        if h.dtype == object:
            none = np.array([v is None or (isinstance(v, (float, np.floating)) and np.isnan(v)) for v in h.flat],
                            dtype=bool).reshape(h.shape)
            words = np.where(none, "", words)
        missing = words == ""
        unknown = ~np.isin(words, list(_NORTH)) & ~missing
        if unknown.any():
            raise ValueError(f"hemisphere must be N or S, not {words[unknown].flat[0]!r}")
        return np.isin(words, ["N", "NORTH", "NORD"]).astype(np.uint8), missing
    raise TypeError("hemisphere: bool (True for north) or 'N'/'S'")


def _zones(zone):
    """Zones as int32, an impossible one (-2) for anything not 0..60."""
    z = np.asarray(zone, dtype=np.float64)
    good = (z == np.floor(z)) & (z >= 0) & (z <= 60)
    return np.where(good, z, -2).astype(np.int32)


def _band_codes(band):
    """Band letters as code points, 0 for none; a text of more than one
    letter stands as "?", which no band is."""
    if band is None:
        return np.uint32(0)
    codes = _ascii_letters(np.asarray(band, dtype=str))
    if codes is not None:
        return codes.astype(np.uint32)
    b = np.char.upper(np.asarray(band, dtype=str))
    b = np.asarray(np.where(np.char.str_len(b) > 1, "?", b), dtype="U1")
    return np.ascontiguousarray(b).view(np.uint32).reshape(b.shape)


def from_utm(zone, hemisphere, easting, northing, band=None, *, errors: str = "nan", threads: int = 1) -> LatLon:
    """Geographic positions of UTM or UPS grid positions.

    zone: 1..60 for UTM, 0 for UPS. hemisphere: True or "N" for the north,
    False or "S" for the south (the northing's false origin), or None to take
    it from band; a row whose hemisphere is empty, None or NaN (an invalid
    row of to_utm, a blank cell) is in error, as its northing then is.
    easting, northing: metres, false origins included; UTM easting in (0,
    6000000), northing [0, 9600000] north and [800000, 10000000] south (a
    southern 0 is the equator); UPS within the cap's MGRS range, ends
    included (the domain of to_utm's UPS). band: an optional band letter
    (either case) that must hold the point (within 0.01 degree). The
    position within 0.1 micrometre on the ground.

    Returns LatLon, degrees, NaN in error: ``lat, lon = kestrin.from_utm(...)``,
    and its ``.valid``. errors: "nan" (default)
    and "mask" as for to_utm; "raise" raises kestrin.Error for the first
    point in error. threads: as for to_utm.
    """
    _check_errors(errors)
    (zone, hemisphere, easting, northing, band), index = _from_pandas(
        (zone, hemisphere, easting, northing, band), (True, False, True, True, False))
    north, missing = _hemispheres(hemisphere, band)
    northing = np.asarray(northing, dtype=np.float64)
    if missing is not None and missing.any():
        # Without its hemisphere a northing means nothing: that row is in
        # error (a northing NaN), not the call.
        northing = np.where(missing, np.nan, northing)
    (z, h, b, e, n), shape, scalar = _flat(
        _zones(zone), north, _band_codes(band),
        np.asarray(easting, dtype=np.float64), northing, dtype=None)
    lat, lon, codes = _kestrin.from_utm(z, h, b, e, n, _threads(threads))
    if errors == "raise":
        _raise_first(codes, shape, scalar, _kestrin.conversion_from_grid, index, zone=z, north=h.astype(bool),
                     band=b, easting=e, northing=n)
    return _latlon(lat, lon, codes, shape, scalar, index)


def _latlon(lat, lon, codes, shape, scalar, index) -> LatLon:
    valid = codes == 0
    if index is not None:
        return LatLon(*(_series(a, index) for a in (lat, lon, valid)))
    return LatLon(*(_shaped(a, shape, scalar) for a in (lat, lon, valid)))


def _with_mask(values, codes, shape, scalar, errors, conversion, lat, lon, index):
    if errors == "raise":
        _raise_first(codes, shape, scalar, conversion, index, latitude=lat, longitude=lon)
    if index is not None:
        result = _series(values, index)
        return (result, _series(codes == 0, index)) if errors == "mask" else result
    result = _shaped(values, shape, scalar)
    if errors == "mask":
        return result, _shaped(codes == 0, shape, scalar)
    return result


def _precision(precision) -> int:
    if (isinstance(precision, (bool, np.bool_)) or not isinstance(precision, numbers.Real) or int(precision) != precision
            or not GRID_ZONE_ONLY <= precision <= MAX_PRECISION):
        raise ValueError(f"precision must be an int {GRID_ZONE_ONLY}..{MAX_PRECISION}, not {precision!r}")
    return int(precision)


def to_mgrs(lat, lon, *, zone=None, precision: int = 5, errors: str = "nan", threads: int = 1):
    """MGRS references of (lat, lon), degrees, unspaced ("32TLR3420077664"),
    as a numpy str_ array ("" for a point in error); a str for scalars; a
    pandas Series of str (NaN in error) for a Series.

    lat, lon and zone as for to_utm (keywords after the position: the
    library's order, zone then precision).
    precision: digits per coordinate, GRID_ZONE_ONLY (-1, "32T"), 0 (the
    100 km square, "32TLR") to MAX_PRECISION (11, 1 micrometre); 5 is the
    metre. The reference names the cell that holds the point, truncated:
    the digits at a precision are the leading digits of those at every
    finer one. errors: "nan" (default); "mask" returns (references,
    valid); "raise" raises kestrin.Error for the first point in error.
    threads: as for to_utm.
    """
    _check_errors(errors)
    digits = _precision(precision)
    (lat, lon), index = _from_pandas((lat, lon), (True, True))
    (la, lo), shape, scalar = _flat(lat, lon)
    choice = _zone(zone)
    if index is not None:
        texts, codes = _kestrin.to_mgrs_objects(la, lo, digits, choice, _threads(threads), np.nan)
    else:
        texts, codes = _kestrin.to_mgrs(la, lo, digits, choice, _threads(threads))
    return _with_mask(texts, codes, shape, scalar, errors, _kestrin.conversion_to_mgrs, la, lo, index)


def _references(refs):
    r = np.asarray(refs)
    if r.dtype.kind not in "US":
        r = r.astype(str)
    elif not r.dtype.isnative:
        r = r.astype(r.dtype.newbyteorder("="))  # UCS-4 the other way round
    return r


def from_mgrs(refs, centre: bool = True, *, errors: str = "nan", threads: int = 1) -> LatLon:
    """Geographic positions of MGRS references ("32TLR3420077664",
    "32T LR 34200 77664", "ZAH0000000000"; letters in either case; 0 to 11
    digits a coordinate, or the grid zone alone, "32T"), at the centre of
    each cell, or at its south-west corner with centre=False. The grid
    zone alone gives one point for both: on the zone's central meridian
    near the middle of its band (on the caps, 400 km from the pole on the
    meridian 90 degrees east or west).

    Returns LatLon, degrees, longitude in [-180, 180), NaN in error: a
    pair, meant to be unpacked, with the mask beside it:

        lat, lon = kestrin.from_mgrs(refs)
        p = kestrin.from_mgrs(refs); p.latitude, p.longitude, p.valid

    Scalars for a str; Series (the same index) for a pandas Series, whose
    missing values are rows in error. errors: "nan" (default) and "mask"
    as above; "raise" raises kestrin.Error for the first text in error.
    threads: as for to_utm.
    """
    _check_errors(errors)
    (refs,), index = _from_pandas((refs,), (None,))  # a missing value is no str: a row in error
    r = np.asarray(refs)
    if r.dtype != object:
        r = _references(r)
    scalar = r.ndim == 0
    shape = r.shape
    flat = np.require(r, requirements="CA").reshape(-1)  # contiguous, aligned: read as it is
    # Objects (a pandas column) are read as they are, not made a str array first.
    read = _kestrin.from_mgrs_objects if flat.dtype == object else _kestrin.from_mgrs
    lat, lon, codes = read(flat, bool(centre), _threads(threads))
    if errors == "raise":
        _raise_first(codes, shape, scalar, _kestrin.conversion_from_mgrs, index)
    return _latlon(lat, lon, codes, shape, scalar, index)


def _distortion(lat, lon, zone, errors, threads, which):
    _check_errors(errors)
    (lat, lon), index = _from_pandas((lat, lon), (True, True))
    (la, lo), shape, scalar = _flat(lat, lon)
    choice = _zone(zone)
    columns = _kestrin.distortion(la, lo, choice, _threads(threads))
    return _with_mask(columns[which], columns[3], shape, scalar, errors, _kestrin.conversion_to_grid, la, lo, index)


def scale_factor(lat, lon, zone=None, *, errors: str = "nan", threads: int = 1):
    """The point scale factor k of the projection at (lat, lon), in the zone
    chosen as for to_utm: 0.9996 on a UTM central meridian, 0.994 at a pole.
    Within 1e-13 of the exact projection. NaN for a point in error;
    errors="mask" returns (k, valid), "raise" raises kestrin.Error; lat,
    lon, zone and threads as for to_utm."""
    return _distortion(lat, lon, zone, errors, threads, 0)


def distortion(lat, lon, zone=None, *, errors: str = "nan", threads: int = 1):
    """The distortion (k - 1) * 1e6, millimetres per kilometre, at (lat,
    lon): -400 on a UTM central meridian, about +1000 at 3.3 degrees from it
    on the equator. errors, lat, lon, zone and threads as for scale_factor."""
    return _distortion(lat, lon, zone, errors, threads, 1)


def convergence(lat, lon, zone=None, *, errors: str = "nan", threads: int = 1):
    """The meridian convergence at (lat, lon), degrees: the bearing of grid
    north clockwise from true north. Within 1e-11 degree. errors, lat, lon,
    zone and threads as for scale_factor."""
    return _distortion(lat, lon, zone, errors, threads, 2)


def parse(lines, *, errors: str = "nan") -> LatLon:
    """Positions from text lines, read as kestrin-conv reads them.

    A line holds a position (decimal degrees with a point or a decimal
    comma, degrees-minutes-seconds 45d49m57.4s or 45:49:57.4, hemisphere
    letters N S E W O before or after the values) or a UTM, UPS or MGRS
    reference (32T 0334200 5077665, Z 2000000 2000000, 32TLR3420077664,
    whose cell's centre is taken). A str is one line (scalar out); a list of
    str or bytes gives arrays. A line end at the end is dropped. Free text
    after the position (which kestrin-conv copies after its output) is left
    out. Blank lines, comments (#) and CSV headers give no point, and are no
    error. The lines are those of one file: when the first is a table's
    header row naming its coordinate columns (latitude/lat and
    longitude/lon/lng/long in either order, mgrs, zone with est/easting/x
    and nord/northing/y, else y and x; ';', tab or ',' between fields), the
    lines after it are its rows, read from those columns. A CSV header line
    of kestrin-conv's own sets what the rows after it hold.

    errors="raise" raises kestrin.Error for the first line refused (its
    .index the line's position); a line without a point is no error.
    """
    _check_errors(errors)
    scalar = isinstance(lines, (str, bytes))
    sequence = [lines] if scalar else list(lines)
    lat, lon, failures, codes = _kestrin.parse(sequence)
    if errors == "raise" and failures:
        i = min(failures)
        raise Error(failures[i], _kestrin.reason_names[codes[i]], None if scalar else i, len(failures))
    # A line without a point (blank, comment, header) is no fault: NaN, not valid.
    valid = ~np.isnan(lat)
    shape = (len(sequence),)
    return LatLon(*(_shaped(a, () if scalar else shape, scalar) for a in (lat, lon, valid)))
