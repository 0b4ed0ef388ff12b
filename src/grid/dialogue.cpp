// The dialogue's conventions for other front ends: the same projection and
// texts the dialogue prints (projection/utm.hpp, grid/references.hpp), with
// errors as values instead of the dialogue's ending of the run.
#include "kestrin/dialogue.hpp"

#include "grid/references.hpp"
#include "grid/rounding.hpp"
#include "kestrin/utmups.hpp"
#include "projection/transverse_mercator.hpp"
#include "projection/utm.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrin {

namespace {

constexpr double mm_per_km = 1000000.0;

// The order of the tests decides the error: a NaN is reported as not_finite, and latitude 95 as
// latitude, since it never reaches the narrower UTM test that would also refuse it.
Error check(double latitude, double longitude) {
    if (!std::isfinite(latitude) || !std::isfinite(longitude)) return Error::not_finite;
    if (!(std::fabs(latitude) <= 90.0)) return Error::latitude;
    if (!(std::fabs(longitude) <= 180.0)) return Error::longitude;
    // Both limits themselves convert, 84N included.
    if (latitude > utm_north_limit || latitude < utm_south_limit) return Error::outside_utm;
    return Error::none;
}

// Both sides share N, so a text and a field of different lengths do not compile; all N characters
// are copied and no terminator is added.
template <std::size_t N>
void copy(const grid::Text<N>& from, std::array<char, N>& to) {
    std::copy(from.begin(), from.end(), to.begin());
}

}  // namespace

// On an error `out` keeps its former contents, because check returns before anything is assigned.
Error dialogue_forward(double latitude, double longitude, DialogueGrid& out) noexcept {
    if (const Error e = check(latitude, longitude); e != Error::none) return e;
    const projection::UtmResult d = projection::dialogue_utm(latitude, longitude);
    // Bands are numbered from 1 and the letters indexed from 0, so band 1 takes the first letter.
    out =
        DialogueGrid{d.zone, grid::VEK_CK[static_cast<std::size_t>(d.band - 1)], d.easting, d.northing, d.scale_factor};
    return Error::none;
}

Error dialogue_convergence(double latitude, double longitude, double& convergence) noexcept {
    if (const Error e = check(latitude, longitude); e != Error::none) return e;
    // The optional is dereferenced below without a test, which relies on check having refused bad
    // longitudes first.
    const std::optional<std::int32_t> zone = projection::zone_of(longitude);
    convergence = projection::tm_forward(latitude, longitude - central_meridian(*zone), Extras::convergence_and_scale)
                      .convergence;
    return Error::none;
}

DialogueTexts dialogue_texts(const DialogueGrid& grid) noexcept {
    // Undoes the letter lookup of dialogue_forward: the letter at index 0 becomes band 1 again,
    // and a letter not in the set becomes band 0.
    const std::size_t band = grid::VEK_CK.find(grid.band);
    grid::References texts{};
    grid::BUILD_REFERENCES(texts, grid.zone, band == std::string_view::npos ? 0 : static_cast<std::int32_t>(band + 1),
                           grid.easting, grid.northing);
    DialogueTexts out{};
    copy(texts.UTM_KM, out.utm_km);
    copy(texts.UTM_HM, out.utm_hm);
    copy(texts.UTM_DAM, out.utm_dam);
    copy(texts.UTM_M, out.utm_m);
    copy(texts.MGRS_KM, out.mgrs_km);
    copy(texts.MGRS_HM, out.mgrs_hm);
    copy(texts.MGRS_DAM, out.mgrs_dam);
    copy(texts.MGRS_M, out.mgrs_m);
    return out;
}

// Scale 0.9996 gives -0.0004 * 1000000, so -400; a negative result means the grid length is the
// shorter.
std::int32_t dialogue_distortion(double scale) noexcept { return grid::ROUND_NEAREST((scale - 1.0) * mm_per_km); }

}  // namespace kestrin
