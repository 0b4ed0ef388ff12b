#include "reasons.hpp"

namespace kestrin_python {

using kestrin::Error;

std::string_view reason(Error error, Direction direction, bool ups) {
    const bool reverse = direction == Direction::reverse;
    switch (error) {
    case Error::none:
        return "";
    case Error::not_finite:
        return "pas de valeur calculable";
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
    case Error::mgrs_syntax:
        return "reference MGRS illisible";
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
        return "position hors de la grille MGRS";
    }
    return "erreur inconnue";
}

}  // namespace kestrin_python
