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
#include <limits>
#include <string_view>

namespace kestrin {

namespace {

using grid::ups_zone;
using grid::utm_zone_count;

// ---- the grid -----------------------------------------------------------

constexpr double square_metres = 100000.0;
/// Positions are cut to cells in whole metres, and below the metre in
/// micrometres, the finest cell: a 100 km square holds 10^5 metres, a metre
/// 10^6 micrometres, and every precision's cell is a power of ten of them.
constexpr std::int64_t square_whole_metres = 100000;
constexpr int metre_digits = mgrs_metre_precision;
constexpr int micrometre_digits = mgrs_max_precision - metre_digits;
constexpr std::array<std::int64_t, 12> powers_of_ten = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000, 10000000000, 100000000000};
constexpr std::int64_t micrometres_per_metre = powers_of_ten[micrometre_digits];
/// The side of a cell by precision 0..11; below 1 m the double nearest it.
constexpr std::array<double, 12> cell_metres = {100000.0, 10000.0, 1000.0, 100.0, 10.0, 1.0,
                                                1e-1,     1e-2,    1e-3,   1e-4,  1e-5, 1e-6};

/// floor(x * 10^digits), exactly, for x in [0, 2^25) and digits 0..6: x is
/// an integer over a power of two, and the product is taken in integers,
/// so no rounding can carry it up to the next integer (x * 1e6 in double
/// can: the double nearest 0.3 is below it, yet its product with 10 rounds
/// to 3).
std::int64_t scaled_floor(double x, int digits) {
    if (x == 0.0) return 0;
    int exponent = 0;
    const double mantissa = std::frexp(x, &exponent);  // x = mantissa 2^exponent, mantissa in [0.5, 1)
    // In [2^52, 2^53) by frexp's contract, so the conversion is exact.
    const auto m = static_cast<std::uint64_t>(std::ldexp(mantissa, 53));
    const int shift = 53 - exponent;  // x = m / 2^shift; x < 2^25 makes it 28 or more
    const auto scale = static_cast<std::uint64_t>(powers_of_ten[static_cast<std::size_t>(digits)]);
    // m 10^digits = high 2^32 + low, each part below 2^53.
    const std::uint64_t high = (m >> 32U) * scale;
    const std::uint64_t low = (m & 0xFFFFFFFFU) * scale;
    if (shift <= 32) return static_cast<std::int64_t>((high << static_cast<unsigned>(32 - shift)) + (low >> shift));
    if (shift - 32 >= 64) return 0;
    return static_cast<std::int64_t>((high + (low >> 32U)) >> static_cast<unsigned>(shift - 32));
}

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
/// For each band, the signed row of each periodic row 0..19 among the 20
/// rows from the band's first row less one (where every column's run
/// starts or later): a lookup for the two remainders that find it.
using BandCycle = std::array<std::int16_t, row_cycle>;
constexpr std::array<BandCycle, band_rows.size()> band_cycles = [] {
    std::array<BandCycle, band_rows.size()> cycles{};
    for (std::size_t band = 0; band < band_rows.size(); ++band) {
        const int first = band_rows[band].first - 1;
        for (int periodic = 0; periodic < row_cycle; ++periodic) {
            const int row = first + ((periodic - first) % row_cycle + row_cycle) % row_cycle;
            cycles[band][static_cast<std::size_t>(periodic)] = static_cast<std::int16_t>(row);
        }
    }
    return cycles;
}();

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): band, column, row, as the table reads
int row_in_band(int band, int column, int periodic) {
    const int row = band_cycles[static_cast<std::size_t>(band)][static_cast<std::size_t>(periodic)];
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

/// A coordinate in whole metres, its 100 km square, and what the metres
/// were cut from, for the digits below the metre.
struct Cut {
    std::int64_t metres;
    std::int64_t square;
    double value;
    bool on_end;
};

/// `metres` truncated to the metre, or the last metre below square `end`
/// when the coordinate is on that end. The ranges keep it in [0, 2e7), so
/// truncation is the floor and converts exactly.
Cut cut(double metres, int end, bool on_end) {
    const std::int64_t whole = on_end ? end * square_whole_metres - 1 : static_cast<std::int64_t>(metres);
    return {whole, whole / square_whole_metres, metres, on_end};
}

/// The micrometres of a cut coordinate within its metre, 0..999999: those
/// of the one exact floor the metres are the leading part of (floor(x 10^6)
/// / 10^6 is floor(x)); on the end of the range, the last micrometre
/// below it, as the metres are the last metre.
std::int64_t micrometres(const Cut& c) {
    if (c.on_end) return micrometres_per_metre - 1;
    return scaled_floor(c.value, micrometre_digits) - c.metres * micrometres_per_metre;
}

/// The metres within a square, 0..99999, in cells of `precision`; the
/// divisors spelled out, so that each is a multiplication.
std::int64_t in_cells(std::int64_t metres, int precision) {
    const std::int64_t m = metres;
    switch (precision) {
    case mgrs_grid_zone_only:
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

/// The cell within a square below the metre, precision 6..11: the metres
/// and the leading digits of the micrometres.
std::int64_t in_fine_cells(const Cut& c, int precision) {
    const int micro_digits = precision - metre_digits;
    const std::int64_t in_square = c.metres - c.square * square_whole_metres;
    return in_square * powers_of_ten[static_cast<std::size_t>(micro_digits)] +
           micrometres(c) / powers_of_ten[static_cast<std::size_t>(micrometre_digits - micro_digits)];
}

/// Kept out of line: the metre's path, the one taken by the million, stays
/// as short as it was.
[[gnu::noinline]] void put_fine_digits(const Cut& east, const Cut& north, int precision, Mgrs& out) {
    out.east = in_fine_cells(east, precision);
    out.north = in_fine_cells(north, precision);
}

void put_digits(const Cut& east, const Cut& north, int precision, Mgrs& out) {
    out.precision = precision;
    if (precision > metre_digits) {
        put_fine_digits(east, north, precision, out);
        return;
    }
    out.east = in_cells(east.metres - east.square * square_whole_metres, precision);
    out.north = in_cells(north.metres - north.square * square_whole_metres, precision);
    if (precision == mgrs_grid_zone_only) {
        out.column = 0;
        out.row = 0;
    }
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
    const bool zone_only = ref.precision == mgrs_grid_zone_only;
    if (ref.zone == ups_zone) {
        const int band = ups_band_of(ref.band);
        if (band < 0) return Error::mgrs_band;
        if (zone_only) return Error::none;
        if (index_in(ups_column_index[static_cast<std::size_t>(band)], ref.column) < 0) return Error::mgrs_column;
        const LetterIndex& rows =
            ups_bands[static_cast<std::size_t>(band)].north ? ups_north_row_index : ups_south_row_index;
        return index_in(rows, ref.row) < 0 ? Error::mgrs_row : Error::none;
    }
    if (ref.zone < 1 || ref.zone > utm_zone_count) return Error::zone;
    if (index_in(utm_band_index, ref.band) < 0) return Error::mgrs_band;
    if (zone_only) return Error::none;
    if (index_in(utm_column_index[static_cast<std::size_t>((ref.zone - 1) % 3)], ref.column) < 0)
        return Error::mgrs_column;
    return index_in(utm_row_index, ref.row) < 0 ? Error::mgrs_row : Error::none;
}

/// Writes `value` (0 .. 10^digits - 1, digits at most 11) in `digits`
/// digits, leading zeros included; in 32 bits, the cheaper, where it fits.
char* put_number(char* out, std::int64_t value, int digits) {
    if (digits <= 9) {
        kestrin::write_digits(out + digits, static_cast<std::uint32_t>(value), digits);
    } else {
        kestrin::write_digits(out + digits, static_cast<std::uint64_t>(value), digits);
    }
    return out + digits;
}

/// The digits 0..9 of `text`'s `count` bytes from `at` as one number, or
/// -1 if one is not a digit: no branch per byte.
std::int64_t digits_value(const char* at, int count) {
    std::int64_t value = 0;
    unsigned bad = 0;
    for (int i = 0; i < count; ++i) {
        const unsigned digit = static_cast<unsigned char>(at[i]) - unsigned{'0'};
        bad |= digit > 9 ? 1U : 0U;
        value = 10 * value + static_cast<std::int64_t>(digit);
    }
    return bad != 0 ? -1 : value;
}

bool is_upper_letter(char c) { return c >= 'A' && c <= 'Z'; }

/// The form that arrays of references hold by the million, the metre's
/// unspaced and upper-case ("32TLR3420077664", "ZAC0000000000", zone
/// and letters written as write_mgrs writes them), read as parse_mgrs reads
/// it; false, with `out` untouched, for any other text, which the general
/// reader then takes.
bool parse_metre_form(std::string_view text, Mgrs& out) {
    constexpr std::size_t letters_and_digits = 3 + 2 * metre_digits;
    if (text.size() < letters_and_digits || text.size() > letters_and_digits + 2) return false;
    const char* at = text.data();
    const int zone_digits = static_cast<int>(text.size() - letters_and_digits);
    const std::int64_t zone = zone_digits == 0 ? ups_zone : digits_value(at, zone_digits);
    if (zone_digits > 0 && !(zone >= 1 && zone <= utm_zone_count)) return false;
    at += zone_digits;
    if (!is_upper_letter(at[0]) || !is_upper_letter(at[1]) || !is_upper_letter(at[2])) return false;
    const std::int64_t east = digits_value(at + 3, metre_digits);
    const std::int64_t north = digits_value(at + 3 + metre_digits, metre_digits);
    if (east < 0 || north < 0) return false;
    out.zone = static_cast<int>(zone);
    out.band = at[0];
    out.column = at[1];
    out.row = at[2];
    out.precision = metre_digits;
    out.east = east;
    out.north = north;
    return true;
}

// ---- back to the grid -----------------------------------------------------

/// The 100 km square of a reference, by index from the grid's origin (with
/// the southern false northing), and its hemisphere; for the grid zone
/// alone, the square whose south-west corner stands for the zone.
struct Square {
    int column;
    int row;
    bool north;
};

/// The row of 100 km lines nearest a whole latitude, a degree taken as
/// 10000 km / 90: round(latitude 10 / 9), never a tie.
constexpr int rows_at(int latitude) { return latitude >= 0 ? (20 * latitude + 9) / 18 : -((-20 * latitude + 9) / 18); }

/// The square that stands for a grid zone alone: on the central meridian
/// (at 400 km in 31V, narrowed to 0-3 degrees east) near the middle of the
/// band, 4 degrees north of its south edge; on the caps 400 km from the
/// pole on the meridian 90 degrees east or west.
constexpr int zone_31 = 31;
constexpr int band_v = 17;
constexpr int central_column = 5;
constexpr int band_degrees = 8;
constexpr int south_edge = -80;
constexpr int ups_reach = 4;

Square zone_square(int zone, int band) {
    if (zone == ups_zone) {
        const UpsBand& letters = ups_bands[static_cast<std::size_t>(band)];
        return {ups_pole + (letters.east ? ups_reach : -ups_reach), ups_pole, letters.north};
    }
    const bool north = band >= equator_band;
    const int row = rows_at(south_edge + band_degrees * band + band_degrees / 2);
    return {zone == zone_31 && band == band_v ? central_column - 1 : central_column,
            row + (north ? 0 : utm_south_false_northing_rows), north};
}

/// The letters checked in check_letters's order, each index looked up
/// once and kept for the square; then the digits, then the square.
Error locate(const Mgrs& ref, Square& out) {
    if (ref.precision < mgrs_grid_zone_only || ref.precision > mgrs_max_precision) return Error::precision;
    const bool zone_only = ref.precision == mgrs_grid_zone_only;
    int band = 0;
    int column = 0;
    int row = 0;
    if (ref.zone == ups_zone) {
        band = ups_band_of(ref.band);
        if (band < 0) return Error::mgrs_band;
        if (!zone_only) {
            column = index_in(ups_column_index[static_cast<std::size_t>(band)], ref.column);
            if (column < 0) return Error::mgrs_column;
            row = index_in(ups_bands[static_cast<std::size_t>(band)].north ? ups_north_row_index : ups_south_row_index,
                           ref.row);
            if (row < 0) return Error::mgrs_row;
        }
    } else {
        if (ref.zone < 1 || ref.zone > utm_zone_count) return Error::zone;
        band = index_in(utm_band_index, ref.band);
        if (band < 0) return Error::mgrs_band;
        if (!zone_only) {
            column = index_in(utm_column_index[static_cast<std::size_t>((ref.zone - 1) % 3)], ref.column);
            if (column < 0) return Error::mgrs_column;
            row = index_in(utm_row_index, ref.row);
            if (row < 0) return Error::mgrs_row;
        }
    }
    const std::int64_t digits_end = zone_only ? 1 : powers_of_ten[static_cast<std::size_t>(ref.precision)];
    if (ref.east < 0 || ref.east >= digits_end || ref.north < 0 || ref.north >= digits_end) return Error::mgrs_digits;
    if (zone_only) {
        out = zone_square(ref.zone, band);
        return Error::none;
    }

    if (ref.zone == ups_zone) {
        const UpsBand& letters = ups_bands[static_cast<std::size_t>(band)];
        const int first = letters.north ? ups_north_first : ups_south_first;
        out = {column + (letters.east ? ups_pole : first), row + first, letters.north};
        return Error::none;
    }
    const bool even = ref.zone % 2 == 0;
    const int periodic = (row + (even ? row_cycle - even_zone_row_shift : 0)) % row_cycle;
    const int signed_row = row_in_band(band, column, periodic);
    if (signed_row == none) return Error::mgrs_square;
    const bool north = band >= equator_band;
    out = {column + utm_first_column, signed_row + (north ? 0 : utm_south_false_northing_rows), north};
    return Error::none;
}

/// A coordinate of a cell finer than the metre, precision 6..11, in its
/// cells from the grid's origin: below 2^45, exact.
std::int64_t fine_units(int square, std::int64_t digits, int precision) {
    return square * powers_of_ten[static_cast<std::size_t>(precision)] + digits;
}

/// The least double not below units / 10^digits (digits 1..6, the value
/// below 2^25): the quotient rounded to nearest, raised by one step when
/// it fell short, which the exact floor tells.
double at_or_above(std::int64_t units, int digits) {
    double value = static_cast<double>(units) / static_cast<double>(powers_of_ten[static_cast<std::size_t>(digits)]);
    if (scaled_floor(value, digits) < units) value = std::nextafter(value, std::numeric_limits<double>::infinity());
    return value;
}

/// The south-west corner and side of the cell of a reference `locate` took.
void cell_of(const Mgrs& ref, const Square& square, GridPoint& south_west, double& cell_size) {
    south_west.zone = ref.zone;
    south_west.north = square.north;
    south_west.band = ref.band;
    if (ref.precision > metre_digits) {
        const int digits = ref.precision - metre_digits;
        south_west.easting = at_or_above(fine_units(square.column, ref.east, ref.precision), digits);
        south_west.northing = at_or_above(fine_units(square.row, ref.north, ref.precision), digits);
        cell_size = cell_metres[static_cast<std::size_t>(ref.precision)];
        return;
    }
    // Whole metres, exact in double.
    const double cell =
        ref.precision == mgrs_grid_zone_only ? 0.0 : cell_metres[static_cast<std::size_t>(ref.precision)];
    south_west.easting = square.column * square_metres + static_cast<double>(ref.east) * cell;
    south_west.northing = square.row * square_metres + static_cast<double>(ref.north) * cell;
    cell_size = cell;
}

/// The bytes write_mgrs writes for a reference `locate` took.
std::size_t text_length(const Mgrs& ref, bool spaced) {
    const std::size_t blank = spaced ? 1 : 0;
    std::size_t n = (ref.zone != ups_zone ? 2 : 0) + 1;
    if (ref.precision == mgrs_grid_zone_only) return n;
    n += blank + 2;
    if (ref.precision > 0) n += 2 * (blank + static_cast<std::size_t>(ref.precision));
    return n;
}

}  // namespace

Error mgrs_forward(const GridPoint& point, double latitude, Precision wanted, Mgrs& out) noexcept {
    const int precision = wanted.digits;
    if (precision < mgrs_grid_zone_only || precision > mgrs_max_precision) return Error::precision;
    if (!std::isfinite(point.easting) || !std::isfinite(point.northing) || std::isnan(latitude))
        return Error::not_finite;
    if (point.zone == ups_zone) return forward_ups(point, precision, out);
    if (point.zone < 1 || point.zone > utm_zone_count) return Error::zone;
    return forward_utm(point, latitude, precision, out);
}

namespace {

/// The text of a reference known to be valid, in `size` bytes or none.
Error put_text(const Mgrs& ref, bool spaced, char* out, std::size_t size, std::size_t& length) {
    length = 0;
    if (text_length(ref, spaced) > size) return Error::precision;
    char* at = out;
    if (ref.zone != ups_zone) at = put_number(at, ref.zone, 2);
    *at++ = ref.band;
    if (ref.precision != mgrs_grid_zone_only) {
        if (spaced) *at++ = ' ';
        *at++ = ref.column;
        *at++ = ref.row;
        if (ref.precision > 0) {
            if (spaced) *at++ = ' ';
            at = put_number(at, ref.east, ref.precision);
            if (spaced) *at++ = ' ';
            at = put_number(at, ref.north, ref.precision);
        }
    }
    length = static_cast<std::size_t>(at - out);
    return Error::none;
}

}  // namespace

Error mgrs_forward(const GridPoint& point, double latitude, Precision precision, Mgrs& out, char* text,
                   std::size_t size, std::size_t& length) noexcept {
    length = 0;
    if (const Error e = mgrs_forward(point, latitude, precision, out); e != Error::none) return e;
    return put_text(out, false, text, size, length);
}

Error write_mgrs(const Mgrs& ref, bool spaced, char* out, std::size_t size, std::size_t& length) noexcept {
    length = 0;
    Square square{};
    if (const Error e = locate(ref, square); e != Error::none) return e;
    return put_text(ref, spaced, out, size, length);
}

Error parse_mgrs(std::string_view text, Mgrs& out) noexcept {
    if (parse_metre_form(text, out)) return check_letters(out);
    // One pass over the bytes by pointer, the numbers in locals: `out` is
    // written where a field is complete, as a char store could otherwise
    // alias it and force every digit through memory.
    const char* at = text.data();
    const char* end = at + text.size();
    while (at < end && is_blank(*at)) ++at;
    while (end > at && is_blank(end[-1])) --end;
    const auto skip_blanks = [&] {
        const char* from = at;
        while (at < end && is_blank(*at)) ++at;
        return at != from;
    };

    int zone = 0;
    const char* const zone_start = at;
    while (at < end && is_digit(*at)) {
        if (at - zone_start == 2) return Error::mgrs_syntax;
        zone = 10 * zone + (*at++ - '0');
    }
    const bool utm = at != zone_start;
    if (utm && (zone < 1 || zone > utm_zone_count)) return Error::zone;
    if (at == end || !is_letter(*at)) return Error::mgrs_syntax;
    out.zone = utm ? zone : ups_zone;
    out.band = upper(*at++);
    if (at == end) {
        out.column = 0;
        out.row = 0;
        out.precision = mgrs_grid_zone_only;
        out.east = 0;
        out.north = 0;
        return check_letters(out);
    }
    skip_blanks();
    if (end - at < 2 || !is_letter(at[0]) || !is_letter(at[1])) return Error::mgrs_syntax;
    out.column = upper(at[0]);
    out.row = upper(at[1]);
    at += 2;
    skip_blanks();

    // The digits: one run split in half, or two runs of equal length
    // parted by blanks.
    const char* const first_start = at;
    while (at < end && is_digit(*at)) ++at;
    const std::ptrdiff_t first_length = at - first_start;
    const char* second_start = at;
    std::ptrdiff_t second_length = 0;
    if (skip_blanks()) {
        second_start = at;
        while (at < end && is_digit(*at)) ++at;
        second_length = at - second_start;
        if (second_length != first_length || first_length == 0) return Error::mgrs_syntax;
    } else {
        if (first_length % 2 != 0) return Error::mgrs_syntax;
        second_length = first_length / 2;
        second_start = first_start + second_length;
    }
    if (at != end || second_length > mgrs_max_precision) return Error::mgrs_syntax;

    std::int64_t east = 0;
    std::int64_t north = 0;
    for (std::ptrdiff_t i = 0; i < second_length; ++i) {
        east = 10 * east + (first_start[i] - '0');
        north = 10 * north + (second_start[i] - '0');
    }
    out.precision = static_cast<int>(second_length);
    out.east = east;
    out.north = north;
    return check_letters(out);
}

Error mgrs_cell(const Mgrs& ref, GridPoint& south_west, double& cell_size) noexcept {
    Square square{};
    if (const Error e = locate(ref, square); e != Error::none) return e;
    cell_of(ref, square, south_west, cell_size);
    return Error::none;
}

Error mgrs_grid_point(const Mgrs& ref, CellPoint where, GridPoint& out) noexcept {
    Square square{};
    if (const Error e = locate(ref, square); e != Error::none) return e;
    double size = 0.0;
    cell_of(ref, square, out, size);
    if (where == CellPoint::corner) return Error::none;
    if (ref.precision > metre_digits) {
        // The centre in half cells, an odd count of them: one division.
        const double half_cells =
            2.0 * static_cast<double>(powers_of_ten[static_cast<std::size_t>(ref.precision - metre_digits)]);
        out.easting = static_cast<double>(2 * fine_units(square.column, ref.east, ref.precision) + 1) / half_cells;
        out.northing = static_cast<double>(2 * fine_units(square.row, ref.north, ref.precision) + 1) / half_cells;
        return Error::none;
    }
    // Half a cell is a power of ten halved: exact, as is the sum.
    const double half = size / 2.0;
    out.easting += half;
    out.northing += half;
    return Error::none;
}

namespace {

/// The grid position to_mgrs takes its reference from, the precision
/// checked first.
Error to_mgrs_grid(double latitude, double longitude, Zone zone, Precision precision, Projected& out) {
    if (precision.digits < mgrs_grid_zone_only || precision.digits > mgrs_max_precision) return Error::precision;
    return utmups_forward(latitude, longitude, zone, out);
}

}  // namespace

Error to_mgrs(double latitude, double longitude, Zone zone, Precision precision, Mgrs& out) noexcept {
    Projected projected{};
    if (const Error e = to_mgrs_grid(latitude, longitude, zone, precision, projected); e != Error::none) return e;
    return mgrs_forward(projected.point, latitude, precision, out);
}

Error to_mgrs(double latitude, double longitude, Zone zone, Precision precision, Mgrs& out, char* text,
              std::size_t size, std::size_t& length) noexcept {
    length = 0;
    Projected projected{};
    if (const Error e = to_mgrs_grid(latitude, longitude, zone, precision, projected); e != Error::none) return e;
    return mgrs_forward(projected.point, latitude, precision, out, text, size, length);
}

Error mgrs_reverse(const Mgrs& ref, CellPoint where, LatLon& out) noexcept {
    GridPoint point{};
    if (const Error e = mgrs_grid_point(ref, where, point); e != Error::none) return e;
    const Geographic g = grid::grid_to_geographic(point, Extras::none);
    if (!std::isfinite(g.position.latitude) || !std::isfinite(g.position.longitude)) return Error::not_finite;
    out = g.position;
    return Error::none;
}

}  // namespace kestrin
