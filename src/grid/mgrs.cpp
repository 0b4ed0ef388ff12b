// Standard MGRS over the grid positions of utmups.cpp: the squares, their
// letters, the cells and the text. Pure and allocation-free.
#include "kestrin/mgrs.hpp"

#include "grid/utm_zone.hpp"
#include "grid/utmups.hpp"
#include "kestrin/digits.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kestrin {

namespace {

using grid::ups_zone;
using grid::utm_zone_count;

// ---- the grid -----------------------------------------------------------

constexpr double square_metres = 100000.0;
/// Positions are cut to cells in whole metres, the finest cell: a 100 km
/// square holds 10^5 of them, and every precision's cell a power of ten.
constexpr std::int64_t square_whole_metres = 100000;
constexpr std::array<std::int64_t, 6> powers_of_ten = {1, 10, 100, 1000, 10000, 100000};
constexpr std::array<double, 6> cell_metres = {100000.0, 10000.0, 1000.0, 100.0, 10.0, 1.0};

/// UTM: squares by 100 km index. Columns 1..8 (easting 100..900 km); the
/// southern false northing is 100 squares, so a northing may stray into
/// the other hemisphere's range and be folded back.
constexpr int utm_first_column = 1;
constexpr int utm_end_column = 9;
constexpr int utm_north_first_row = -90;
constexpr int utm_north_end_row = 95;
constexpr int utm_south_first_row = 10;
constexpr int utm_south_end_row = 195;
constexpr int utm_south_false_northing_rows = 100;

/// UPS: the same range of squares for easting and northing, centred on the
/// pole at square 20 (2000 km): 13..26 north, 8..31 south.
constexpr int ups_pole = 20;
constexpr int ups_north_first = 13;
constexpr int ups_north_end = 27;
constexpr int ups_south_first = 8;
constexpr int ups_south_end = 32;

// ---- the letters --------------------------------------------------------

constexpr std::string_view utm_bands = grid::utm_band_letters;
constexpr int equator_band = 10;  // N; the bands below it are southern
/// Column letters in three sets of eight, repeating every three zones.
constexpr std::array<std::string_view, 3> utm_columns = {"ABCDEFGH", "JKLMNPQR", "STUVWXYZ"};
/// Row letters A..V repeat every 2000 km; even zones start five letters
/// later, with F at the equator.
constexpr std::string_view utm_rows = "ABCDEFGHJKLMNPQRSTUV";
constexpr int row_cycle = 20;
constexpr int even_zone_row_shift = 5;

/// Within this of the equator (2^-46 degree) the latitude cannot decide
/// between M and N; the hemisphere of the grid position does.
constexpr double equator_tolerance = 0x1p-46;

/// The caps lettered without D, E, I, M, N, O, V, W in columns; A, B
/// south and Y, Z north, west and east of the pole's meridian 0-180.
struct UpsBand {
    char band;
    bool north;
    bool east;
    std::string_view columns;
};
constexpr std::array<UpsBand, 4> ups_bands = {{
    {'A', false, false, "JKLPQRSTUXYZ"},
    {'B', false, true, "ABCFGHJKLPQR"},
    {'Y', true, false, "RSTUXYZ"},
    {'Z', true, true, "ABCFGHJ"},
}};
constexpr std::string_view ups_south_rows = "ABCDEFGHJKLMNPQRSTUVWXYZ";
constexpr std::string_view ups_north_rows = "ABCDEFGHJKLMNP";

/// The index of every byte in a set of letters, -1 for the bytes not in
/// it: a lookup instead of a search, as references are read by the million.
using LetterIndex = std::array<std::int8_t, 256>;
constexpr LetterIndex index_table(std::string_view set) {
    LetterIndex table{};
    for (auto& entry : table) entry = -1;
    for (std::size_t i = 0; i < set.size(); ++i)
        table[static_cast<unsigned char>(set[i])] = static_cast<std::int8_t>(i);
    return table;
}

/// Index of `letter` in `table`'s set, or -1.
int index_in(const LetterIndex& table, char letter) { return table[static_cast<unsigned char>(letter)]; }

constexpr LetterIndex utm_band_index = index_table(utm_bands);
constexpr std::array<LetterIndex, 3> utm_column_index = {index_table(utm_columns[0]), index_table(utm_columns[1]),
                                                         index_table(utm_columns[2])};
constexpr LetterIndex utm_row_index = index_table(utm_rows);
constexpr std::array<LetterIndex, 4> ups_column_index = {
    index_table(ups_bands[0].columns), index_table(ups_bands[1].columns), index_table(ups_bands[2].columns),
    index_table(ups_bands[3].columns)};
constexpr LetterIndex ups_south_row_index = index_table(ups_south_rows);
constexpr LetterIndex ups_north_row_index = index_table(ups_north_rows);

/// The UPS band of a letter, 0..3 in ups_bands, or -1.
int ups_band_of(char letter) {
    for (std::size_t i = 0; i < ups_bands.size(); ++i) {
        if (ups_bands[i].band == letter) return static_cast<int>(i);
    }
    return -1;
}

char letter_at(std::string_view set, std::int64_t index) { return set[static_cast<std::size_t>(index)]; }

// ---- which rows of squares a band holds ---------------------------------

/// The 100 km rows (northing / 100 km, signed, without false northing) that
/// the squares of a band may take. A band's edge parallels bow away from
/// the equator towards the zone's edges, so columns farther from the
/// central meridian start and end their run of rows one row later (north)
/// or earlier (south) in the bands where an edge parallel crosses a 100 km
/// line within the zone (E, D, C and V, W, X); `first_shift` and
/// `last_shift` name the distance from the central meridian (in columns: 0
/// for the two beside it, 3 for the outermost) from which that happens, 4
/// for never. C and X run on into the caps, to the ends of the MGRS range.
struct BandRows {
    int first;
    int last;
    int first_shift;
    int last_shift;
};
constexpr int never = 4;
constexpr std::array<BandRows, 20> band_rows = {{
    {-90, -80, never, 3},      // C  80S..72S
    {-80, -71, 2, 2},          // D
    {-71, -63, 1, never},      // E
    {-63, -54, never, never},  // F
    {-54, -45, never, never},  // G
    {-45, -36, never, never},  // H
    {-36, -27, never, never},  // J
    {-27, -18, never, never},  // K
    {-18, -9, never, never},   // L
    {-9, -1, never, never},    // M  8S..0
    {0, 8, never, never},      // N  0..8N
    {8, 17, never, never},     // P
    {17, 26, never, never},    // Q
    {26, 35, never, never},    // R
    {35, 44, never, never},    // S
    {44, 53, never, never},    // T
    {53, 62, never, never},    // U
    {62, 70, never, 1},        // V
    {70, 79, 2, 2},            // W
    {79, 94, 3, never},        // X  72N..84N
}};

/// Whether the square of signed row `row` and column index 0..7 lies in
/// band 0..19.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): band, column, row, as the table reads
bool band_holds(int band, int column, int row) {
    const BandRows& rows = band_rows[static_cast<std::size_t>(band)];
    const int distance = column < 4 ? 3 - column : column - 4;
    const int shift = band >= equator_band ? 1 : -1;
    const int first = rows.first + (distance >= rows.first_shift ? shift : 0);
    const int last = rows.last + (distance >= rows.last_shift ? shift : 0);
    return row >= first && row <= last;
}

/// The signed row of the square with periodic row 0..19 in band 0..19 and
/// column 0..7, or `none` when the band has no such square. A band spans
/// fewer than 20 rows, so at most one row of the cycle falls in it.
constexpr int none = -1000;
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): band, column, row, as the table reads
int row_in_band(int band, int column, int periodic) {
    const int first = band_rows[static_cast<std::size_t>(band)].first - 1;  // every column's run starts here or later
    int row = first + ((periodic - first) % row_cycle + row_cycle) % row_cycle;
    return band_holds(band, column, row) ? row : none;
}

// ---- forward ------------------------------------------------------------

/// Where a coordinate falls in a range [first, end) of 100 km squares,
/// its square being the coordinate divided by 100 km. A coordinate exactly
/// on the end belongs to the last square, as if a metre below. The
/// quotient never rounds up to the next square for a coordinate below it
/// (its rounding error is below the coordinate's own spacing), so the
/// square agrees with the truncated metres.
enum class Fit { inside, on_end, outside };

Fit fit(double metres, int first, int end) {
    // Compared in metres: first * 100 km <= metres exactly when the
    // quotient's floor is first or more, since the quotient never rounds
    // across a whole number.
    if (metres >= first * square_metres && metres < end * square_metres) return Fit::inside;
    return metres == end * square_metres ? Fit::on_end : Fit::outside;
}

/// A coordinate in whole metres, and its 100 km square.
struct Cut {
    std::int64_t metres;
    std::int64_t square;
};

/// `metres` truncated to the metre, or the last metre below square `end`
/// when the coordinate is on that end. The ranges keep it in [0, 2e7), so
/// truncation is the floor and converts exactly.
Cut cut(double metres, int end, bool on_end) {
    const std::int64_t whole = on_end ? end * square_whole_metres - 1 : static_cast<std::int64_t>(metres);
    return {whole, whole / square_whole_metres};
}

/// The metres within a square, 0..99999, in cells of `precision`; the
/// divisors spelled out, so that each is a multiplication.
std::int64_t in_cells(std::int64_t metres, int precision) {
    const std::int64_t m = metres;
    switch (precision) {
    case 0:
        return 0;
    case 1:
        return m / 10000;
    case 2:
        return m / 1000;
    case 3:
        return m / 100;
    case 4:
        return m / 10;
    default:
        return m;
    }
}

void put_digits(const Cut& east, const Cut& north, int precision, Mgrs& out) {
    out.precision = precision;
    out.east = in_cells(east.metres - east.square * square_whole_metres, precision);
    out.north = in_cells(north.metres - north.square * square_whole_metres, precision);
}

Error forward_utm(const GridPoint& point, double latitude, int precision, Mgrs& out) {
    const Fit east_fit = fit(point.easting, utm_first_column, utm_end_column);
    if (east_fit == Fit::outside) return Error::mgrs_range;

    bool north = point.north;
    double northing = point.northing;
    int end = north ? utm_north_end_row : utm_south_end_row;
    const Fit north_fit = fit(northing, north ? utm_north_first_row : utm_south_first_row, end);
    if (north_fit == Fit::outside) return Error::mgrs_range;
    bool on_end = north_fit == Fit::on_end;
    // A northing in the other hemisphere's range is folded into it, in
    // double as it would have been written there; the equator itself, at
    // 10000 km from the south, stays in the south, as a metre below.
    if (north && point.northing < 0.0) {
        north = false;
        northing += utm_south_false_northing;
    } else if (!north && point.northing >= utm_south_false_northing) {
        if (northing == utm_south_false_northing) {
            on_end = true;
            end = utm_south_false_northing_rows;
        } else {
            north = true;
            northing -= utm_south_false_northing;
            end -= utm_south_false_northing_rows;
        }
    }
    const Cut x = cut(point.easting, utm_end_column, east_fit == Fit::on_end);
    const Cut y = cut(northing, end, on_end);

    const int band = std::fabs(latitude) < equator_tolerance ? (north ? equator_band : equator_band - 1)
                                                             : grid::band_index(latitude);
    const int column = static_cast<int>(x.square) - utm_first_column;
    const int signed_row = static_cast<int>(y.square) - (north ? 0 : utm_south_false_northing_rows);
    if (!band_holds(band, column, signed_row)) return Error::band;

    const bool even = point.zone % 2 == 0;
    out.zone = point.zone;
    out.band = letter_at(utm_bands, band);
    out.column = letter_at(utm_columns[static_cast<std::size_t>((point.zone - 1) % 3)], column);
    out.row = letter_at(utm_rows, (y.square + (even ? even_zone_row_shift : 0)) % row_cycle);
    put_digits(x, y, precision, out);
    return Error::none;
}

Error forward_ups(const GridPoint& point, int precision, Mgrs& out) {
    const int first = point.north ? ups_north_first : ups_south_first;
    const int end = point.north ? ups_north_end : ups_south_end;
    const Fit east_fit = fit(point.easting, first, end);
    const Fit north_fit = fit(point.northing, first, end);
    if (east_fit == Fit::outside || north_fit == Fit::outside) return Error::mgrs_range;

    const Cut x = cut(point.easting, end, east_fit == Fit::on_end);
    const Cut y = cut(point.northing, end, north_fit == Fit::on_end);
    const bool east = x.square >= ups_pole;
    const UpsBand& band = ups_bands[(point.north ? 2U : 0U) + (east ? 1U : 0U)];
    out.zone = ups_zone;
    out.band = band.band;
    out.column = letter_at(band.columns, x.square - (east ? ups_pole : first));
    out.row = letter_at(point.north ? ups_north_rows : ups_south_rows, y.square - first);
    put_digits(x, y, precision, out);
    return Error::none;
}

// ---- text ---------------------------------------------------------------

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool is_letter(char c) { return upper(c) >= 'A' && upper(c) <= 'Z'; }

/// The letters of a reference against their sets.
Error check_letters(const Mgrs& ref) {
    if (ref.zone == ups_zone) {
        const int band = ups_band_of(ref.band);
        if (band < 0) return Error::mgrs_band;
        if (index_in(ups_column_index[static_cast<std::size_t>(band)], ref.column) < 0) return Error::mgrs_column;
        const LetterIndex& rows =
            ups_bands[static_cast<std::size_t>(band)].north ? ups_north_row_index : ups_south_row_index;
        return index_in(rows, ref.row) < 0 ? Error::mgrs_row : Error::none;
    }
    if (ref.zone < 1 || ref.zone > utm_zone_count) return Error::zone;
    if (index_in(utm_band_index, ref.band) < 0) return Error::mgrs_band;
    if (index_in(utm_column_index[static_cast<std::size_t>((ref.zone - 1) % 3)], ref.column) < 0)
        return Error::mgrs_column;
    return index_in(utm_row_index, ref.row) < 0 ? Error::mgrs_row : Error::none;
}

/// Writes `value` (0 .. 10^digits - 1, digits at most 5) in `digits`
/// digits, leading zeros included.
char* put_number(char* out, std::int64_t value, int digits) {
    kestrin::write_digits(out + digits, static_cast<std::uint32_t>(value), digits);
    return out + digits;
}

}  // namespace

Error mgrs_forward(const GridPoint& point, double latitude, int precision, Mgrs& out) {
    if (precision < 0 || precision > mgrs_max_precision) return Error::precision;
    if (!std::isfinite(point.easting) || !std::isfinite(point.northing) || std::isnan(latitude))
        return Error::not_finite;
    if (point.zone == ups_zone) return forward_ups(point, precision, out);
    if (point.zone < 1 || point.zone > utm_zone_count) return Error::zone;
    return forward_utm(point, latitude, precision, out);
}

std::size_t write_mgrs(const Mgrs& ref, bool spaced, char* out) {
    char* at = out;
    if (ref.zone != ups_zone) at = put_number(at, ref.zone, 2);
    *at++ = ref.band;
    if (spaced) *at++ = ' ';
    *at++ = ref.column;
    *at++ = ref.row;
    if (ref.precision > 0) {
        if (spaced) *at++ = ' ';
        at = put_number(at, ref.east, ref.precision);
        if (spaced) *at++ = ' ';
        at = put_number(at, ref.north, ref.precision);
    }
    return static_cast<std::size_t>(at - out);
}

Error parse_mgrs(std::string_view text, Mgrs& out) {
    std::size_t at = 0;
    std::size_t end = text.size();
    while (at < end && is_blank(text[at])) ++at;
    while (end > at && is_blank(text[end - 1])) --end;
    const auto skip_blanks = [&] {
        const std::size_t from = at;
        while (at < end && is_blank(text[at])) ++at;
        return at != from;
    };

    int zone = 0;
    const std::size_t zone_start = at;
    while (at < end && is_digit(text[at])) {
        if (at - zone_start == 2) return Error::mgrs_syntax;
        zone = 10 * zone + (text[at++] - '0');
    }
    const bool utm = at != zone_start;
    if (utm && (zone < 1 || zone > utm_zone_count)) return Error::zone;
    if (end - at < 3 || !is_letter(text[at])) return Error::mgrs_syntax;
    out.zone = utm ? zone : ups_zone;
    out.band = upper(text[at++]);
    skip_blanks();
    if (end - at < 2 || !is_letter(text[at]) || !is_letter(text[at + 1])) return Error::mgrs_syntax;
    out.column = upper(text[at]);
    out.row = upper(text[at + 1]);
    at += 2;
    skip_blanks();

    // The digits: one run split in half, or two runs of equal length
    // parted by blanks.
    const std::size_t first_start = at;
    while (at < end && is_digit(text[at])) ++at;
    const std::size_t first_length = at - first_start;
    std::size_t second_start = at;
    std::size_t second_length = 0;
    if (skip_blanks()) {
        second_start = at;
        while (at < end && is_digit(text[at])) ++at;
        second_length = at - second_start;
        if (second_length != first_length || first_length == 0) return Error::mgrs_syntax;
    } else {
        if (first_length % 2 != 0) return Error::mgrs_syntax;
        second_length = first_length / 2;
        second_start = first_start + second_length;
    }
    if (at != end || second_length > static_cast<std::size_t>(mgrs_max_precision)) return Error::mgrs_syntax;

    out.precision = static_cast<int>(second_length);
    out.east = 0;
    out.north = 0;
    for (std::size_t i = 0; i < second_length; ++i) {
        out.east = 10 * out.east + (text[first_start + i] - '0');
        out.north = 10 * out.north + (text[second_start + i] - '0');
    }
    return check_letters(out);
}

Error mgrs_cell(const Mgrs& ref, GridPoint& south_west, double& cell_size) {
    if (ref.precision < 0 || ref.precision > mgrs_max_precision) return Error::precision;
    const Error letters = check_letters(ref);
    if (letters != Error::none) return letters;
    const std::int64_t digits_end = powers_of_ten[static_cast<std::size_t>(ref.precision)];
    if (ref.east < 0 || ref.east >= digits_end || ref.north < 0 || ref.north >= digits_end) return Error::mgrs_digits;

    int column_square = 0;
    int row_square = 0;
    bool north = false;
    if (ref.zone == ups_zone) {
        const auto band = static_cast<std::size_t>(ups_band_of(ref.band));
        north = ups_bands[band].north;
        const int first = north ? ups_north_first : ups_south_first;
        column_square = index_in(ups_column_index[band], ref.column) + (ups_bands[band].east ? ups_pole : first);
        row_square = index_in(north ? ups_north_row_index : ups_south_row_index, ref.row) + first;
    } else {
        const int band = index_in(utm_band_index, ref.band);
        const int column = index_in(utm_column_index[static_cast<std::size_t>((ref.zone - 1) % 3)], ref.column);
        const bool even = ref.zone % 2 == 0;
        const int periodic =
            (index_in(utm_row_index, ref.row) + (even ? row_cycle - even_zone_row_shift : 0)) % row_cycle;
        const int row = row_in_band(band, column, periodic);
        if (row == none) return Error::mgrs_square;
        north = band >= equator_band;
        column_square = column + utm_first_column;
        row_square = row + (north ? 0 : utm_south_false_northing_rows);
    }
    // Whole metres, exact in double.
    const double cell = cell_metres[static_cast<std::size_t>(ref.precision)];
    south_west.zone = ref.zone;
    south_west.north = north;
    south_west.band = ref.band;
    south_west.easting = column_square * square_metres + static_cast<double>(ref.east) * cell;
    south_west.northing = row_square * square_metres + static_cast<double>(ref.north) * cell;
    cell_size = cell;
    return Error::none;
}

Error to_mgrs(double latitude, double longitude, int precision, Mgrs& out, int zone) {
    if (precision < 0 || precision > mgrs_max_precision) return Error::precision;
    Projected projected{};
    if (const Error e = utmups_forward(latitude, longitude, zone, projected); e != Error::none) return e;
    return mgrs_forward(projected.point, latitude, precision, out);
}

Error mgrs_reverse(const Mgrs& ref, CellPoint where, LatLon& out) {
    GridPoint point{};
    double size = 0.0;
    if (const Error e = mgrs_cell(ref, point, size); e != Error::none) return e;
    // Half a cell is a power of ten halved: exact, as is the sum.
    const double half = where == CellPoint::centre ? size / 2.0 : 0.0;
    point.easting += half;
    point.northing += half;
    const Geographic g = grid::grid_to_geographic(point, Extras::none);
    if (!std::isfinite(g.position.latitude) || !std::isfinite(g.position.longitude)) return Error::not_finite;
    out = g.position;
    return Error::none;
}

}  // namespace kestrin
