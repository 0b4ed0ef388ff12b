#include "dialogue/report.hpp"

#include "grid/rounding.hpp"

#include <cstddef>
#include <string_view>
#include <tuple>

namespace dialogue {

namespace {

constexpr double unit_scale = 1.0;
constexpr double millimetres_per_kilometre = 1000000.0;

constexpr std::string_view distortion_label = " distorsion lineaire (en mm par km) : ";
/// Stands in the integer field of the distortion record, with the field's
/// width, when the distortion has no 32-bit value.
constexpr std::string_view no_distortion = "************";
static_assert(no_distortion.size() == console::record_int_width);

constexpr std::string_view heading = " Precision          UTM                      MGRS ";
constexpr std::string_view rule = " -------------------------------------------------------------- ";

constexpr std::string_view km_label = " kilo-metrique  :   ";
constexpr std::string_view hm_label = " hecto-metrique :   ";
constexpr std::string_view dam_label = " deca-metrique  :   ";
constexpr std::string_view m_label = "      metrique  :   ";

constexpr std::string_view km_gap = "            ";
constexpr std::string_view hm_gap = "          ";
constexpr std::string_view dam_gap = "        ";
constexpr std::string_view m_gap = "      ";

// Every MGRS text starts under "MGRS": the label, the UTM text and the gap
// after it always make the same width, because the texts are fixed-length.
constexpr std::size_t mgrs_column = heading.find("MGRS");
template <typename UtmText>
constexpr bool aligned(std::string_view label, std::string_view gap) {
    return label.size() + std::tuple_size_v<UtmText> + gap.size() == mgrs_column;
}
static_assert(aligned<decltype(kestrin::grid::References::UTM_KM)>(km_label, km_gap));
static_assert(aligned<decltype(kestrin::grid::References::UTM_HM)>(hm_label, hm_gap));
static_assert(aligned<decltype(kestrin::grid::References::UTM_DAM)>(dam_label, dam_gap));
static_assert(aligned<decltype(kestrin::grid::References::UTM_M)>(m_label, m_gap));

}  // namespace

void WRITE_DISTORTION(console::Console& console, double scale_factor) {
    // Subtract first, then scale, in double: the last bit of the product
    // decides where a value near a half goes.
    const double product = (scale_factor - unit_scale) * millimetres_per_kilometre;
    console.WRITE_RECORD();
    if (kestrin::grid::rounds_to_int32(product)) {
        console.WRITE_RECORD({distortion_label, kestrin::grid::ROUND_NEAREST(product)});
    } else {
        console.WRITE_RECORD({distortion_label, no_distortion});
    }
    console.WRITE_RECORD();
}

void WRITE_REFERENCE_TABLE(console::Console& console, const kestrin::grid::References& texts) {
    console.WRITE_RECORD({heading});
    console.WRITE_RECORD({rule});
    console.WRITE_RECORD({km_label, kestrin::grid::view(texts.UTM_KM), km_gap, kestrin::grid::view(texts.MGRS_KM)});
    console.WRITE_RECORD({hm_label, kestrin::grid::view(texts.UTM_HM), hm_gap, kestrin::grid::view(texts.MGRS_HM)});
    console.WRITE_RECORD({dam_label, kestrin::grid::view(texts.UTM_DAM), dam_gap, kestrin::grid::view(texts.MGRS_DAM)});
    console.WRITE_RECORD({m_label, kestrin::grid::view(texts.UTM_M), m_gap, kestrin::grid::view(texts.MGRS_M)});
    console.WRITE_RECORD();
    console.WRITE_RECORD();
}

}  // namespace dialogue
