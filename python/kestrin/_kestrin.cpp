// The compiled half of the Python module: each function takes flat,
// contiguous numpy arrays (the Python half broadcasts, reshapes, checks the
// arguments and raises), calls the library's bulk functions over slices of
// them with the GIL released, and returns new arrays. Error codes come back
// as uint8 arrays of kestrin::Error values.
#include "kestrin/kestrin.hpp"
#include "kestrin/outline.hpp"
#include "kestrin/version.hpp"
#include "parallel.hpp"
#include "parse.hpp"
#include "reasons.hpp"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace py = pybind11;

namespace kestrin_python {
namespace {

using Doubles = py::array_t<double, py::array::c_style | py::array::forcecast>;
using Int32s = py::array_t<std::int32_t, py::array::c_style | py::array::forcecast>;
using UInt8s = py::array_t<std::uint8_t, py::array::c_style | py::array::forcecast>;
using UInt32s = py::array_t<std::uint32_t, py::array::c_style | py::array::forcecast>;

// The points a slice converts at a time into its own small buffers (the
// texts and letters the library writes as bytes), so that no buffer grows
// with the array.
constexpr std::size_t block = 1024;

// MGRS rows as the bulk functions write them: the longest text and its NUL.
constexpr std::size_t text_stride = kestrin::mgrs_max_length + 2;

std::size_t size_of(const py::array& a) { return static_cast<std::size_t>(a.size()); }

void check_same_size(std::initializer_list<std::size_t> sizes) {
    if (std::adjacent_find(sizes.begin(), sizes.end(), std::not_equal_to<>()) != sizes.end())
        throw py::value_error("arrays of different lengths");
}

// A numpy array of `count` values of `type`.
py::array new_array(const py::dtype& type, std::size_t count) {
    return py::array(type, std::vector<py::ssize_t>{static_cast<py::ssize_t>(count)});
}

// A numpy array of `count` Unicode strings of `width` characters (UCS-4).
py::array unicode_array(std::size_t count, std::size_t width) {
    return py::array(py::dtype("U" + std::to_string(width)), std::vector<py::ssize_t>{static_cast<py::ssize_t>(count)});
}

kestrin::Error* as_errors(py::array_t<std::uint8_t>& codes) {
    static_assert(sizeof(kestrin::Error) == sizeof(std::uint8_t));
    return reinterpret_cast<kestrin::Error*>(codes.mutable_data());
}

// The categories of the pandas columns, in their order: a hemisphere's
// code is 0 for N and 1 for S, a band's its letter's place in band_letters;
// -1 (pandas' missing category) for a point in error.
constexpr std::string_view band_letters = "ABCDEFGHJKLMNPQRSTUVWXYZ";

std::int8_t band_category(char letter) {
    const std::size_t at = band_letters.find(letter);
    return at == std::string_view::npos ? std::int8_t{-1} : static_cast<std::int8_t>(at);
}

// With `categories`, the hemispheres and bands come as int8 category codes
// (for pandas' Categorical.from_codes, which then makes no text a row);
// else as one-letter str ("" in error).
py::tuple to_utm(const Doubles& latitude, const Doubles& longitude, int zone, int threads, bool categories) {
    const std::size_t n = size_of(latitude);
    check_same_size({n, size_of(longitude)});
    Int32s zones(static_cast<py::ssize_t>(n));
    py::array hemispheres = categories ? new_array(py::dtype::of<std::int8_t>(), n) : unicode_array(n, 1);
    py::array bands = categories ? new_array(py::dtype::of<std::int8_t>(), n) : unicode_array(n, 1);
    Doubles eastings(static_cast<py::ssize_t>(n));
    Doubles northings(static_cast<py::ssize_t>(n));
    py::array_t<std::uint8_t> codes(static_cast<py::ssize_t>(n));

    const double* lat = latitude.data();
    const double* lon = longitude.data();
    std::int32_t* z = zones.mutable_data();
    auto* hemisphere = static_cast<std::uint32_t*>(categories ? nullptr : hemispheres.mutable_data());
    auto* band = static_cast<std::uint32_t*>(categories ? nullptr : bands.mutable_data());
    auto* hemisphere_code = static_cast<std::int8_t*>(categories ? hemispheres.mutable_data() : nullptr);
    auto* band_code = static_cast<std::int8_t*>(categories ? bands.mutable_data() : nullptr);
    double* e = eastings.mutable_data();
    double* nn = northings.mutable_data();
    kestrin::Error* errors = as_errors(codes);
    {
        py::gil_scoped_release unlocked;
        for_slices(n, threads, [&](std::size_t /*slice*/, std::size_t begin, std::size_t end) {
            std::array<std::uint8_t, block> north{};
            std::array<char, block> letter{};
            for (std::size_t at = begin; at < end; at += block) {
                const std::size_t m = std::min(block, end - at);
                kestrin::GridColumns out;
                out.zone = z + at;
                out.north = north.data();
                out.band = letter.data();
                out.easting = e + at;
                out.northing = nn + at;
                kestrin::utmups_forward_n(m, lat + at, lon + at, kestrin::Zone{zone}, out, errors + at);
                if (categories) {
                    for (std::size_t i = 0; i < m; ++i) {
                        const bool ok = errors[at + i] == kestrin::Error::none;
                        const std::int8_t hemisphere_category = north[i] != 0 ? 0 : 1;
                        hemisphere_code[at + i] = ok ? hemisphere_category : std::int8_t{-1};
                        band_code[at + i] = ok ? band_category(letter[i]) : std::int8_t{-1};
                    }
                    continue;
                }
                for (std::size_t i = 0; i < m; ++i) {
                    const bool ok = errors[at + i] == kestrin::Error::none;
                    hemisphere[at + i] = ok ? (north[i] != 0 ? U'N' : U'S') : 0;
                    band[at + i] = ok ? static_cast<unsigned char>(letter[i]) : 0;
                }
            }
        });
    }
    return py::make_tuple(zones, hemispheres, bands, eastings, northings, codes);
}

// Band letters as code points, 0 for none: anything but an upper-case
// ASCII letter is a band no zone has.
constexpr char unknown_band = '?';

py::tuple from_utm(const Int32s& zone, const UInt8s& north, const UInt32s& band, const Doubles& easting,
                   const Doubles& northing, int threads) {
    const std::size_t n = size_of(zone);
    check_same_size({n, size_of(north), size_of(band), size_of(easting), size_of(northing)});
    Doubles latitudes(static_cast<py::ssize_t>(n));
    Doubles longitudes(static_cast<py::ssize_t>(n));
    py::array_t<std::uint8_t> codes(static_cast<py::ssize_t>(n));

    const std::int32_t* z = zone.data();
    const std::uint8_t* hemisphere = north.data();
    const std::uint32_t* letters = band.data();
    const double* e = easting.data();
    const double* nn = northing.data();
    double* lat = latitudes.mutable_data();
    double* lon = longitudes.mutable_data();
    kestrin::Error* errors = as_errors(codes);
    {
        py::gil_scoped_release unlocked;
        for_slices(n, threads, [&](std::size_t /*slice*/, std::size_t begin, std::size_t end) {
            std::array<char, block> letter{};
            for (std::size_t at = begin; at < end; at += block) {
                const std::size_t m = std::min(block, end - at);
                for (std::size_t i = 0; i < m; ++i) {
                    const std::uint32_t c = letters[at + i];
                    letter[i] = c == 0 ? '\0' : c >= 'A' && c <= 'Z' ? static_cast<char>(c) : unknown_band;
                }
                kestrin::utmups_reverse_n(m, z + at, hemisphere + at, letter.data(), e + at, nn + at, lat + at,
                                          lon + at, errors + at);
                for (std::size_t i = 0; i < m; ++i) {
                    if (letter[i] == unknown_band && errors[at + i] == kestrin::Error::none) {
                        errors[at + i] = kestrin::Error::band;
                        lat[at + i] = lon[at + i] = std::numeric_limits<double>::quiet_NaN();
                    }
                }
            }
        });
    }
    return py::make_tuple(latitudes, longitudes, codes);
}

// The width of an unspaced reference: the zone's two digits (UTM), the
// band, the square's two letters and the digits; the grid zone alone is
// the first three.
std::size_t mgrs_width(int precision) {
    return precision == kestrin::mgrs_grid_zone_only ? 3 : 5 + 2 * static_cast<std::size_t>(precision);
}

py::tuple to_mgrs(const Doubles& latitude, const Doubles& longitude, int precision, int zone, int threads) {
    const std::size_t n = size_of(latitude);
    check_same_size({n, size_of(longitude)});
    if (precision < kestrin::mgrs_grid_zone_only || precision > kestrin::mgrs_max_precision) {
        throw py::value_error("precision out of range");
    }
    const std::size_t width = mgrs_width(precision);
    py::array texts = unicode_array(n, width);
    py::array_t<std::uint8_t> codes(static_cast<py::ssize_t>(n));
    const double* lat = latitude.data();
    const double* lon = longitude.data();
    auto* out = static_cast<std::uint32_t*>(texts.mutable_data());
    kestrin::Error* errors = as_errors(codes);
    {
        py::gil_scoped_release unlocked;
        for_slices(n, threads, [&](std::size_t /*slice*/, std::size_t begin, std::size_t end) {
            std::array<char, block * text_stride> rows{};
            for (std::size_t at = begin; at < end; at += block) {
                const std::size_t m = std::min(block, end - at);
                kestrin::to_mgrs_n(m, lat + at, lon + at, kestrin::Zone{zone}, kestrin::Precision{precision},
                                   rows.data(), text_stride, errors + at);
                for (std::size_t i = 0; i < m; ++i) {
                    const char* row = rows.data() + i * text_stride;
                    std::uint32_t* text = out + (at + i) * width;
                    for (std::size_t k = 0; k < width; ++k) text[k] = static_cast<unsigned char>(row[k]);
                }
            }
        });
    }
    return py::make_tuple(texts, codes);
}

// to_mgrs's references as Python str in an object array (what a pandas
// column holds), `missing` in place of a point in error. The texts are
// written a chunk at a time without the GIL, on the threads asked for,
// then made str with it.
py::tuple to_mgrs_objects(const Doubles& latitude, const Doubles& longitude, int precision, int zone, int threads,
                          const py::object& missing) {
    const std::size_t n = size_of(latitude);
    check_same_size({n, size_of(longitude)});
    if (precision < kestrin::mgrs_grid_zone_only || precision > kestrin::mgrs_max_precision) {
        throw py::value_error("precision out of range");
    }
    const std::size_t width = mgrs_width(precision);
    py::array objects = new_array(py::dtype("O"), n);
    py::array_t<std::uint8_t> codes(static_cast<py::ssize_t>(n));
    const double* lat = latitude.data();
    const double* lon = longitude.data();
    auto* slots = static_cast<PyObject**>(objects.mutable_data());
    kestrin::Error* errors = as_errors(codes);
    constexpr std::size_t chunk = std::size_t{1} << 16;
    std::vector<char> rows(std::min(n, chunk) * text_stride);
    for (std::size_t first = 0; first < n; first += chunk) {
        const std::size_t count = std::min(chunk, n - first);
        {
            py::gil_scoped_release unlocked;
            for_slices(count, threads, [&](std::size_t /*slice*/, std::size_t begin, std::size_t end) {
                for (std::size_t at = begin; at < end; at += block) {
                    const std::size_t m = std::min(block, end - at);
                    kestrin::to_mgrs_n(m, lat + first + at, lon + first + at, kestrin::Zone{zone},
                                       kestrin::Precision{precision}, rows.data() + at * text_stride, text_stride,
                                       errors + first + at);
                }
            });
        }
        for (std::size_t i = 0; i < count; ++i) {
            PyObject* text = nullptr;
            if (errors[first + i] == kestrin::Error::none) {
                const char* row = rows.data() + i * text_stride;
                const std::size_t length = ::strnlen(row, width);
                text = PyUnicode_New(static_cast<Py_ssize_t>(length), 127);
                if (text == nullptr) throw py::error_already_set();
                std::memcpy(PyUnicode_1BYTE_DATA(text), row, length);
            } else {
                text = missing.ptr();
                Py_INCREF(text);
            }
            PyObject* old = slots[first + i];  // numpy fills a new object array with None
            slots[first + i] = text;
            Py_XDECREF(old);
        }
    }
    return py::make_tuple(objects, codes);
}

// The outlines of MGRS cells as WKT polygons, longitude first, clipped to
// each cell's grid zone as kestrin-conv --contour writes them; `missing`
// for a text that is no reference or a cell without a ring.
py::tuple mgrs_outlines(const py::sequence& refs, const py::object& missing) {
    const std::size_t n = py::len(refs);
    py::list out(static_cast<py::ssize_t>(n));
    py::array_t<std::uint8_t> codes(static_cast<py::ssize_t>(n));
    std::uint8_t* code = codes.mutable_data();
    std::array<char, kestrin::coords::max_outline_length> text{};
    for (std::size_t i = 0; i < n; ++i) {
        const py::object ref = refs[i];
        kestrin::Error error = kestrin::Error::mgrs_syntax;
        std::size_t length = 0;
        if (PyUnicode_Check(ref.ptr())) {
            Py_ssize_t size = 0;
            const char* utf8 = PyUnicode_AsUTF8AndSize(ref.ptr(), &size);
            if (utf8 == nullptr) throw py::error_already_set();
            kestrin::Mgrs cell{};
            error = kestrin::parse_mgrs(std::string_view(utf8, static_cast<std::size_t>(size)), cell);
            if (error == kestrin::Error::none) {
                kestrin::GridPoint corner{};
                double side = 0;
                error = kestrin::mgrs_cell(cell, corner, side);
            }
            if (error == kestrin::Error::none) {
                length = kestrin::coords::write_outline(cell, true, text.data());
                if (length == 0) error = kestrin::Error::mgrs_range;
            }
        }
        code[i] = static_cast<std::uint8_t>(error);
        out[i] = length > 0 ? py::object(py::str(text.data(), length)) : missing;
    }
    return py::make_tuple(out, codes);
}

// A code point that no reference holds, standing for a character that does
// not fit in a byte or a NUL inside the text (which would end it early).
constexpr char foreign = '\x7f';

// Copies `count` texts of a numpy string array (UCS-4 or bytes, `width`
// characters each, NUL-padded) into rows of `stride` bytes, `stride` at
// least `width` and 1: all the characters first in one straight loop (it
// vectorises: the rows are contiguous when `stride` is `width`), any NUL
// among them marked, then, in a text that ends with padding, a NUL put back
// where the padding starts. A text that fills its row ends there.
template <class Char>
void narrow(const Char* texts, std::size_t width, std::size_t count, char* rows, std::size_t stride) {
    const auto byte = [](Char c) {
        const auto u = static_cast<std::uint32_t>(c);
        return u == 0 || u > 0x7e ? foreign : static_cast<char>(u);
    };
    if (stride == width) {
        for (std::size_t k = 0; k < count * width; ++k) rows[k] = byte(texts[k]);
    } else {
        for (std::size_t i = 0; i < count; ++i)
            for (std::size_t k = 0; k < width; ++k) rows[i * stride + k] = byte(texts[i * width + k]);
    }
    for (std::size_t i = 0; i < count; ++i) {
        const Char* text = texts + i * width;
        std::size_t length = width;
        while (length > 0 && text[length - 1] == 0) --length;
        if (length < stride) rows[i * stride + length] = '\0';
    }
}

py::tuple from_mgrs(const py::array& refs, bool centre, int threads) {
    const char kind = refs.dtype().kind();
    if ((kind != 'U' && kind != 'S') || !(refs.flags() & py::array::c_style))
        throw py::type_error("references: a contiguous numpy array of str or bytes");
    const std::size_t n = size_of(refs);
    const bool wide = kind == 'U';
    const std::size_t width = static_cast<std::size_t>(refs.itemsize()) / (wide ? 4 : 1);
    const std::size_t stride = std::max<std::size_t>(width, 1);
    Doubles latitudes(static_cast<py::ssize_t>(n));
    Doubles longitudes(static_cast<py::ssize_t>(n));
    py::array_t<std::uint8_t> codes(static_cast<py::ssize_t>(n));
    const void* data = refs.data();
    double* lat = latitudes.mutable_data();
    double* lon = longitudes.mutable_data();
    kestrin::Error* errors = as_errors(codes);
    const kestrin::CellPoint where = centre ? kestrin::CellPoint::centre : kestrin::CellPoint::corner;
    // Each slice's rows allocated here, before the threads start (an
    // allocation that fails on a worker thread could not be reported);
    // long texts (they are errors) take fewer rows at a time.
    const std::size_t rows_at_once = std::max<std::size_t>(1, std::min(block, (block * 32) / stride));
    const std::size_t slices = thread_count(n, threads);
    std::vector<char> buffers(slices * rows_at_once * stride);
    {
        py::gil_scoped_release unlocked;
        for_slices(n, threads, [&](std::size_t slice, std::size_t begin, std::size_t end) {
            char* rows = buffers.data() + slice * rows_at_once * stride;
            for (std::size_t at = begin; at < end; at += rows_at_once) {
                const std::size_t m = std::min(rows_at_once, end - at);
                if (wide) {
                    narrow(static_cast<const std::uint32_t*>(data) + at * width, width, m, rows, stride);
                } else {
                    narrow(static_cast<const unsigned char*>(data) + at * width, width, m, rows, stride);
                }
                kestrin::mgrs_reverse_n(m, rows, stride, where, lat + at, lon + at, errors + at);
            }
        });
    }
    return py::make_tuple(latitudes, longitudes, codes);
}

// from_mgrs over an object array (a pandas column): each str or bytes
// copied into a row as narrow() does, anything else a text no reference
// is. A chunk's rows are filled with the GIL, then read without it; a text
// longer than a row is read on its own, in a row of its length.
py::tuple from_mgrs_objects(const py::array& refs, bool centre, int threads) {
    if (refs.dtype().kind() != 'O' || !(refs.flags() & py::array::c_style))
        throw py::type_error("references: a contiguous numpy array of objects");
    const std::size_t n = size_of(refs);
    Doubles latitudes(static_cast<py::ssize_t>(n));
    Doubles longitudes(static_cast<py::ssize_t>(n));
    py::array_t<std::uint8_t> codes(static_cast<py::ssize_t>(n));
    double* lat = latitudes.mutable_data();
    double* lon = longitudes.mutable_data();
    kestrin::Error* errors = as_errors(codes);
    const auto* objects = static_cast<PyObject* const*>(refs.data());
    const kestrin::CellPoint where = centre ? kestrin::CellPoint::centre : kestrin::CellPoint::corner;
    constexpr std::size_t stride = 32;
    constexpr std::size_t chunk = std::size_t{1} << 16;
    std::vector<char> rows(std::min(n, chunk) * stride);
    std::vector<std::string> long_texts;
    std::vector<std::size_t> long_rows;
    const auto copy = [](const char* text, std::size_t size, char* row) {
        for (std::size_t k = 0; k < size; ++k) {
            const auto c = static_cast<unsigned char>(text[k]);
            row[k] = c == 0 || c > 0x7e ? foreign : static_cast<char>(c);
        }
    };
    for (std::size_t first = 0; first < n; first += chunk) {
        const std::size_t count = std::min(chunk, n - first);
        long_texts.clear();
        long_rows.clear();
        for (std::size_t i = 0; i < count; ++i) {
            PyObject* o = objects[first + i];
            char* row = rows.data() + i * stride;
            const char* text = &foreign;
            Py_ssize_t size = 1;
            if (PyUnicode_Check(o)) {
                text = PyUnicode_AsUTF8AndSize(o, &size);
                if (text == nullptr) {
                    PyErr_Clear();  // a lone surrogate: no reference
                    text = &foreign;
                    size = 1;
                }
            } else if (PyBytes_Check(o)) {
                text = PyBytes_AS_STRING(o);
                size = PyBytes_GET_SIZE(o);
            }
            const auto length = static_cast<std::size_t>(size);
            if (length > stride) {
                long_rows.push_back(i);
                long_texts.emplace_back(length, '\0');
                copy(text, length, long_texts.back().data());
                row[0] = '\0';
                continue;
            }
            copy(text, length, row);
            if (length < stride) row[length] = '\0';
        }
        py::gil_scoped_release unlocked;
        for_slices(count, threads, [&](std::size_t /*slice*/, std::size_t begin, std::size_t end) {
            kestrin::mgrs_reverse_n(end - begin, rows.data() + begin * stride, stride, where, lat + first + begin,
                                    lon + first + begin, errors + first + begin);
        });
        for (std::size_t k = 0; k < long_rows.size(); ++k) {
            const std::size_t at = first + long_rows[k];
            kestrin::mgrs_reverse_n(1, long_texts[k].data(), long_texts[k].size(), where, lat + at, lon + at,
                                    errors + at);
        }
    }
    return py::make_tuple(latitudes, longitudes, codes);
}

py::tuple distortion(const Doubles& latitude, const Doubles& longitude, int zone, int threads) {
    const std::size_t n = size_of(latitude);
    check_same_size({n, size_of(longitude)});
    Doubles scales(static_cast<py::ssize_t>(n));
    Doubles mm_per_km(static_cast<py::ssize_t>(n));
    Doubles convergences(static_cast<py::ssize_t>(n));
    py::array_t<std::uint8_t> codes(static_cast<py::ssize_t>(n));
    const double* lat = latitude.data();
    const double* lon = longitude.data();
    double* k = scales.mutable_data();
    double* d = mm_per_km.mutable_data();
    double* c = convergences.mutable_data();
    kestrin::Error* errors = as_errors(codes);
    {
        py::gil_scoped_release unlocked;
        for_slices(n, threads, [&](std::size_t /*slice*/, std::size_t begin, std::size_t end) {
            kestrin::distortion_n(end - begin, lat + begin, lon + begin, kestrin::Zone{zone}, k + begin, d + begin,
                                  c + begin, errors + begin);
        });
    }
    return py::make_tuple(scales, mm_per_km, convergences, codes);
}

// Lines are str (read as UTF-8) or bytes (as they are), as a file's lines
// reach kestrin-conv. Returns latitudes, longitudes, {index: reason} for
// the lines refused, and every line's reason code (the catalogue's; 0 for
// a point and for a line that holds none).
py::tuple parse(const py::sequence& lines) {
    const std::size_t n = py::len(lines);
    std::vector<std::string_view> texts(n);
    std::vector<py::object> kept(n);  // keeps each text's buffer alive without the GIL
    for (std::size_t i = 0; i < n; ++i) {
        kept[i] = lines[i];
        PyObject* o = kept[i].ptr();
        if (PyUnicode_Check(o)) {
            Py_ssize_t size = 0;
            const char* utf8 = PyUnicode_AsUTF8AndSize(o, &size);
            if (utf8 == nullptr) throw py::error_already_set();
            texts[i] = {utf8, static_cast<std::size_t>(size)};
        } else if (PyBytes_Check(o)) {
            texts[i] = {PyBytes_AS_STRING(o), static_cast<std::size_t>(PyBytes_GET_SIZE(o))};
        } else {
            throw py::type_error("lines: str or bytes");
        }
    }
    Doubles latitudes(static_cast<py::ssize_t>(n));
    Doubles longitudes(static_cast<py::ssize_t>(n));
    py::array_t<std::uint8_t> codes(static_cast<py::ssize_t>(n));
    double* lat = latitudes.mutable_data();
    double* lon = longitudes.mutable_data();
    std::uint8_t* code = codes.mutable_data();
    {
        // One parser for the whole sequence: a CSV header line speaks for
        // the rows after it, as in a file.
        py::gil_scoped_release unlocked;
        LineParser parser;
        for (std::size_t i = 0; i < n; ++i) {
            std::string_view line = texts[i];
            // A line end is not part of the line (a CR before it neither).
            if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            const ParsedLine p = parser.parse(line);
            lat[i] = p.latitude;
            lon[i] = p.longitude;
            code[i] = static_cast<std::uint8_t>(p.reason);
        }
    }
    py::dict failures;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string_view text = kestrin::reason_text(static_cast<kestrin::Reason>(code[i]));
        if (!text.empty()) failures[py::int_(i)] = py::str(text.data(), text.size());
    }
    return py::make_tuple(latitudes, longitudes, failures, codes);
}

std::string reason_of(int code, int conversion, double latitude, double longitude, int zone, bool north,
                      const std::string& band, double easting, double northing) {
    if (code < 0 || code > std::numeric_limits<std::uint8_t>::max() || conversion < 0 || conversion > 3)
        throw py::value_error("no such error code or conversion");
    const kestrin::GridPoint point{zone, north, band.size() == 1 ? band[0] : '\0', easting, northing};
    return std::string(reason(static_cast<kestrin::Error>(code), static_cast<Conversion>(conversion),
                              kestrin::LatLon{latitude, longitude}, point));
}

int reason_code_of(int code, int conversion, double latitude, double longitude, int zone, bool north,
                   const std::string& band, double easting, double northing) {
    if (code < 0 || code > std::numeric_limits<std::uint8_t>::max() || conversion < 0 || conversion > 3)
        throw py::value_error("no such error code or conversion");
    const kestrin::GridPoint point{zone, north, band.size() == 1 ? band[0] : '\0', easting, northing};
    return static_cast<int>(kestrin::conversion_reason(static_cast<kestrin::Error>(code),
                                                       static_cast<Conversion>(conversion),
                                                       kestrin::LatLon{latitude, longitude}, point));
}

std::string name_of(int code) {
    if (code < 0 || code > std::numeric_limits<std::uint8_t>::max()) throw py::value_error("no such error code");
    return std::string(kestrin::error_name(static_cast<kestrin::Error>(code)));
}

}  // namespace
}  // namespace kestrin_python

PYBIND11_MODULE(_kestrin, m) {
    using namespace kestrin_python;
    m.doc() = "The compiled part of kestrin: flat arrays in, flat arrays and error codes out.";
    m.def("to_utm", &to_utm, py::arg("latitude"), py::arg("longitude"), py::arg("zone"), py::arg("threads"),
          py::arg("categories") = false);
    m.def("to_mgrs_objects", &to_mgrs_objects, py::arg("latitude"), py::arg("longitude"), py::arg("precision"),
          py::arg("zone"), py::arg("threads"), py::arg("missing"));
    m.def("mgrs_outlines", &mgrs_outlines, py::arg("references"), py::arg("missing"));
    m.attr("band_letters") = py::str(band_letters.data(), band_letters.size());
    m.def("from_utm", &from_utm, py::arg("zone"), py::arg("north"), py::arg("band"), py::arg("easting"),
          py::arg("northing"), py::arg("threads"));
    m.def("to_mgrs", &to_mgrs, py::arg("latitude"), py::arg("longitude"), py::arg("precision"), py::arg("zone"),
          py::arg("threads"));
    m.def("from_mgrs", &from_mgrs, py::arg("references"), py::arg("centre"), py::arg("threads"));
    m.def("from_mgrs_objects", &from_mgrs_objects, py::arg("references"), py::arg("centre"), py::arg("threads"));
    m.def("distortion", &distortion, py::arg("latitude"), py::arg("longitude"), py::arg("zone"), py::arg("threads"));
    m.def("parse", &parse, py::arg("lines"));
    m.def("reason", &reason_of, py::arg("code"), py::arg("conversion"), py::arg("latitude") = 0.0,
          py::arg("longitude") = 0.0, py::arg("zone") = 0, py::arg("north") = true, py::arg("band") = "",
          py::arg("easting") = 0.0, py::arg("northing") = 0.0);
    m.def("reason_code", &reason_code_of, py::arg("code"), py::arg("conversion"), py::arg("latitude") = 0.0,
          py::arg("longitude") = 0.0, py::arg("zone") = 0, py::arg("north") = true, py::arg("band") = "",
          py::arg("easting") = 0.0, py::arg("northing") = 0.0);
    m.def("error_name", &name_of, py::arg("code"));
    m.attr("version") = KESTRIN_VERSION;
    m.attr("zone_standard") = kestrin::zone_standard;
    m.attr("zone_ups") = kestrin::zone_ups;
    m.attr("max_precision") = kestrin::mgrs_max_precision;
    m.attr("grid_zone_only") = kestrin::mgrs_grid_zone_only;
    // The codes the error arrays hold, by name, and the conversions reason() knows.
    py::dict codes;
    for (int code = 0; code <= std::numeric_limits<std::uint8_t>::max(); ++code) {
        const std::string_view name = kestrin::error_name(static_cast<kestrin::Error>(code));
        if (name == "unknown") break;
        codes[py::str(name.data(), name.size())] = code;
    }
    m.attr("errors") = codes;
    // The catalogue of reasons: each code's stable name and French text, in code order.
    py::list reason_names;
    py::list reason_texts;
    for (int code = 0; code < static_cast<int>(kestrin::Reason::count); ++code) {
        const std::string_view name = kestrin::reason_name(static_cast<kestrin::Reason>(code));
        const std::string_view text = kestrin::reason_text(static_cast<kestrin::Reason>(code));
        reason_names.append(py::str(name.data(), name.size()));
        reason_texts.append(py::str(text.data(), text.size()));
    }
    m.attr("reason_names") = reason_names;
    m.attr("reason_texts") = reason_texts;
    m.attr("conversion_to_grid") = static_cast<int>(Conversion::to_grid);
    m.attr("conversion_to_mgrs") = static_cast<int>(Conversion::to_mgrs);
    m.attr("conversion_from_grid") = static_cast<int>(Conversion::from_grid);
    m.attr("conversion_from_mgrs") = static_cast<int>(Conversion::from_mgrs);
}
