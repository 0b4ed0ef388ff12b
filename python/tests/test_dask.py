"""The conversion on a LocalCluster of four worker processes: files read on
the workers, partitions converted and reduced there (the README's way, the
example's code), and a partitioned frame sent to them; the same results
as in this process, to the bit."""

from __future__ import annotations

import os
import pathlib
import runpy
import types

import numpy as np
import pandas as pd
import pandas.testing as pdt
import pytest

import kestrin
import kestrin.pandas

dd = pytest.importorskip("dask.dataframe")
distributed = pytest.importorskip("distributed")

EXAMPLE = pathlib.Path(__file__).resolve().parents[1] / "examples" / "dask_utm.py"


@pytest.fixture(scope="module")
def client():
    # The workers are new processes: they find the module as this one did.
    package_parent = str(pathlib.Path(kestrin.__file__).resolve().parents[1])
    saved = os.environ.get("PYTHONPATH")
    os.environ["PYTHONPATH"] = os.pathsep.join(filter(None, [package_parent, saved]))
    try:
        with distributed.LocalCluster(n_workers=4, threads_per_worker=1, processes=True, dashboard_address=None,
                                      silence_logs=40) as cluster, distributed.Client(cluster) as c:
            pids = set(c.run(os.getpid).values())
            assert len(pids) == 4 and os.getpid() not in pids
            assert set(c.run(lambda: kestrin.__file__).values()) == {kestrin.__file__}
            yield c
    finally:
        if saved is None:
            del os.environ["PYTHONPATH"]
        else:
            os.environ["PYTHONPATH"] = saved


@pytest.fixture(scope="module")
def example():
    if not EXAMPLE.is_file():
        pytest.fail(f"no {EXAMPLE}")
    return types.SimpleNamespace(**runpy.run_path(str(EXAMPLE), run_name="dask_utm"))


def test_files_read_converted_and_reduced_on_the_workers(client, example, tmp_path):
    paths = example.write_inputs(tmp_path, 40_000, 8)
    counts = example.square_counts(paths)
    pdt.assert_series_equal(counts, example.square_counts_here(paths), check_names=False)
    assert counts.sum() == 40_000
    # Written on the workers, file for file: the rows converted here.
    out = tmp_path / "out"
    example.converted(paths).to_csv(str(out / "part-*.csv"), index=False)
    written = sorted(out.glob("part-*.csv"))
    assert len(written) == 8
    expected = pd.concat([example.squares_of(pd.read_csv(p)) for p in paths], ignore_index=True)
    pdt.assert_frame_equal(pd.concat([pd.read_csv(p) for p in written], ignore_index=True), expected,
                           check_exact=True)


def test_dask_workers_give_the_same_frame(client):
    rng = np.random.default_rng(20261220)
    n = 200_000
    df = pd.DataFrame({"lat": rng.uniform(-90, 90, n), "lon": rng.uniform(-180, 180, n)})
    df.loc[::1000, "lat"] = 95.0  # bad rows travel too
    expected = kestrin.pandas.add_mgrs(kestrin.pandas.add_utm(df, lat="lat", lon="lon"), lat="lat", lon="lon")

    ddf = dd.from_pandas(df, npartitions=8)
    meta = expected.iloc[:0]
    out = ddf.map_partitions(kestrin.pandas.add_utm, lat="lat", lon="lon", meta=meta.drop(columns="mgrs"))
    out = out.map_partitions(kestrin.pandas.add_mgrs, lat="lat", lon="lon", meta=meta)
    result = client.compute(out).result()

    pdt.assert_frame_equal(result, expected, check_exact=True)


def test_an_error_raised_on_a_worker_keeps_its_fields(client):
    ddf = dd.from_pandas(pd.DataFrame({"latitude": [45.0, 91.0], "longitude": [6.0, 0.0]}, index=[3, 4]),
                         npartitions=1)
    meta = kestrin.pandas.add_mgrs(ddf._meta)
    with pytest.raises(kestrin.Error) as e:
        client.compute(ddf.map_partitions(kestrin.pandas.add_mgrs, errors="raise", meta=meta)).result()
    assert (str(e.value), e.value.code, e.value.index, e.value.count) == (
        "latitude hors de -90 a 90 degres", "latitude_range", 4, 1)
