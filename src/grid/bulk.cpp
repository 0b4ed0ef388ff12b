// The array forms: each a loop over the single-point function, writing
// its columns in place. Nothing is allocated and nothing is shared between
// points, so a caller may split an array across threads. Each loop is
// written once over a column type: plain pointers for the contiguous forms
// (the code they always had), byte-strided columns for the others.
#include "kestrin/bulk.hpp"

#include "grid/utmups.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <type_traits>

namespace kestrin {

namespace {

// Written for a point that has no result. NaN compares unequal to everything and carries through
// later arithmetic, so a failed row cannot pass for a real coordinate such as 0.
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

// A contiguous column, or none (null).
template <typename T>
struct Dense {
    // Null means the caller left the column out. Only put() allows for that: reading through
    // operator[] needs a column that is there.
    T* data;
    std::remove_const_t<T> operator[](std::size_t i) const { return data[i]; }
    bool present() const { return data != nullptr; }
    // Drops the value when the column is absent, so the loops below can put to every output
    // without testing each one.
    void put(std::size_t i, std::remove_const_t<T> value) const {
        if (data != nullptr) data[i] = value;
    }
};

// A strided column: copied bytewise, as its elements need not be aligned.
template <typename T>
struct Spaced {
    // Its stride counts bytes from one element to the next, not elements, so columns can lie
    // interleaved in an array of records.
    Strided<T> column;
    using Byte = std::conditional_t<std::is_const_v<T>, const unsigned char, unsigned char>;
    // The address is worked out in bytes: with a stride of 24, element 2 starts 48 bytes past the
    // column's data. Byte is const for a const T, so an input column cannot be written through it.
    Byte* at(std::size_t i) const {
        return reinterpret_cast<Byte*>(column.data) + static_cast<std::ptrdiff_t>(i) * column.stride;
    }
    // Goes through a local copy because dereferencing a misaligned T pointer would be undefined
    // behaviour. Like Dense, it does not test for a null column.
    std::remove_const_t<T> operator[](std::size_t i) const {
        std::remove_const_t<T> value;
        std::memcpy(&value, at(i), sizeof value);
        return value;
    }
    bool present() const { return column.data != nullptr; }
    void put(std::size_t i, std::remove_const_t<T> value) const {
        if (column.data != nullptr) std::memcpy(at(i), &value, sizeof value);
    }
};

// The outputs of forward_n, bundled so that one choice of Column (Dense or Spaced) applies to them
// all while each keeps its own element type. Each may be absent independently of the others.
template <template <typename> class Column>
struct ForwardColumns {
    Column<std::int32_t> zone;
    Column<std::uint8_t> north;
    Column<char> band;
    Column<double> easting;
    Column<double> northing;
    Column<double> convergence;
    Column<double> scale;
};

// Runs utmups_forward on each row and spreads the result over the columns. A failing row gets its
// error code and filler values, and the loop goes on: one bad point does not stop the rest.
template <template <typename> class Column>
void forward_n(std::size_t count, Column<const double> latitude, Column<const double> longitude, Zone zone,
               const ForwardColumns<Column>& out, Column<Error> errors) {
    // Settled once, since the columns present do not change from row to row. Extras asks for the
    // pair together: if only scale is wanted, both are requested and put() drops the convergence.
    const Extras extras =
        out.convergence.present() || out.scale.present() ? Extras::convergence_and_scale : Extras::none;
    for (std::size_t i = 0; i < count; ++i) {
        Projected p{};
        const Error e = utmups_forward(latitude[i], longitude[i], zone, p, extras);
        // Put before the branch so that successful rows also get a code, Error::none, rather than
        // whatever the caller's array held.
        errors.put(i, e);
        if (e != Error::none) {
            // Every column is overwritten on failure, so no stale caller data stays in the row.
            // Without an errors column, zone -1 and the NaNs are what mark the failure.
            out.zone.put(i, std::int32_t{-1});
            out.north.put(i, std::uint8_t{0});
            out.band.put(i, '\0');
            out.easting.put(i, not_a_number);
            out.northing.put(i, not_a_number);
            out.convergence.put(i, not_a_number);
            out.scale.put(i, not_a_number);
            continue;
        }
        out.zone.put(i, static_cast<std::int32_t>(p.point.zone));
        out.north.put(i, static_cast<std::uint8_t>(p.point.north ? 1 : 0));
        out.band.put(i, p.point.band);
        out.easting.put(i, p.point.easting);
        out.northing.put(i, p.point.northing);
        // When extras were not requested, both of these columns are absent, so these two puts
        // write nothing.
        out.convergence.put(i, p.convergence);
        out.scale.put(i, p.scale);
    }
}

// NOLINTBEGIN(bugprone-easily-swappable-parameters): the columns of reverse_n, in its order
template <template <typename> class Column>
void reverse_n(std::size_t count, Column<const std::int32_t> zone, Column<const std::uint8_t> north,
               Column<const char> band, Column<const double> easting, Column<const double> northing,
               Column<double> latitude, Column<double> longitude, Column<Error> errors) {
    // NOLINTEND(bugprone-easily-swappable-parameters)
    for (std::size_t i = 0; i < count; ++i) {
        // Any non-zero north counts as true. Band is the one optional input, with NUL in its place
        // when absent; the other four are read untested. The whole row is read before anything is
        // written, so an output column laid exactly over an input one does not disturb its own
        // row.
        const GridPoint point{zone[i], north[i] != 0, band.present() ? band[i] : '\0', easting[i], northing[i]};
        Geographic g{};
        const Error e = utmups_reverse(point, g);
        errors.put(i, e);
        // Chosen by the error code, not by the contents of g, so a failed row gives NaN whatever
        // the call left there.
        latitude.put(i, e == Error::none ? g.position.latitude : not_a_number);
        longitude.put(i, e == Error::none ? g.position.longitude : not_a_number);
    }
}

// Formats each point into its own fixed-width row of stride bytes, padded with NULs. With nowhere
// to put text it still runs the conversion, to fill the error column.
template <template <typename> class Column>
void to_mgrs_texts(std::size_t count, Column<const double> latitude, Column<const double> longitude, Zone zone,
                   Precision precision, char* texts, std::size_t stride, Column<Error> errors) {
    for (std::size_t i = 0; i < count; ++i) {
        Mgrs ref{};
        // The zero stride has to be caught here: further down, stride - 1 would wrap round to the
        // largest size_t and be passed as the room available.
        if (texts == nullptr || stride == 0) {
            errors.put(i, to_mgrs(latitude[i], longitude[i], zone, precision, ref));
            continue;
        }
        // The text and at least one NUL: a row too short for them holds
        // none of the text (Error::precision).
        char* row = texts + i * stride;
        // Starts at 0 so that, if the call leaves it alone, the fill below clears the whole row.
        std::size_t length = 0;
        // One byte is held back for the NUL: a stride of 16 offers 15 characters.
        const Error e = to_mgrs(latitude[i], longitude[i], zone, precision, ref, row, stride - 1, length);
        // Clears to the end of the row, not just one terminator, so nothing from an earlier use of
        // the buffer remains: 13 characters in a stride of 16 are followed by 3 NULs. It relies on
        // length being at most stride - 1.
        std::fill(row + length, row + stride, '\0');
        errors.put(i, e);
    }
}

// mgrs_reverse's steps in two passes over a batch of rows: the texts and
// their cells (branches on letters and digits), then the projections (long
// floating-point chains), which overlap better side by side than
// interleaved with the reading: a sixth less time on random references.
// NOLINTBEGIN(bugprone-easily-swappable-parameters): latitude, then longitude
template <template <typename> class Column>
void from_mgrs_texts(std::size_t count, const char* texts, std::size_t stride, CellPoint where, Column<double> latitude,
                     Column<double> longitude, Column<Error> errors) {
    // NOLINTEND(bugprone-easily-swappable-parameters)
    constexpr std::size_t batch = 256;
    // Scratch on the stack, reused by each batch. A row that failed may leave an old point here,
    // so an entry counts only when its code in codes is Error::none.
    std::array<GridPoint, batch> points{};
    std::array<Error, batch> codes{};
    // Steps by whole batches, the last one cut short: a count of 600 gives 256, 256 and 88 rows.
    // The scratch arrays are indexed by i, the caller's rows by at + i.
    for (std::size_t at = 0; at < count; at += batch) {
        const std::size_t m = std::min(batch, count - at);
        for (std::size_t i = 0; i < m; ++i) {
            const char* row = texts + (at + i) * stride;
            // The search stops at the row's end, so a text that fills all its stride bytes needs
            // no NUL and is taken at full length.
            const void* nul = std::memchr(row, '\0', stride);
            const std::size_t length =
                nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - row) : stride;
            Mgrs ref{};
            Error e = parse_mgrs(std::string_view(row, length), ref);
            // Runs only on a parsed reference, so e keeps the first failure of the two steps.
            if (e == Error::none) e = mgrs_grid_point(ref, where, points[i]);
            codes[i] = e;
        }
        for (std::size_t i = 0; i < m; ++i) {
            Error e = codes[i];
            LatLon p{};
            if (e == Error::none) {
                p = grid::grid_to_geographic(points[i], Extras::none).position;
                // The projection returns a position and no error code, so a result that is not
                // finite is turned into an error here, before the columns are written.
                if (!std::isfinite(p.latitude) || !std::isfinite(p.longitude)) e = Error::not_finite;
            }
            errors.put(at + i, e);
            latitude.put(at + i, e == Error::none ? p.latitude : not_a_number);
            longitude.put(at + i, e == Error::none ? p.longitude : not_a_number);
        }
    }
}

// NOLINTBEGIN(bugprone-easily-swappable-parameters): the columns of distortion_n, in its order
template <template <typename> class Column>
void distortions(std::size_t count, Column<const double> latitude, Column<const double> longitude, Zone zone,
                 Column<double> scale, Column<double> mm_per_km, Column<double> convergence, Column<Error> errors) {
    // NOLINTEND(bugprone-easily-swappable-parameters)
    for (std::size_t i = 0; i < count; ++i) {
        // Made afresh for each point, so nothing carries over from the row before.
        Distortion d{};
        const Error e = distortion(latitude[i], longitude[i], zone, d);
        errors.put(i, e);
        scale.put(i, e == Error::none ? d.scale : not_a_number);
        mm_per_km.put(i, e == Error::none ? d.mm_per_km : not_a_number);
        convergence.put(i, e == Error::none ? d.convergence : not_a_number);
    }
}

// Lets T be deduced from the pointer: a const double* gives Dense<const double>, the read-only
// form the loops take as input.
template <typename T>
Dense<T> dense(T* data) {
    return {data};
}

template <typename T>
Spaced<T> spaced(Strided<T> column) {
    return {column};
}

}  // namespace

// Latitude and longitude must hold count elements; errors and any column of out may be null.
void utmups_forward_n(std::size_t count, const double* latitude, const double* longitude, Zone zone,
                      const GridColumns& out, Error* errors) noexcept {
    const ForwardColumns<Dense> columns{dense(out.zone),    dense(out.north),    dense(out.band),
                                        dense(out.easting), dense(out.northing), dense(out.convergence),
                                        dense(out.scale)};
    forward_n<Dense>(count, dense(latitude), dense(longitude), zone, columns, dense(errors));
}

// For records of two doubles, latitude then longitude, both columns have a stride of 16 and
// longitude's data starts 8 bytes after latitude's.
void utmups_forward_n(std::size_t count, Strided<const double> latitude, Strided<const double> longitude, Zone zone,
                      const StridedGridColumns& out, Strided<Error> errors) noexcept {
    const ForwardColumns<Spaced> columns{spaced(out.zone),    spaced(out.north),    spaced(out.band),
                                         spaced(out.easting), spaced(out.northing), spaced(out.convergence),
                                         spaced(out.scale)};
    forward_n<Spaced>(count, spaced(latitude), spaced(longitude), zone, columns, spaced(errors));
}

// Of the inputs only band may be null; latitude, longitude and errors are each optional outputs.
void utmups_reverse_n(std::size_t count, const std::int32_t* zone, const std::uint8_t* north, const char* band,
                      const double* easting, const double* northing, double* latitude, double* longitude,
                      Error* errors) noexcept {
    reverse_n<Dense>(count, dense(zone), dense(north), dense(band), dense(easting), dense(northing), dense(latitude),
                     dense(longitude), dense(errors));
}

void utmups_reverse_n(std::size_t count, Strided<const std::int32_t> zone, Strided<const std::uint8_t> north,
                      Strided<const char> band, Strided<const double> easting, Strided<const double> northing,
                      Strided<double> latitude, Strided<double> longitude, Strided<Error> errors) noexcept {
    reverse_n<Spaced>(count, spaced(zone), spaced(north), spaced(band), spaced(easting), spaced(northing),
                      spaced(latitude), spaced(longitude), spaced(errors));
}

// Unless texts is null, it must have room for count * stride bytes, as each row is written to its
// full width.
void to_mgrs_n(std::size_t count, const double* latitude, const double* longitude, Zone zone, Precision precision,
               char* texts, std::size_t stride, Error* errors) noexcept {
    to_mgrs_texts<Dense>(count, dense(latitude), dense(longitude), zone, precision, texts, stride, dense(errors));
}

// Only the coordinates and errors are strided columns here; the texts are already rows a byte
// stride apart, as in the contiguous form.
void to_mgrs_n(std::size_t count, Strided<const double> latitude, Strided<const double> longitude, Zone zone,
               Precision precision, char* texts, std::size_t stride, Strided<Error> errors) noexcept {
    to_mgrs_texts<Spaced>(count, spaced(latitude), spaced(longitude), zone, precision, texts, stride, spaced(errors));
}

// Reads at most stride bytes of each row, starting at texts + i * stride.
void mgrs_reverse_n(std::size_t count, const char* texts, std::size_t stride, CellPoint where, double* latitude,
                    double* longitude, Error* errors) noexcept {
    from_mgrs_texts<Dense>(count, texts, stride, where, dense(latitude), dense(longitude), dense(errors));
}

void mgrs_reverse_n(std::size_t count, const char* texts, std::size_t stride, CellPoint where, Strided<double> latitude,
                    Strided<double> longitude, Strided<Error> errors) noexcept {
    from_mgrs_texts<Spaced>(count, texts, stride, where, spaced(latitude), spaced(longitude), spaced(errors));
}

// Each of the three results may be null on its own; the distortion is computed in full either way.
void distortion_n(std::size_t count, const double* latitude, const double* longitude, Zone zone, double* scale,
                  double* mm_per_km, double* convergence, Error* errors) noexcept {
    distortions<Dense>(count, dense(latitude), dense(longitude), zone, dense(scale), dense(mm_per_km),
                       dense(convergence), dense(errors));
}

void distortion_n(std::size_t count, Strided<const double> latitude, Strided<const double> longitude, Zone zone,
                  Strided<double> scale, Strided<double> mm_per_km, Strided<double> convergence,
                  Strided<Error> errors) noexcept {
    distortions<Spaced>(count, spaced(latitude), spaced(longitude), zone, spaced(scale), spaced(mm_per_km),
                        spaced(convergence), spaced(errors));
}

}  // namespace kestrin
