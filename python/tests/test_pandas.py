"""Columns added to a pandas DataFrame."""

from __future__ import annotations

import numpy as np
import pandas as pd
import pandas.testing as pdt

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
    for name in r._fields:
        np.testing.assert_array_equal(out[f"utm_{name}"].to_numpy(), getattr(r, name))
    assert out.utm_zone.tolist() == [32, -1, 0, 32]
    assert out.utm_valid.tolist() == [True, False, True, True]
    assert list(df.columns) == ["lat", "lon", "name"]  # the frame given is left alone


def test_add_mgrs_and_back():
    df = kestrin.pandas.add_mgrs(frame(), lat="lat", lon="lon", precision=5)
    # As GeoConvert -m writes them.
    assert df.mgrs.tolist() == ["32TLR3420077664", "", "BAT9645447018", "32VKM7697958157"]
    back = kestrin.pandas.add_position(df, mgrs="mgrs", lat="lat2", lon="lon2")
    ok = df.mgrs != ""
    assert np.abs(back.lat2[ok] - df.lat[ok]).max() < 1e-5
    assert back.lat2[~ok].isna().all()


def test_df_assign_with_the_plain_functions():
    df = frame().assign(mgrs=lambda d: kestrin.to_mgrs(d.lat, d.lon, 2),
                        distortion=lambda d: kestrin.distortion(d.lat, d.lon))
    assert df.mgrs.tolist()[0] == "32TLR3477"  # GeoConvert -m -p -3
    assert np.isnan(df.distortion.iloc[1])
