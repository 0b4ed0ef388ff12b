"""What the tests share: kestrin-conv, the corpus it is compared on, the
committed fixtures, and kestrin-conv's own formatting of numbers.

The build passes KESTRIN_CONV (the program), KESTRIN_READ_LINES (the
native coordinates layer on a file, tests/tools), KESTRIN_MAKE_CORPUS (the
corpus generator) and KESTRIN_DATA (tests/data); run by hand:

    PYTHONPATH=build/python/python KESTRIN_CONV=build/python/kestrin-conv \
    KESTRIN_READ_LINES=build/python/tests/tools/kestrin_read_lines \
    KESTRIN_MAKE_CORPUS=build/python/python/kestrin_python_corpus \
    /usr/bin/python3 -m pytest python/tests
"""

from __future__ import annotations

import os
import pathlib
import subprocess

import numpy as np
import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]


def _program(variable: str, required: bool = False) -> pathlib.Path:
    """The program `variable` names. Unset, the test is skipped (run outside
    the build), or fails when `required` (a program the build passes with
    the others); a path that is no file fails."""
    path = os.environ.get(variable)
    if not path:
        if required:
            pytest.fail(f"{variable} is not set, though the build's test sets it with the others")
        pytest.skip(f"{variable} is not set (the build's test sets it)")
    if not pathlib.Path(path).is_file():
        pytest.fail(f"{variable}: no program at {path}")
    return pathlib.Path(path)


@pytest.fixture(scope="session")
def data_dir() -> pathlib.Path:
    return pathlib.Path(os.environ.get("KESTRIN_DATA", ROOT / "tests" / "data"))


@pytest.fixture(scope="session")
def conv():
    """Runs kestrin-conv with `args` on `lines`; returns its output lines."""
    program = _program("KESTRIN_CONV")

    def run(args: list[str], lines: list[str]) -> list[str]:
        done = subprocess.run([str(program), *args], input="".join(line + "\n" for line in lines).encode(),
                              capture_output=True, check=False)
        assert done.returncode in (0, 1), done.stderr.decode(errors="replace")
        return done.stdout.decode().splitlines()

    return run


@pytest.fixture(scope="session")
def corpus_positions() -> list[str]:
    """The cross-platform corpus, one "latitude longitude" line a position."""
    program = _program("KESTRIN_MAKE_CORPUS")
    text = subprocess.run([str(program)], capture_output=True, check=True).stdout.decode()
    values = text.split("\n")[:-1]
    assert len(values) % 2 == 0 and len(values) >= 400000
    return [f"{a} {b}" for a, b in zip(values[0::2], values[1::2])]


def read_table(path: pathlib.Path, min_rows: int = 1, min_fields: int = 1) -> list[list[str]]:
    """A fixture's rows: tab-separated fields, comments dropped. A missing
    file, fewer than `min_rows` rows or a row of fewer than `min_fields`
    fields fails the test, with the file named: no test passes on no data."""
    with open(path, encoding="utf-8") as f:
        rows = [line.rstrip("\n").split("\t") for line in f if line.strip() and not line.startswith("#")]
    if len(rows) < min_rows:
        pytest.fail(f"{path} holds {len(rows)} rows, fewer than {min_rows}")
    for row in rows:
        if len(row) < min_fields:
            pytest.fail(f"{path}: a row of {len(row)} fields, not {min_fields}: {row}")
    return rows


# kestrin-conv's number formats, vectorised: the same roundings on the same
# doubles (halves up on the magnitude, no sign for a value that rounds to 0).

def _half_up(value: np.ndarray) -> np.ndarray:
    value = np.where(np.isfinite(value), value, 0.0)  # rows in error: their text is replaced
    whole = np.trunc(value)
    return whole.astype(np.uint64) + (value - whole >= 0.5)


def fixed(values: np.ndarray, decimals: int) -> list[str]:
    units = _half_up(np.abs(values) * float(10**decimals))
    unit = 10**decimals
    negative = (values < 0) & (units != 0)
    return [f"{'-' if n else ''}{u // unit}.{u % unit:0{decimals}d}" for u, n in zip(units.tolist(), negative.tolist())]


def metres(values: np.ndarray) -> list[str]:
    return [f"{m:07d}" for m in _half_up(values).tolist()]
