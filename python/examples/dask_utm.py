"""Converting a table too large for one process with Dask, the right way
round: the workers read the files, convert their partitions and reduce
them; only the small result comes back to this process.

    PYTHONPATH=build/python/python /usr/bin/python3 python/examples/dask_utm.py [ROWS [FILES [WORKERS]]]

Writes ROWS random positions (default 10,000,000) into FILES CSV files
(default 40) in a scratch folder, then counts the positions in each 100 km
MGRS square twice: in this process alone (pandas, file after file) and on
a dask.distributed LocalCluster of WORKERS worker processes (default 4),
and prints both times. The counts are the same: each row is converted on
its own. The workers are new Python processes: they import kestrin as this
one does, through PYTHONPATH (an installed package needs nothing).
"""

from __future__ import annotations

import os
import pathlib
import sys
import tempfile
import time

import dask.dataframe as dd
import numpy as np
import pandas as pd
from distributed import Client, LocalCluster

import kestrin.pandas as kp

COLUMNS = {"lat": "float64", "lon": "float64"}


def squares_of(df: pd.DataFrame) -> pd.DataFrame:
    """The 100 km MGRS square of each row (precision 0), in a column "square"."""
    return kp.add_mgrs(df, lat="lat", lon="lon", precision=0, column="square")


def converted(paths: list[str]) -> dd.DataFrame:
    """The files read on the workers, one partition a file, each converted
    there; meta is the real frame the conversion makes, with no rows."""
    ddf = dd.read_csv(paths, dtype=COLUMNS, blocksize=None)
    return ddf.map_partitions(squares_of, meta=squares_of(ddf._meta))


def square_counts(paths: list[str]) -> pd.Series:
    """Positions in each 100 km square, reduced on the workers."""
    return converted(paths).square.value_counts().compute().sort_index()


def square_counts_here(paths: list[str]) -> pd.Series:
    """The same in this process alone."""
    counts = [squares_of(pd.read_csv(p, dtype=COLUMNS)).square.value_counts() for p in paths]
    return pd.concat(counts).groupby(level=0).sum().sort_index()


def write_inputs(folder: pathlib.Path, rows: int, files: int) -> list[str]:
    rng = np.random.default_rng(0)
    paths = []
    for i, n in enumerate(np.diff(np.linspace(0, rows, files + 1).astype(int))):
        path = folder / f"points-{i:03d}.csv"
        pd.DataFrame({"lat": rng.uniform(-80, 84, n).round(6), "lon": rng.uniform(-180, 180, n).round(6)}).to_csv(
            path, index=False)
        paths.append(str(path))
    return paths


def main() -> None:
    rows = int(sys.argv[1]) if len(sys.argv) > 1 else 10_000_000
    files = int(sys.argv[2]) if len(sys.argv) > 2 else 40
    workers = int(sys.argv[3]) if len(sys.argv) > 3 else 4
    here = str(pathlib.Path(kp.__file__).resolve().parents[1])
    os.environ["PYTHONPATH"] = os.pathsep.join(filter(None, [here, os.environ.get("PYTHONPATH")]))
    with tempfile.TemporaryDirectory() as scratch:
        paths = write_inputs(pathlib.Path(scratch), rows, files)
        start = time.perf_counter()
        alone = square_counts_here(paths)
        one = time.perf_counter() - start
        with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True, dashboard_address=None) as cluster, \
                Client(cluster):
            start = time.perf_counter()
            counts = square_counts(paths)
            many = time.perf_counter() - start
    pd.testing.assert_series_equal(counts, alone, check_names=False)
    print(f"{rows} rows in {files} files, {len(counts)} squares, the most in {counts.idxmax()} ({counts.max()})")
    print(f"one process {one:.2f} s, {workers} workers {many:.2f} s: {many / one:.2f} of one process's time")


if __name__ == "__main__":
    main()
