"""kestrin on pandas DataFrames: new columns from existing ones.

    import kestrin.pandas
    df = kestrin.pandas.add_utm(df, lat="lat", lon="lon")      # utm_zone ... utm_valid
    df = kestrin.pandas.add_mgrs(df, lat="lat", lon="lon", precision=5)
    df = kestrin.pandas.add_position(df, mgrs="mgrs")           # latitude, longitude

Each returns a new DataFrame (DataFrame.assign), with the index of the one
given; the same function runs on each partition of a dask.dataframe
(ddf.map_partitions(kestrin.pandas.add_utm, lat="lat", lon="lon")).
"""

from __future__ import annotations

import numpy as np
import pandas as pd

import kestrin


def _values(df: pd.DataFrame, column: str) -> np.ndarray:
    return df[column].to_numpy(dtype=np.float64)


def add_utm(df: pd.DataFrame, lat: str = "latitude", lon: str = "longitude", *, zone=None,
            prefix: str = "utm_", threads: int = 1) -> pd.DataFrame:
    """Adds the columns {prefix}zone (int32; 0 UPS, -1 error), hemisphere,
    band, easting, northing (metres) and valid (bool), from the columns lat
    and lon (degrees); zone as for kestrin.to_utm."""
    r = kestrin.to_utm(_values(df, lat), _values(df, lon), zone, threads=threads)
    return df.assign(**{f"{prefix}{name}": getattr(r, name) for name in r._fields})


def add_mgrs(df: pd.DataFrame, lat: str = "latitude", lon: str = "longitude", *, precision: int = 5,
             zone=None, column: str = "mgrs", threads: int = 1) -> pd.DataFrame:
    """Adds the column `column`: MGRS references at `precision` (-1..11), ""
    for a row in error."""
    refs = kestrin.to_mgrs(_values(df, lat), _values(df, lon), precision, zone=zone, threads=threads)
    return df.assign(**{column: refs})


def add_position(df: pd.DataFrame, mgrs: str = "mgrs", *, centre: bool = True, lat: str = "latitude",
                 lon: str = "longitude", threads: int = 1) -> pd.DataFrame:
    """Adds the columns lat and lon (degrees; NaN for a row in error) from
    the MGRS references of the column `mgrs`, at their cells' centres (or
    south-west corners with centre=False)."""
    r = kestrin.from_mgrs(df[mgrs].to_numpy(dtype=str), centre, threads=threads)
    return df.assign(**{lat: r.latitude, lon: r.longitude})
