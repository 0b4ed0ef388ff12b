"""kestrin on pandas DataFrames: new columns from existing ones.

    import kestrin.pandas as kp
    df = kp.add_utm(df, lat="lat", lon="lon")      # utm_zone ... utm_valid
    df = kp.add_mgrs(df, lat="lat", lon="lon", precision=5)
    df = kp.add_position(df, mgrs="mgrs", lat="mgrs_lat", lon="mgrs_lon")

Each returns a new DataFrame (DataFrame.assign) with the rows and index of
the one given, and never replaces a column it holds: a column the helper
would write that is already there raises ValueError naming it, unless
overwrite=True. Coordinates may be of any numeric dtype, the nullable ones
(Float64, Int64, convert_dtypes()) included: a missing value (NaN, None,
pd.NA) makes its row invalid, not the call. A row in error gets <NA> or
NaN, never a text that isna() misses.

errors: "nan" (default), the rows in error missing; "mask", the same and
a boolean column saying which rows have a result (add_utm always adds
one); "raise", kestrin.Error for the first row in error, its .index that
row's label. threads: as for kestrin.to_utm.

The same functions run on each partition of a dask.dataframe:
ddf.map_partitions(kp.add_utm, lat="lat", lon="lon", meta=kp.add_utm(ddf._meta, lat="lat", lon="lon")).
"""

from __future__ import annotations

from typing import Iterable

import pandas as pd

import kestrin

__all__ = ["add_utm", "add_mgrs", "add_position"]


def _free(df: pd.DataFrame, columns: Iterable[str], overwrite: bool) -> None:
    """Refuses to write over a column of df, unless asked to."""
    if overwrite:
        return
    taken = [c for c in columns if c in df.columns]
    if taken:
        raise ValueError(f"the DataFrame already has the column {taken[0]!r}: give other names, or overwrite=True")


def _mask_column(name: str, errors: str) -> list[str]:
    return [name] if errors == "mask" else []


def add_utm(df: pd.DataFrame, lat: str = "latitude", lon: str = "longitude", zone=None, *, prefix: str = "utm_",
            errors: str = "nan", overwrite: bool = False, threads: int = 1) -> pd.DataFrame:
    """Adds the columns {prefix}zone (Int32: 1..60 UTM, 0 UPS; <NA> in
    error), {prefix}hemisphere ("N", "S") and {prefix}band (Categorical,
    NaN in error), {prefix}easting, {prefix}northing (metres, NaN in error)
    and {prefix}valid (bool), from the columns lat and lon (degrees); zone
    as for kestrin.to_utm."""
    names = [f"{prefix}{name}" for name in kestrin.UTM._fields]
    _free(df, names, overwrite)
    r = kestrin.to_utm(df[lat], df[lon], zone, errors=errors, threads=threads)
    return df.assign(**{name: column.array for name, column in zip(names, r)})


def add_mgrs(df: pd.DataFrame, lat: str = "latitude", lon: str = "longitude", zone=None, *, precision: int = 5,
             column: str = "mgrs", errors: str = "nan", overwrite: bool = False, threads: int = 1) -> pd.DataFrame:
    """Adds the column `column`: MGRS references (str) at `precision`
    (-1..11 digits a coordinate, 5 the metre), NaN for a row in error; with
    errors="mask", {column}_valid too. zone as for kestrin.to_utm."""
    valid = f"{column}_valid"
    _free(df, [column, *_mask_column(valid, errors)], overwrite)
    refs = kestrin.to_mgrs(df[lat], df[lon], zone=zone, precision=precision,
                           errors="mask" if errors == "mask" else errors, threads=threads)
    if errors == "mask":
        return df.assign(**{column: refs[0].array, valid: refs[1].array})
    return df.assign(**{column: refs.array})


def add_position(df: pd.DataFrame, mgrs: str = "mgrs", *, centre: bool = True, lat: str = "latitude",
                 lon: str = "longitude", errors: str = "nan", overwrite: bool = False,
                 threads: int = 1) -> pd.DataFrame:
    """Adds the columns lat and lon (degrees; NaN for a row in error) from
    the MGRS references of the column `mgrs` (str; NaN, None, pd.NA are
    rows in error), at their cells' centres (or south-west corners with
    centre=False); with errors="mask", {lat}_valid too. The defaults are
    those add_utm and add_mgrs read: on a frame that holds them, name
    others (lat="mgrs_lat") or pass overwrite=True."""
    valid = f"{lat}_valid"
    _free(df, [lat, lon, *_mask_column(valid, errors)], overwrite)
    r = kestrin.from_mgrs(df[mgrs], centre, errors=errors, threads=threads)
    columns = {lat: r.latitude.array, lon: r.longitude.array}
    if errors == "mask":
        columns[valid] = r.valid.array
    return df.assign(**columns)
