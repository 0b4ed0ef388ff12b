/*
 * Turns kestrin error codes into short French explanations, with one function per kind of
 * conversion because the same code needs different wording in each. Error::zone, for instance, has
 * a text for reverse and MGRS conversions but falls to the default in the forward one. The
 * functions keep no state and convert nothing; two of them also look at the input to choose
 * between wordings.
 */
#include "conv/reasons.hpp"

#include <cmath>

namespace conv {

using kestrin::Error;

std::string_view position_reason(Error error, const kestrin::LatLon& position, bool dialogue) {
    // Written as a negated <= so that a NaN latitude, for which every comparison is false, is also
    // reported here. This test precedes the error code, so a latitude of 95 gets this text even
    // with outside_utm.
    if (!(std::fabs(position.latitude) <= 90.0)) return "latitude hors de -90 a 90 degres";
    if (error == Error::outside_utm) {
        // The latitude is already known to be within range, so its sign is enough to pick the cap:
        // 85 gives the north text, -85 the south one.
        return position.latitude > 0
                   ? "au nord de 84 degres Nord : calotte polaire, hors des limites du dialogue (--dialogue)"
                   : "au sud de 80 degres Sud : calotte polaire, hors des limites du dialogue (--dialogue)";
    }
    // Reached by elimination: any other error with a valid latitude is blamed on longitude, whose
    // stated limits depend on the mode.
    return dialogue ? "longitude hors de -180 a 180 degres (--dialogue)"
                    : "longitude hors de -540 (compris) a 540 (exclu) degres";
}

std::string_view forward_reason(Error error) {
    switch (error) {
    case Error::forced_zone_on_cap:
        return "calotte polaire (UPS) : pas de zone UTM imposee (--zone)";
    case Error::far_from_meridian:
        return "trop loin de la zone imposee (plus de 40 degres de son meridien central)";
    case Error::easting:
        return "abscisse (est) negative : zone imposee trop a l'est du point";
    case Error::outside_cap:
        return forced_ups_reason;
    // Error::none also lands here, unlike in mgrs_reason, where it yields an empty text.
    default:
        return no_value_reason;
    }
}

std::string_view reverse_reason(Error error, const kestrin::GridPoint& point) {
    const bool ups = point.zone == kestrin::zone_ups;
    switch (error) {
    case Error::zone:
        return "zone hors de 1 a 60";
    case Error::easting:
        return ups ? "abscisse ou ordonnee hors du domaine UPS de la calotte" : "abscisse (est) hors de 0 a 6000000 m";
    case Error::northing:
        // UPS is tested first, so a NaN northing gets the asterisks text only for UTM zones.
        return ups                          ? "abscisse ou ordonnee hors du domaine UPS de la calotte"
               : std::isnan(point.northing) ? "ordonnee (nord) inconnue (asterisques)"
                                            : "ordonnee (nord) hors du domaine de l'hemisphere";
    case Error::far_from_meridian:
        return "point a plus de 40 degres du meridien central de la zone";
    case Error::outside_utm:
        return "le point est hors du domaine UTM (80 degres Sud a 84 degres Nord)";
    case Error::outside_cap:
        return "le point est hors de la calotte polaire (84 degres Nord, 80 degres Sud)";
    case Error::band:
        return ups ? "le point n'est pas du cote du meridien 0 que dit la bande polaire ecrite"
                   : "le point n'est pas dans la bande de latitude ecrite";
    default:
        return no_value_reason;
    }
}

std::string_view mgrs_reason(Error error) {
    switch (error) {
    case Error::none:
        return "";
    case Error::mgrs_syntax:
    // Shares the syntax text, so callers cannot tell the two errors apart from the wording.
    case Error::precision:
        return "reference MGRS illisible";
    case Error::zone:
        return "zone hors de 1 a 60";
    case Error::mgrs_band:
        return "lettre de bande inconnue";
    case Error::mgrs_column:
        return "lettre de colonne hors de la zone";
    case Error::mgrs_row:
        return "lettre de ligne inconnue";
    case Error::mgrs_square:
        return "carre de 100 km inexistant dans la bande";
    case Error::mgrs_digits:
        return "chiffres hors du carre";
    case Error::mgrs_range:
    case Error::not_finite:
        return "position hors de la grille MGRS";
    case Error::band:
        return "latitude incoherente avec la position";
    default:
        return "erreur inconnue";
    }
}

}  // namespace conv
