"""Builds the module's compiled part with this tree's CMake build (the
option KESTRIN_PYTHON, for the interpreter that runs this), in
build/pip, and packages it with the Python files of python/kestrin."""

import os
import pathlib
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent
BUILD = ROOT / "build" / "pip"


def configure() -> None:
    subprocess.run(["cmake", "-S", str(ROOT), "-B", str(BUILD), "-DCMAKE_BUILD_TYPE=Release", "-DKESTRIN_PYTHON=ON",
                    f"-DKESTRIN_PYTHON_EXECUTABLE={sys.executable}"], check=True, stdout=subprocess.DEVNULL)


def project_version() -> str:
    """The version CMake's project() declares, as the configured build writes it."""
    configure()
    return (BUILD / "version").read_text().strip()


class CMakeBuild(build_ext):
    def build_extension(self, ext: Extension) -> None:
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", "4")
        subprocess.run(["cmake", "--build", str(BUILD), "--target", "_kestrin", "-j", jobs], check=True)
        suffix = pathlib.Path(self.get_ext_filename(ext.name)).name.split(".", 1)[1]
        built = BUILD / "python" / "kestrin" / f"_kestrin.{suffix}"
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


setup(
    version=project_version(),
    packages=["kestrin"],
    package_dir={"": "python"},
    package_data={"kestrin": ["py.typed", "*.pyi"]},
    ext_modules=[Extension("kestrin._kestrin", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    zip_safe=False,
    # Its metadata in the build tree, not beside the sources.
    options={"egg_info": {"egg_base": os.path.relpath(BUILD, ROOT)}},
)
