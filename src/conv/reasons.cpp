#include "conv/reasons.hpp"

namespace conv {

std::string_view mgrs_reason(kestrin::Error error) {
    using kestrin::Error;
    switch (error) {
    case Error::none:
        return "";
    case Error::mgrs_syntax:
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
