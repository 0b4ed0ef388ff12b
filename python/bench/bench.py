"""kestrin beside pyproj on the same random points, in one run.

    PYTHONPATH=build/python/python /usr/bin/python3 python/bench/bench.py [points] [repeats]

Points are uniform over 80S..84N and every longitude. pyproj converts them
all into one fixed UTM zone (it chooses no zone); kestrin gives each its
own standard zone. Each figure is the best of `repeats` runs (wall time).
"""

from __future__ import annotations

import os
import sys
import time

import numpy as np
import pyproj

import kestrin


def best(repeats: int, call) -> float:
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        call()
        times.append(time.perf_counter() - start)
    return min(times)


def main() -> None:
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 1_000_000
    repeats = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    rng = np.random.default_rng(1)
    lat = rng.uniform(-80.0, 84.0, n)
    lon = rng.uniform(-180.0, 180.0, n)
    refs = kestrin.to_mgrs(lat, lon, 5)

    transformer = pyproj.Transformer.from_crs("EPSG:4326", "EPSG:32632")  # WGS 84 / UTM zone 32N
    peer = best(repeats, lambda: transformer.transform(lat, lon))

    rows = [
        ("pyproj Transformer.transform, UTM zone 32 (fixed)", peer, None),
        ("kestrin.to_utm, standard zones, 1 thread", best(repeats, lambda: kestrin.to_utm(lat, lon)), 0.5),
    ]
    threads = {t: best(repeats, lambda t=t: kestrin.to_utm(lat, lon, threads=t)) for t in (1, 2, 4, 8)}
    for t in (2, 4, 8):
        rows.append((f"kestrin.to_utm, standard zones, {t} threads", threads[t], None))
    rows.append(("kestrin.to_mgrs, 1 m, 1 thread", best(repeats, lambda: kestrin.to_mgrs(lat, lon, 5)), 1.0))
    rows.append(("kestrin.from_mgrs, 1 m, 1 thread", best(repeats, lambda: kestrin.from_mgrs(refs)), 0.5))
    rows.append(("kestrin.to_mgrs, 1 m, 8 threads", best(repeats, lambda: kestrin.to_mgrs(lat, lon, 5, threads=8)),
                 None))
    rows.append(("kestrin.from_mgrs, 1 m, 8 threads", best(repeats, lambda: kestrin.from_mgrs(refs, threads=8)),
                 None))

    print(f"{n} random points, best of {repeats}; {os.cpu_count()} processors")
    print(f"{'':52} {'seconds':>8} {'ns/point':>9} {'/ pyproj':>9}  bound")
    for name, seconds, bound in rows:
        ratio = seconds / peer
        verdict = "" if bound is None else f"<= {bound:g} {'ok' if ratio <= bound else 'MISSED'}"
        print(f"{name:52} {seconds:8.4f} {seconds / n * 1e9:9.1f} {ratio:9.3f}  {verdict}")
    speedup = threads[1] / threads[8]
    print(f"to_utm on 8 threads: {speedup:.2f} times one thread (bound: at least 4) "
          f"{'ok' if speedup >= 4 else 'MISSED'}")


if __name__ == "__main__":
    main()
