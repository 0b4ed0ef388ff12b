"""kestrin beside pyproj on the same random points, in one run.

    PYTHONPATH=build/python/python /usr/bin/python3 python/bench/bench.py [points] [rounds]

The points are uniform over 80S..84N and every longitude. pyproj converts
them all into one fixed UTM zone (it chooses no zone), and, as a second
figure, points inside that zone (its ordinary use); kestrin gives each
point its own standard zone. from_mgrs reads the references to_mgrs
writes (numpy str, four bytes a character), and the same texts as bytes;
from_utm the columns to_utm returns, band letters checked.
The machine may be shared: every case runs once per round, the cases in
turn, and each figure is its best round (wall time), so that a slow spell
slows all cases alike.
"""

from __future__ import annotations

import os
import sys
import time

import numpy as np
import pyproj

import kestrin


def main() -> None:
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 1_000_000
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    rng = np.random.default_rng(1)
    lat = rng.uniform(-80.0, 84.0, n)
    lon = rng.uniform(-180.0, 180.0, n)
    lon_in_zone = rng.uniform(6.0, 12.0, n)
    refs = kestrin.to_mgrs(lat, lon, precision=5)
    byte_refs = refs.astype("S")  # the same texts, a byte a character instead of four
    grid = kestrin.to_utm(lat, lon)
    transformer = pyproj.Transformer.from_crs("EPSG:4326", "EPSG:32632")  # WGS 84 / UTM zone 32N

    cases = {
        "pyproj Transformer.transform, zone 32, same points": lambda: transformer.transform(lat, lon),
        "pyproj Transformer.transform, zone 32, points in it": lambda: transformer.transform(lat, lon_in_zone),
    }
    for t in (1, 2, 4, 8):
        cases[f"kestrin.to_utm, standard zones, {t} thread{'s' if t > 1 else ''}"] = \
            lambda t=t: kestrin.to_utm(lat, lon, threads=t)
    for t in (1, 8):
        cases[f"kestrin.to_mgrs, 1 m, {t} thread{'s' if t > 1 else ''}"] = \
            lambda t=t: kestrin.to_mgrs(lat, lon, precision=5, threads=t)
        cases[f"kestrin.from_mgrs, 1 m, {t} thread{'s' if t > 1 else ''}"] = \
            lambda t=t: kestrin.from_mgrs(refs, threads=t)
    cases["kestrin.from_mgrs, 1 m, bytes, 1 thread"] = lambda: kestrin.from_mgrs(byte_refs)
    cases["kestrin.from_utm, to_utm's columns, 1 thread"] = \
        lambda: kestrin.from_utm(grid.zone, grid.hemisphere, grid.easting, grid.northing, band=grid.band)

    times = {name: float("inf") for name in cases}
    for _ in range(rounds):
        for name, call in cases.items():
            start = time.perf_counter()
            call()
            times[name] = min(times[name], time.perf_counter() - start)

    peer = times["pyproj Transformer.transform, zone 32, same points"]
    bounds = {
        "kestrin.to_utm, standard zones, 1 thread": 0.5,
        "kestrin.to_mgrs, 1 m, 1 thread": 1.0,
        "kestrin.from_mgrs, 1 m, 1 thread": 0.5,
    }
    print(f"{n} random points, best of {rounds} rounds; {os.cpu_count()} processors, "
          f"load average {os.getloadavg()[0]:.1f}")
    print(f"{'':54} {'seconds':>8} {'ns/point':>9} {'/ pyproj':>9}  bound")
    for name, seconds in times.items():
        ratio = seconds / peer
        bound = bounds.get(name)
        verdict = "" if bound is None else f"<= {bound:g} {'ok' if ratio <= bound else 'MISSED'}"
        print(f"{name:54} {seconds:8.4f} {seconds / n * 1e9:9.1f} {ratio:9.3f}  {verdict}")
    speedup = times["kestrin.to_utm, standard zones, 1 thread"] / times["kestrin.to_utm, standard zones, 8 threads"]
    print(f"kestrin.to_utm on 8 threads: {speedup:.2f} times as fast as on one (bound: at least 4) "
          f"{'ok' if speedup >= 4 else 'MISSED'}")


if __name__ == "__main__":
    main()
