"""Columns added to a pandas DataFrame."""

from __future__ import annotations

import numpy as np
import pandas as pd
import pandas.testing as pdt
import pytest

import kestrin
import kestrin.pandas


def frame() -> pd.DataFrame:
    return pd.DataFrame({"lat": [45.8326, 91.0, -85.0, 60.0], "lon": [6.8652, 0.0, 10.0, 5.0], "name": list("abcd")},
                        index=[10, 20, 30, 40])


def test_add_utm_adds_the_columns_of_to_utm():
    df = frame()
    out = kestrin.pandas.add_utm(df, lat="lat", lon="lon")
    assert list(out.columns) == ["lat", "lon", "name", "utm_zone", "utm_hemisphere", "utm_band", "utm_easting",
                                 "utm_northing", "utm_valid"]
    pdt.assert_index_equal(out.index, df.index)
    pdt.assert_frame_equal(out[["lat", "lon", "name"]], df)
    r = kestrin.to_utm(df.lat.to_numpy(), df.lon.to_numpy())
    np.testing.assert_array_equal(out.utm_easting.to_numpy(), r.easting)
    np.testing.assert_array_equal(out.utm_northing.to_numpy(), r.northing)
    np.testing.assert_array_equal(out.utm_valid.to_numpy(), r.valid)
    # A row in error is missing, as pandas knows it; letters are categories.
    assert out.utm_zone.dtype == "Int32" and out.utm_zone.tolist() == [32, pd.NA, 0, 32]
    assert out.utm_hemisphere.dtype == "category" and out.utm_band.dtype == "category"
    assert out.utm_hemisphere.astype(object).where(out.utm_valid, "").tolist() == r.hemisphere.tolist()
    assert out.utm_band.astype(object).where(out.utm_valid, "").tolist() == r.band.tolist()
    np.testing.assert_array_equal(out[["utm_zone", "utm_hemisphere", "utm_band"]].isna().to_numpy().T,
                                  [~r.valid] * 3)
    assert list(df.columns) == ["lat", "lon", "name"]  # the frame given is left alone


def test_add_mgrs_and_back():
    df = kestrin.pandas.add_mgrs(frame(), lat="lat", lon="lon", precision=5)
    # As GeoConvert -m writes them; the row in error is missing, not "".
    assert df.mgrs.tolist()[::2] == ["32TLR3420077664", "BAT9645447018"]
    assert df.mgrs.isna().tolist() == [False, True, False, False]
    back = kestrin.pandas.add_position(df, mgrs="mgrs", lat="lat2", lon="lon2")
    ok = df.mgrs.notna()
    assert np.abs(back.lat2[ok] - df.lat[ok]).max() < 1e-5
    assert back.lat2[~ok].isna().all()


def test_df_assign_with_the_plain_functions():
    df = frame().assign(mgrs=lambda d: kestrin.to_mgrs(d.lat, d.lon, precision=2),
                        distortion=lambda d: kestrin.distortion(d.lat, d.lon))
    assert df.mgrs.tolist()[0] == "32TLR3477"  # GeoConvert -m -p -3
    assert np.isnan(df.distortion.iloc[1])


def test_a_column_is_never_written_over_unless_asked():
    # add_position writes latitude and longitude by default, which
    # add_mgrs read: the user's coordinates, not the cells' centres.
    df = pd.DataFrame({"latitude": [45.8326], "longitude": [6.8652]})
    cells = kestrin.pandas.add_mgrs(df, precision=0)
    for call, column in [(lambda: kestrin.pandas.add_position(cells), "latitude"),
                         (lambda: kestrin.pandas.add_mgrs(cells), "mgrs"),
                         (lambda: kestrin.pandas.add_utm(kestrin.pandas.add_utm(df)), "utm_zone"),
                         (lambda: kestrin.pandas.add_mgrs(df.assign(mgrs_valid=1), errors="mask"), "mgrs_valid")]:
        with pytest.raises(ValueError, match=repr(column)):
            call()
    assert cells.latitude.tolist() == [45.8326]
    centres = kestrin.pandas.add_position(cells, overwrite=True)
    assert abs(centres.latitude[0] - 45.8326) > 0.01  # the 100 km square's centre, as asked


@pytest.mark.parametrize("convert", [
    lambda s: s.astype("Float64"),
    lambda s: s.astype(object).where(s.notna(), None),
    lambda s: s.round().astype("Int64"),
    lambda s: s.to_frame().convert_dtypes()[s.name],
], ids=["Float64", "object-None", "Int64", "convert_dtypes"])
def test_nullable_columns_make_their_missing_rows_invalid(convert):
    df = pd.DataFrame({"lat": [45.0, np.nan, -85.0, 60.0], "lon": [6.0, 0.0, 10.0, np.nan]}, index=list("wxyz"))
    nullable = df.apply(convert)
    expected = kestrin.pandas.add_utm(df, lat="lat", lon="lon")
    pdt.assert_frame_equal(kestrin.pandas.add_utm(nullable, lat="lat", lon="lon").drop(columns=["lat", "lon"]),
                           expected.drop(columns=["lat", "lon"]))
    assert expected.utm_valid.tolist() == [True, False, True, False]
    refs = kestrin.pandas.add_mgrs(nullable, lat="lat", lon="lon").mgrs
    assert refs.isna().tolist() == [False, True, False, True]
    with pytest.raises(kestrin.Error) as e:
        kestrin.pandas.add_mgrs(nullable, lat="lat", lon="lon", errors="raise")
    assert (e.value.index, e.value.count) == ("x", 2)


def test_series_keep_their_index_and_are_aligned():
    lat = pd.Series([45.8326, 60.0, 91.0], index=[7, 3, 5])
    lon = pd.Series([5.0, 6.8652], index=[3, 7])  # another order, a label missing
    refs = kestrin.to_mgrs(lat, lon, precision=0)
    assert isinstance(refs, pd.Series) and refs.index.tolist() == [3, 5, 7]
    assert refs.to_dict(into=dict)[3] == "32VKM" and refs[7] == "32TLR" and pd.isna(refs[5])
    r = kestrin.to_utm(lat, lon)
    assert r.zone.index.tolist() == [3, 5, 7] and r.valid.tolist() == [True, False, True]
    back = kestrin.from_mgrs(refs)
    assert back.latitude.index.equals(refs.index) and back.valid.tolist() == [True, False, True]
    p = kestrin.from_utm(r.zone, r.hemisphere, r.easting, r.northing, band=r.band)
    assert np.abs(p.latitude - pd.Series([60.0, np.nan, 45.8326], index=[3, 5, 7])).max() < 1e-11
    k, valid = kestrin.scale_factor(lat, lon, errors="mask")
    assert k.index.tolist() == [3, 5, 7] and valid.tolist() == [True, False, True]
    with pytest.raises(kestrin.Error) as e:
        kestrin.to_utm(lat, lon, errors="raise")
    assert (e.value.index, e.value.count, e.value.code) == (5, 1, "latitude_range")


def test_helpers_take_errors():
    df = frame()
    with pytest.raises(kestrin.Error) as e:
        kestrin.pandas.add_utm(df, lat="lat", lon="lon", errors="raise")
    assert (str(e.value), e.value.code, e.value.index) == ("latitude hors de -90 a 90 degres", "latitude_range", 20)
    masked = kestrin.pandas.add_mgrs(df, lat="lat", lon="lon", errors="mask")
    assert masked.mgrs_valid.tolist() == [True, False, True, True]
    cells = pd.DataFrame({"mgrs": ["32TLR", None, "32TLI"]}, index=[1, 2, 3])
    with pytest.raises(kestrin.Error) as e:
        kestrin.pandas.add_position(cells, errors="raise")
    assert (e.value.index, e.value.count) == (2, 2)
    assert kestrin.pandas.add_position(cells, errors="mask").latitude_valid.tolist() == [True, False, False]
