"""The conversion over a partitioned dask.dataframe on a LocalCluster of
worker processes: the same results as in this process, to the bit."""

from __future__ import annotations

import os
import pathlib

import numpy as np
import pandas as pd
import pandas.testing as pdt
import pytest

import kestrin
import kestrin.pandas

dd = pytest.importorskip("dask.dataframe")
distributed = pytest.importorskip("distributed")


def test_dask_workers_give_the_same_frame(monkeypatch):
    # The workers are new processes: they find the module as this one did.
    package_parent = str(pathlib.Path(kestrin.__file__).resolve().parents[1])
    monkeypatch.setenv("PYTHONPATH", os.pathsep.join(filter(None, [package_parent, os.environ.get("PYTHONPATH")])))

    rng = np.random.default_rng(20261220)
    n = 200_000
    df = pd.DataFrame({"lat": rng.uniform(-90, 90, n), "lon": rng.uniform(-180, 180, n)})
    df.loc[::1000, "lat"] = 95.0  # bad rows travel too
    expected = kestrin.pandas.add_mgrs(kestrin.pandas.add_utm(df, lat="lat", lon="lon"), lat="lat", lon="lon")

    with distributed.LocalCluster(n_workers=2, threads_per_worker=2, processes=True, dashboard_address=None,
                                  silence_logs=40) as cluster, distributed.Client(cluster) as client:
        pids = set(client.run(os.getpid).values())
        assert len(pids) == 2 and os.getpid() not in pids
        assert set(client.run(lambda: kestrin.__file__).values()) == {kestrin.__file__}

        ddf = dd.from_pandas(df, npartitions=8)
        meta = expected.iloc[:0]
        out = ddf.map_partitions(kestrin.pandas.add_utm, lat="lat", lon="lon", meta=meta.drop(columns="mgrs"))
        out = out.map_partitions(kestrin.pandas.add_mgrs, lat="lat", lon="lon", meta=meta)
        result = client.compute(out).result()

    pdt.assert_frame_equal(result, expected, check_exact=True)
