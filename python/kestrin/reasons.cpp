#include "reasons.hpp"

#include "conv/reasons.hpp"

namespace kestrin_python {

using kestrin::Error;

namespace {

// kestrin-conv's words for a position, a forced zone and a UTM or UPS
// reference (those of MGRS are its own conv::mgrs_reason).
std::string_view grid_reason(Error error, bool reverse, bool ups) {
    switch (error) {
    case Error::none:
        return "";
    case Error::latitude:
        return "latitude hors de -90 a 90 degres";
    case Error::longitude:
        return "longitude hors de -540 a 540 degres";
    case Error::zone:
        return "fuseau hors de 1 a 60";
    case Error::forced_zone_on_cap:
        return "calotte polaire (UPS) : pas de fuseau UTM impose (--fuseau)";
    case Error::far_from_meridian:
        return reverse ? "point a plus de 40 degres du meridien central du fuseau"
                       : "trop loin du fuseau impose (plus de 40 degres de son meridien central)";
    case Error::easting:
        if (ups) return "abscisse ou ordonnee hors du domaine UPS de la calotte";
        return reverse ? "abscisse (est) hors de 0 a 6000000 m"
                       : "abscisse (est) negative : fuseau impose trop a l'est du point";
    case Error::northing:
        if (ups) return "abscisse ou ordonnee hors du domaine UPS de la calotte";
        return reverse ? "ordonnee (nord) hors du domaine de l'hemisphere" : "pas de valeur calculable";
    case Error::band:
        return ups ? "le point n'est pas du cote du meridien 0 que dit la bande polaire ecrite"
                   : "le point n'est pas dans la bande de latitude ecrite";
    case Error::outside_utm:
        return "le point est hors du domaine UTM (80 degres Sud a 84 degres Nord)";
    case Error::outside_cap:
        return "le point est hors de la calotte polaire (84 degres Nord, 80 degres Sud)";
    case Error::precision:
        return "precision MGRS hors de 0 a 5";
    default:
        return "pas de valeur calculable";
    }
}

}  // namespace

std::string_view reason(Error error, Conversion conversion, bool ups) {
    switch (conversion) {
    case Conversion::to_grid:
        return grid_reason(error, false, ups);
    case Conversion::from_grid:
        return grid_reason(error, true, ups);
    case Conversion::to_mgrs:
        switch (error) {
        case Error::latitude:
        case Error::longitude:
        case Error::forced_zone_on_cap:
        case Error::far_from_meridian:
            return grid_reason(error, false, ups);
        case Error::easting:
        case Error::northing:
            // Beyond the 100 km squares of the grid, not a UTM text's fault.
            return conv::mgrs_reason(Error::mgrs_range);
        default:
            return conv::mgrs_reason(error);
        }
    case Conversion::from_mgrs:
        return conv::mgrs_reason(error);
    }
    return "erreur inconnue";
}

}  // namespace kestrin_python
