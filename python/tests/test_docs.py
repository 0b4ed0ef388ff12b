"""The module's own README is the main README's Python section, word for
word, and its help says what the README says of errors and threads."""

from __future__ import annotations

import pathlib

import kestrin

ROOT = pathlib.Path(__file__).resolve().parents[2]


def read(path: pathlib.Path) -> str:
    assert path.is_file(), f"no {path}"
    return path.read_text(encoding="utf-8")


def test_the_two_readmes_agree():
    main = read(ROOT / "README.md")
    start = main.index("## Use it from Python\n") + len("## Use it from Python\n")
    section = main[start:main.index("\n## ", start)].strip("\n")
    own = read(ROOT / "python" / "README.md")
    title, _, body = own.partition("\n\n")
    assert title == "# kestrin for Python"
    assert body.strip("\n") == section


def test_the_help_gives_errors_threads_and_the_forced_zone_limits():
    for function in (kestrin.to_utm, kestrin.to_mgrs, kestrin.from_mgrs):
        text = " ".join(function.__doc__.split())
        assert "kestrin.Error" in text and "threads" in text, function.__name__
    text = " ".join(kestrin.to_utm.__doc__.split())
    assert "westward as long as the easting stays positive" in text and "[-540, 540)" in text
    assert "lat, lon = kestrin.from_mgrs(refs)" in kestrin.from_mgrs.__doc__
