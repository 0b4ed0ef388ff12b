#include "grid/references.hpp"

#include "grid/int_field.hpp"
#include "grid/rounding.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

namespace kestrin::grid {

namespace {

constexpr char blank = ' ';

/// Side of a 100 km square, in metres.
constexpr std::int32_t square_metres = 100000;
/// Column letters come in sets of eight, one set per zone, repeating every
/// three zones.
constexpr std::int32_t column_sets = 3;
constexpr std::int32_t columns_per_set = 8;
/// Row letters A to V repeat every 20 squares (2000 km); even zones start
/// five letters later, with F at the equator.
constexpr std::int32_t row_cycle = 20;
constexpr std::int32_t even_zone_row_shift = 5;

/// Metres to the unit of each precision.
constexpr double per_km = 0.001;
constexpr double per_hm = 0.01;
constexpr double per_dam = 0.1;

/// Stands for a remainder of a value that does not exist: negative, so
/// every field written from it, rounded or not, is asterisks.
constexpr std::int32_t missing = std::numeric_limits<std::int32_t>::min();

constexpr int zone_first = 1;
constexpr int zone_width = 2;
constexpr int band_position = 3;
constexpr int column_position = 5;
constexpr int row_position = 6;
constexpr int utm_easting_first = 5;
constexpr int mgrs_easting_first = 8;

/// The letter at `index` (counted from 1) of `table`, or a blank when the
/// table has none there.
char letter(std::string_view table, std::int64_t index) {
    if (index < 1 || index > static_cast<std::int64_t>(table.size())) return blank;
    return table[static_cast<std::size_t>(index - 1)];
}

/// Copies `source` over the start of `target`, as far as the shorter of the
/// two reaches.
template <std::size_t N, std::size_t M>
void copy_head(const Text<N>& source, Text<M>& target) {
    std::copy_n(source.begin(), std::min(N, M), target.begin());
}

/// Writes the easting field at `first` and the northing field one blank
/// after it: two fields of equal width that fill the text to its end.
template <std::size_t N>
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): easting, then northing
void put_pair(Text<N>& text, int first, std::int32_t easting, std::int32_t northing) {
    constexpr int length = static_cast<int>(N);
    const int width = (length - first) / 2;
    PUT_INT_FIELD(text, first, width, width, easting);
    PUT_INT_FIELD(text, first + width + 1, width, width, northing);
}

/// The position within its 100 km square, in metres, of a value rounded to
/// the metre; `missing` when the value does not exist.
std::int32_t square_remainder(bool exists, std::int32_t metres) {
    return exists ? mod(metres, square_metres) : missing;
}

std::int32_t scaled(std::int32_t metres, double factor) { return ROUND_NEAREST(static_cast<double>(metres) * factor); }

}  // namespace

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the dialogue's own order
void BUILD_REFERENCES(References& texts, std::int32_t zone, std::int32_t band, double easting, double northing) {
    texts.UTM_KM.fill(blank);
    texts.UTM_HM.fill(blank);
    texts.UTM_DAM.fill(blank);
    texts.UTM_M.fill(blank);
    texts.MGRS_KM.fill(blank);
    texts.MGRS_HM.fill(blank);
    texts.MGRS_DAM.fill(blank);
    texts.MGRS_M.fill(blank);

    PUT_INT_FIELD(texts.UTM_KM, zone_first, zone_width, zone_width, zone);
    at(texts.UTM_KM, band_position) = letter(VEK_CK, band);
    copy_head(texts.UTM_KM, texts.UTM_HM);
    copy_head(texts.UTM_KM, texts.UTM_DAM);
    copy_head(texts.UTM_KM, texts.UTM_M);

    // The letters come from the values rounded to the metre, the same
    // values the digits come from, so that just below a 100 km line the
    // letter names the square the digits count in. A value that does not
    // round to 32 bits has no square: its letter stays blank. The zone is
    // widened first, since any 32-bit zone may arrive.
    const bool easting_exists = rounds_to_int32(easting);
    const bool northing_exists = rounds_to_int32(northing);
    const std::int32_t easting_m = ROUND_NEAREST(easting);
    const std::int32_t northing_m = ROUND_NEAREST(northing);
    const std::int64_t zone_wide = zone;

    copy_head(texts.UTM_KM, texts.MGRS_KM);
    if (easting_exists) {
        const std::int64_t set = mod(zone_wide - 1, column_sets);
        const std::int64_t column = floor_div(easting_m, square_metres) + columns_per_set * set;
        at(texts.MGRS_KM, column_position) = letter(VEK_CIJ, column);
    }
    if (northing_exists) {
        const std::int64_t n = floor_div(northing_m, square_metres);
        const bool odd_zone = mod(zone_wide, 2) == 1;
        const std::int64_t row = mod(odd_zone ? n : n + even_zone_row_shift, row_cycle) + 1;
        at(texts.MGRS_KM, row_position) = letter(VEK_CIJ, row);
    }
    copy_head(texts.MGRS_KM, texts.MGRS_HM);
    copy_head(texts.MGRS_KM, texts.MGRS_DAM);
    copy_head(texts.MGRS_KM, texts.MGRS_M);

    // A missing value rounds to -2147483648 at every precision: asterisks.
    put_pair(texts.UTM_KM, utm_easting_first, ROUND_NEAREST(easting * per_km), ROUND_NEAREST(northing * per_km));
    put_pair(texts.UTM_HM, utm_easting_first, ROUND_NEAREST(easting * per_hm), ROUND_NEAREST(northing * per_hm));
    put_pair(texts.UTM_DAM, utm_easting_first, ROUND_NEAREST(easting * per_dam), ROUND_NEAREST(northing * per_dam));
    put_pair(texts.UTM_M, utm_easting_first, easting_m, northing_m);

    // Rounded twice, to the metre and then to the precision: a remainder
    // near the next line can become one digit too wide for its field.
    const std::int32_t easting_rest = square_remainder(easting_exists, easting_m);
    const std::int32_t northing_rest = square_remainder(northing_exists, northing_m);
    put_pair(texts.MGRS_KM, mgrs_easting_first, scaled(easting_rest, per_km), scaled(northing_rest, per_km));
    put_pair(texts.MGRS_HM, mgrs_easting_first, scaled(easting_rest, per_hm), scaled(northing_rest, per_hm));
    put_pair(texts.MGRS_DAM, mgrs_easting_first, scaled(easting_rest, per_dam), scaled(northing_rest, per_dam));
    put_pair(texts.MGRS_M, mgrs_easting_first, easting_rest, northing_rest);
}

}  // namespace kestrin::grid
