"""Converting a table too large for one process with Dask: a partitioned
dask.dataframe on a dask.distributed LocalCluster of worker processes, each
partition converted by kestrin.pandas in its worker.

    PYTHONPATH=build/python/python /usr/bin/python3 python/examples/dask_utm.py

The workers are new Python processes: they import kestrin as this one
does, through PYTHONPATH (an installed package needs nothing). The results
are those of one process, to the bit: each row is converted on its own.
"""

from __future__ import annotations

import os
import pathlib

import dask.dataframe as dd
import numpy as np
import pandas as pd
from distributed import Client, LocalCluster

import kestrin
import kestrin.pandas


def convert(ddf: dd.DataFrame) -> dd.DataFrame:
    """UTM columns and the MGRS reference at 1 m for each row of ddf."""
    meta = kestrin.pandas.add_mgrs(kestrin.pandas.add_utm(ddf._meta, lat="lat", lon="lon"), lat="lat", lon="lon")

    def partition(df: pd.DataFrame) -> pd.DataFrame:
        return kestrin.pandas.add_mgrs(kestrin.pandas.add_utm(df, lat="lat", lon="lon"), lat="lat", lon="lon")

    return ddf.map_partitions(partition, meta=meta)


def main() -> None:
    here = str(pathlib.Path(kestrin.__file__).resolve().parents[1])
    os.environ["PYTHONPATH"] = os.pathsep.join(filter(None, [here, os.environ.get("PYTHONPATH")]))
    rng = np.random.default_rng(0)
    n = 2_000_000
    df = pd.DataFrame({"lat": rng.uniform(-90, 90, n), "lon": rng.uniform(-180, 180, n)})
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True) as cluster, Client(cluster):
        result = convert(dd.from_pandas(df, npartitions=16)).compute()
    print(result.head())
    print(f"{len(result)} rows, {(~result.utm_valid).sum()} without a result")


if __name__ == "__main__":
    main()
