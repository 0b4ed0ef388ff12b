"""kestrin.pandas's helpers beside the functions they call, on one thread:
add_utm against to_utm, add_mgrs against to_mgrs, add_position against
from_mgrs, on a DataFrame of N random points (default 10,000,000), best of
R rounds (default 3), each pair run side by side.

    PYTHONPATH=build/python/python /usr/bin/python3 python/bench/bench_pandas.py [N [R]]
"""

from __future__ import annotations

import os
import sys
import time

import numpy as np
import pandas as pd

import kestrin
import kestrin.pandas as kp


def best(call, rounds: int) -> float:
    times = []
    for _ in range(rounds):
        start = time.perf_counter()
        call()
        times.append(time.perf_counter() - start)
    return min(times)


def main() -> None:
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 10_000_000
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    rng = np.random.default_rng(1)
    df = pd.DataFrame({"latitude": rng.uniform(-80, 84, n), "longitude": rng.uniform(-180, 180, n)})
    lat, lon = df.latitude.to_numpy(), df.longitude.to_numpy()
    refs = kp.add_mgrs(df)
    texts = refs.mgrs.to_numpy(dtype=str)
    pairs = [
        ("add_utm", lambda: kp.add_utm(df), "to_utm", lambda: kestrin.to_utm(lat, lon)),
        ("add_mgrs", lambda: kp.add_mgrs(df), "to_mgrs", lambda: kestrin.to_mgrs(lat, lon)),
        ("add_position", lambda: kp.add_position(refs, lat="y", lon="x"), "from_mgrs",
         lambda: kestrin.from_mgrs(texts)),
    ]
    print(f"{n} random points, best of {rounds} rounds, 1 thread; load average {os.getloadavg()[0]:.1f}")
    print(f"{'':14}{'seconds':>9}  {'':10}{'seconds':>9}  ratio")
    for helper, h, plain, p in pairs:
        th, tp = best(h, rounds), best(p, rounds)
        print(f"{helper:14}{th:9.3f}  {plain:10}{tp:9.3f}  {th / tp:5.2f}")


if __name__ == "__main__":
    main()
