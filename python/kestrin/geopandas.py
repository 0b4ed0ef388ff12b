"""kestrin on GeoPandas: points to MGRS and UTM columns, MGRS cells to
geometries.

    import geopandas
    import kestrin.geopandas as kg
    points = geopandas.read_file("walk.gpx", layer="waypoints")  # or KML, GeoJSON, Shapefile, GeoPackage
    points = kg.add_mgrs(points, precision=5)                     # + mgrs
    points = kg.add_utm(points)                                   # + utm_zone ... utm_valid
    cells = geopandas.GeoDataFrame({"mgrs": points.mgrs}, geometry=kg.cell_outlines(points.mgrs))
    points.to_file("walk.gpkg", layer="waypoints")
    cells.to_file("walk.gpkg", layer="cells")

Files are read and written by GeoPandas (geopandas.read_file, to_file):
kestrin reads no file format of its own.

Points in: a GeoSeries or GeoDataFrame of points in any CRS, brought to
WGS 84 (EPSG:4326) by GeoPandas' to_crs; without a CRS, the coordinates
are taken as longitude and latitude on WGS 84, with a warning. A missing
or empty point is a row in error; a geometry that is no point raises
TypeError. The columns, their dtypes, errors= and overwrite= are those of
kestrin.pandas.add_mgrs and add_utm; a GeoSeries gives a GeoDataFrame of
it and the columns. Rows and index are those given.

Cells out: cell_centres and cell_outlines take MGRS references (a Series
or anything list-like; missing or unreadable ones give a missing
geometry) and give a GeoSeries in EPSG:4326 with their index: the centre
of each cell (kestrin.from_mgrs), or its outline, the polygon kestrin-conv
--contour writes (the cell's corners on its zone's grid, joined in
longitude and latitude, clipped to its grid zone; longitude continuous
across the 180th meridian).
"""

from __future__ import annotations

import warnings

import geopandas
import numpy as np
import pandas as pd

import kestrin
import kestrin.pandas

from . import _kestrin

__all__ = ["add_mgrs", "add_utm", "cell_centres", "cell_outlines"]

_WGS84 = "EPSG:4326"


def _frame(data) -> geopandas.GeoDataFrame:
    if isinstance(data, geopandas.GeoDataFrame):
        return data
    if isinstance(data, geopandas.GeoSeries):
        return geopandas.GeoDataFrame(geometry=data)
    raise TypeError(f"a GeoSeries or GeoDataFrame of points, not {type(data).__name__}")


def _positions(frame: geopandas.GeoDataFrame) -> pd.DataFrame:
    """Latitude and longitude of each point, degrees on WGS 84 (NaN for a
    missing or empty point), with the frame's index."""
    points = frame.geometry
    if points.crs is None:
        warnings.warn("the points have no CRS: their coordinates are taken as longitude and latitude on WGS 84 "
                      "(EPSG:4326); set one with set_crs", UserWarning, stacklevel=3)
    elif not points.crs.equals(_WGS84):
        points = points.to_crs(_WGS84)
    with warnings.catch_warnings():
        # GeoPandas' note that notna() no longer counts empty points: they are counted here.
        warnings.simplefilter("ignore", UserWarning)
        present = points.notna() & ~points.is_empty
    types = points.geom_type[present]
    if not (types == "Point").all():
        raise TypeError(f"points only: the row {types.index[types != 'Point'][0]!r} holds a "
                        f"{types[types != 'Point'].iloc[0]}")
    kept = points.where(present, None)
    return pd.DataFrame({"latitude": kept.y.where(present), "longitude": kept.x.where(present)}, index=frame.index)


def _joined(frame: geopandas.GeoDataFrame, added: pd.DataFrame) -> geopandas.GeoDataFrame:
    columns = added.drop(columns=["latitude", "longitude"])
    return frame.assign(**{name: columns[name].array for name in columns.columns})


def add_mgrs(data, zone=None, *, precision: int = 5, column: str = "mgrs", errors: str = "nan",
             overwrite: bool = False, threads: int = 1) -> geopandas.GeoDataFrame:
    """The points of `data` with the column `column`: their MGRS references
    at `precision` (-1..11, 5 the metre), NaN in error; as
    kestrin.pandas.add_mgrs."""
    frame = _frame(data)
    kestrin.pandas._free(frame, [column], overwrite)
    added = kestrin.pandas.add_mgrs(_positions(frame), zone=zone, precision=precision, column=column,
                                    errors=errors, overwrite=True, threads=threads)
    return _joined(frame, added)


def add_utm(data, zone=None, *, prefix: str = "utm_", errors: str = "nan", overwrite: bool = False,
            threads: int = 1) -> geopandas.GeoDataFrame:
    """The points of `data` with the columns {prefix}zone, hemisphere, band,
    easting, northing (metres) and valid; as kestrin.pandas.add_utm."""
    frame = _frame(data)
    kestrin.pandas._free(frame, [f"{prefix}{name}" for name in kestrin.UTM._fields], overwrite)
    added = kestrin.pandas.add_utm(_positions(frame), zone=zone, prefix=prefix, errors=errors, overwrite=True,
                                   threads=threads)
    return _joined(frame, added)


def _references(refs) -> pd.Series:
    series = refs if isinstance(refs, pd.Series) else pd.Series(list(refs), dtype=object)
    return series.astype(object).where(series.notna(), None)


def cell_centres(refs, *, centre: bool = True) -> geopandas.GeoSeries:
    """Points at the centres of the MGRS cells `refs` (their south-west
    corners with centre=False), EPSG:4326."""
    series = _references(refs)
    cells = kestrin.from_mgrs(series, centre)
    lat, lon = cells
    points = geopandas.points_from_xy(lon.to_numpy(), lat.to_numpy(), crs=_WGS84)
    result = geopandas.GeoSeries(points, index=series.index, crs=_WGS84)
    return result.where(cells.valid.to_numpy(), None)


def cell_outlines(refs) -> geopandas.GeoSeries:
    """Polygons of the MGRS cells `refs`, as kestrin-conv --contour draws
    them, EPSG:4326; a missing geometry for a text that is no reference."""
    series = _references(refs)
    texts, _ = _kestrin.mgrs_outlines(series.tolist(), None)
    return geopandas.GeoSeries.from_wkt(np.array(texts, dtype=object), index=series.index, crs=_WGS84)
