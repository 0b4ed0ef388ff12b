// The eight UTM and MGRS reference texts of a position, at kilometre,
// hectometre, decametre and metre precision.
//
//   UTM_KM   "31N 0500 0000"          MGRS_KM   "31N EA 00 00"
//   UTM_M    "31N 0500000 0000000"    MGRS_M    "31N EA 00000 00000"
//
// Every number is rounded to the nearest unit of its precision (halves away
// from zero), never truncated; MGRS digits are rounded twice, to the metre
// and then to the precision, so a remainder near the next 100 km line can
// round to a value one digit too wide, which shows as asterisks while the
// finer precisions show digits. The 100 km letters are taken from the same
// metre values as the digits, so letters and digits name the same square.
// A field that does not fit (a negative northing south of the equator, a
// zone outside 0..99) is asterisks across its width; a value that does not
// exist gives asterisks in its fields and a blank for its letter.
#pragma once

#include "grid/utm_zone.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kestrin::grid {

/// Latitude band letters; position = band index (1..20).
inline constexpr std::string_view VEK_CK = utm_band_letters;
/// 100 km column letters (all 24) and row letters (the first 20); no I, no O.
inline constexpr std::string_view VEK_CIJ = "ABCDEFGHJKLMNPQRSTUVWXYZ";

/// A fixed-length, blank-filled text.
template <std::size_t N>
using Text = std::array<char, N>;

/// The character at `position`, counted from 1 as the texts count.
template <std::size_t N>
constexpr char& at(Text<N>& text, int position) {
    return text[static_cast<std::size_t>(position - 1)];
}

template <std::size_t N>
constexpr std::string_view view(const Text<N>& text) {
    return {text.data(), N};
}

/// The references of the last position built; rebuilt in full every time.
struct References {
    Text<13> UTM_KM;
    Text<15> UTM_HM;
    Text<17> UTM_DAM;
    Text<19> UTM_M;
    Text<12> MGRS_KM;
    Text<14> MGRS_HM;
    Text<16> MGRS_DAM;
    Text<18> MGRS_M;
};

/// Fills all eight texts from the zone number, band index (1..20; other
/// values have no letter), easting and northing of a UtmResult.
void BUILD_REFERENCES(References& texts, std::int32_t zone, std::int32_t band, double easting, double northing);

}  // namespace kestrin::grid
