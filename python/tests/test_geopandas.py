"""GeoPandas: files read by geopandas.read_file, points to MGRS and UTM
columns, cells back as points and polygons, a GeoPackage written and read
back; kestrin-conv is the oracle for the references and the outlines."""

from __future__ import annotations

import pathlib
import warnings

import numpy as np
import pandas as pd
import pytest

gpd = pytest.importorskip("geopandas")
fiona = pytest.importorskip("fiona")
shapely_wkt = pytest.importorskip("shapely.wkt")

import kestrin  # noqa: E402
import kestrin.geopandas as kg  # noqa: E402


@pytest.fixture(scope="module")
def gpx():
    path = pathlib.Path(__file__).resolve().parent / "data" / "walk.gpx"
    if not path.is_file():
        pytest.fail(f"no fixture {path}")
    return path


def lines_of(points) -> list[str]:
    return [f"{p.y!r} {p.x!r}" for p in points.geometry]


def test_gpx_waypoints_to_a_geopackage_with_their_cells(gpx, tmp_path, conv):
    waypoints = gpd.read_file(gpx, layer="waypoints")
    assert len(waypoints) == 6 and waypoints.crs.equals("EPSG:4326")
    points = kg.add_mgrs(waypoints, precision=5)
    assert points.mgrs.tolist() == conv(["-m"], lines_of(waypoints))
    grid = kg.add_utm(waypoints)
    assert grid.utm_zone.tolist() == [32, 32, 33, 0, 56, 60]  # Norway, Svalbard, the cap, the antimeridian
    mine = [f"{z or ''}{b} {e:07.0f} {n:07.0f}"
            for z, b, e, n in zip(grid.utm_zone, grid.utm_band, grid.utm_easting, grid.utm_northing)]
    assert mine == conv(["-u"], lines_of(waypoints))
    # The 100 km squares as polygons, kestrin-conv --contour's.
    squares = kg.add_mgrs(waypoints, precision=0, column="square")
    theirs = [line.split(" ", 1) for line in conv(["-m", "-p", "0", "--contour"], lines_of(waypoints))]
    assert squares.square.tolist() == [ref for ref, _ in theirs]
    cells = gpd.GeoDataFrame({"square": squares.square}, geometry=kg.cell_outlines(squares.square))
    assert cells.crs.equals("EPSG:4326")
    for mine, (_, wkt) in zip(cells.geometry, theirs):
        assert mine.equals_exact(shapely_wkt.loads(wkt), 0)

    out = tmp_path / "walk.gpkg"
    points.to_file(out, layer="waypoints", driver="GPKG")
    cells.to_file(out, layer="cells", driver="GPKG")
    assert fiona.listlayers(out) == ["waypoints", "cells"]
    back = gpd.read_file(out, layer="waypoints")
    assert back.mgrs.tolist() == points.mgrs.tolist()
    assert back.name.tolist() == waypoints.name.tolist()
    back_cells = gpd.read_file(out, layer="cells")
    assert back_cells.geometry.geom_equals_exact(cells.geometry, 0).all()
    # Each point lies in its square's outline (in longitude and latitude:
    # not the cap's, nor across the antimeridian); each cell's centre in it.
    assert back_cells.geometry.contains(waypoints.geometry).iloc[[0, 1, 2, 4]].all()
    assert kg.add_mgrs(kg.cell_centres(back.mgrs)).mgrs.tolist() == back.mgrs.tolist()


def test_gpx_tracks_too(gpx):
    track = kg.add_mgrs(gpd.read_file(gpx, layer="track_points"), precision=3)
    assert track.mgrs.tolist() == ["32TLR360827", "32TLR351809", "32TLR342776"]


KML = """<?xml version="1.0" encoding="UTF-8"?>
<kml xmlns="http://www.opengis.net/kml/2.2"><Document>
<Placemark><name>sommet</name><Point><coordinates>6.8652,45.8326,4806</coordinates></Point></Placemark>
<Placemark><name>fjord</name><Point><coordinates>5.0,60.0</coordinates></Point></Placemark>
</Document></kml>
"""


@pytest.mark.parametrize("driver, suffix, crs", [
    ("GeoJSON", "geojson", "EPSG:4326"),
    ("ESRI Shapefile", "shp", "EPSG:2154"),  # Lambert 93: to WGS 84 by GeoPandas
    ("GPKG", "gpkg", "EPSG:32632"),
    ("KML", "kml", None),
])
def test_every_format_geopandas_reads(tmp_path, gpx, driver, suffix, crs, monkeypatch):
    path = tmp_path / f"points.{suffix}"
    if driver == "KML":
        for kml in ("KML", "LIBKML"):  # GDAL's, which fiona leaves out by default
            monkeypatch.setitem(fiona.supported_drivers, kml, "r")
        path.write_text(KML)
    else:
        gpd.read_file(gpx, layer="waypoints").iloc[:2][["name", "geometry"]].to_crs(crs).to_file(path, driver=driver)
    points = gpd.read_file(path)
    assert kg.add_mgrs(points, precision=3).mgrs.tolist() == ["32TLR342776", "32VKM769581"]


def test_points_without_a_crs_are_taken_as_wgs84_with_a_warning():
    points = gpd.GeoSeries(gpd.points_from_xy([6.8652], [45.8326]))
    with pytest.warns(UserWarning, match="no CRS"):
        out = kg.add_mgrs(points, precision=2)
    assert out.mgrs.tolist() == ["32TLR3477"]
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        kg.add_mgrs(points.set_crs(4326))


def test_missing_points_are_rows_in_error_and_other_geometries_refused():
    from shapely.geometry import LineString, Point

    points = gpd.GeoSeries([Point(6.8652, 45.8326), None, Point(), Point(0, 91)], index=list("abcd"), crs=4326)
    out = kg.add_utm(kg.add_mgrs(points))
    assert out.mgrs.isna().tolist() == [False, True, True, True]
    assert out.utm_valid.tolist() == [True, False, False, False] and out.index.tolist() == list("abcd")
    with pytest.raises(kestrin.Error) as e:
        kg.add_mgrs(points, errors="raise")
    assert e.value.index == "b"
    with pytest.raises(TypeError, match="LineString"):
        kg.add_mgrs(gpd.GeoSeries([Point(0, 0), LineString([(0, 0), (1, 1)])], crs=4326))
    with pytest.raises(ValueError, match="'mgrs'"):
        kg.add_mgrs(out)


def test_cells_of_bad_references_are_missing():
    refs = pd.Series(["32TLR", "nonsense", None, "32TLR3477"], index=[4, 3, 2, 1])
    outlines = kg.cell_outlines(refs)
    centres = kg.cell_centres(refs)
    assert outlines.index.tolist() == centres.index.tolist() == [4, 3, 2, 1]
    assert outlines.isna().tolist() == centres.isna().tolist() == [False, True, True, False]
    assert outlines[4].contains(outlines[1]) and outlines[1].contains(centres[1])

