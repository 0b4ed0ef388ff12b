// The catalogue itself: one row a reason, in the enum's order (checked at
// compile time), its name and its French text written once.
#include "kestrin/reasons.hpp"

#include <array>
#include <cstddef>

namespace kestrin {

namespace {

// One row of the catalogue. Both lookups at the end of the file find a row by using the enum value
// as the array index, so `reason` plays no part in a lookup: it is there for in_order() to prove
// that each row stands at its own index.
struct Entry {
    Reason reason;
    // Views of string literals, which live as long as the program, so the lookups can hand them
    // out by value with no copy and no lifetime for a caller to watch.
    std::string_view name;
    // Plain ASCII, the French accents left out, so the length in bytes is also the length in
    // characters. Limits quoted in a text (65536 octets, 40 degres, 6000000 m) are typed in by
    // hand: a change of such a limit elsewhere has to be repeated here.
    std::string_view text;
};

// Sized by Reason::count, not by the rows written, so the compiler catches a wrong number of them.
// One row too many does not compile; one too few leaves a zeroed Entry at the end, whose reason is
// 0 instead of its index, and in_order() fails. A new reason therefore needs its row at the same
// place as in the enum. The outer braces are std::array's, the inner ones those of the array it
// holds.
constexpr std::array<Entry, static_cast<std::size_t>(Reason::count)> catalogue{{
    {Reason::none, "none", ""},
    {Reason::nul, "nul", "caractere nul (octet 0)"},
    {Reason::unknown_byte, "unknown_byte", "caractere non reconnu"},
    {Reason::too_many, "too_many", "trop d'elements sur la ligne"},
    {Reason::long_number, "long_number", "nombre trop long"},
    {Reason::out_of_doubles, "out_of_doubles", "nombre hors des limites des doubles"},
    {Reason::two_separators, "two_separators", "deux separateurs decimaux dans un nombre"},
    {Reason::glued_numbers, "glued_numbers", "deux nombres sans separateur entre eux"},
    {Reason::not_finite, "not_finite", "valeur NaN ou infinie : pas un nombre"},
    {Reason::empty_field, "empty_field", "champ vide entre deux separateurs"},
    {Reason::lone_sign, "lone_sign", "signe sans nombre"},
    {Reason::bad_marks, "bad_marks", "degres, minutes, secondes mal ecrits"},
    {Reason::sixty, "sixty", "minutes ou secondes hors de 0 a 60"},
    {Reason::sign_and_letter, "sign_and_letter", "signe et lettre d'hemisphere sur la meme valeur"},
    {Reason::two_latitudes, "two_latitudes", "deux latitudes (N ou S deux fois)"},
    {Reason::two_longitudes, "two_longitudes", "deux longitudes (E, W ou O deux fois)"},
    {Reason::not_understood, "not_understood", "ni position, ni reference UTM ou MGRS"},
    {Reason::ambiguous, "ambiguous", "ligne ambigue (lue de deux facons)"},
    {Reason::comma, "comma", "virgule ambigue : separateur ou decimale ?"},
    {Reason::latitude_range, "latitude_range", "latitude hors de -90 a 90 degres"},
    {Reason::north_of_dialogue, "north_of_dialogue",
     "au nord de 84 degres Nord : calotte polaire, hors des limites du dialogue (--dialogue)"},
    {Reason::south_of_dialogue, "south_of_dialogue",
     "au sud de 80 degres Sud : calotte polaire, hors des limites du dialogue (--dialogue)"},
    {Reason::dialogue_longitude, "dialogue_longitude", "longitude hors de -180 a 180 degres (--dialogue)"},
    {Reason::longitude_range, "longitude_range", "longitude hors de -540 (compris) a 540 (exclu) degres"},
    {Reason::forced_zone_on_cap, "forced_zone_on_cap", "calotte polaire (UPS) : pas de zone UTM imposee (--zone)"},
    {Reason::far_from_forced, "far_from_forced",
     "trop loin de la zone imposee (plus de 40 degres de son meridien central)"},
    {Reason::negative_easting, "negative_easting", "abscisse (est) negative : zone imposee trop a l'est du point"},
    {Reason::no_value, "no_value", "pas de valeur calculable"},
    {Reason::zone_range, "zone_range", "zone hors de 1 a 60"},
    {Reason::easting_range, "easting_range", "abscisse (est) hors de 0 a 6000000 m"},
    {Reason::ups_range, "ups_range", "abscisse ou ordonnee hors du domaine UPS de la calotte"},
    {Reason::northing_unknown, "northing_unknown", "ordonnee (nord) inconnue (asterisques)"},
    {Reason::northing_range, "northing_range", "ordonnee (nord) hors du domaine de l'hemisphere"},
    {Reason::far_from_meridian, "far_from_meridian", "point a plus de 40 degres du meridien central de la zone"},
    {Reason::outside_utm, "outside_utm", "le point est hors du domaine UTM (80 degres Sud a 84 degres Nord)"},
    {Reason::outside_cap, "outside_cap", "le point est hors de la calotte polaire (84 degres Nord, 80 degres Sud)"},
    {Reason::ups_band_side, "ups_band_side",
     "le point n'est pas du cote du meridien 0 que dit la bande polaire ecrite"},
    {Reason::band_mismatch, "band_mismatch", "le point n'est pas dans la bande de latitude ecrite"},
    {Reason::mgrs_unreadable, "mgrs_unreadable", "reference MGRS illisible"},
    {Reason::mgrs_band, "mgrs_band", "lettre de bande inconnue"},
    {Reason::mgrs_column, "mgrs_column", "lettre de colonne hors de la zone"},
    {Reason::mgrs_row, "mgrs_row", "lettre de ligne inconnue"},
    {Reason::mgrs_square, "mgrs_square", "carre de 100 km inexistant dans la bande"},
    {Reason::mgrs_digits, "mgrs_digits", "chiffres hors du carre"},
    {Reason::mgrs_range, "mgrs_range", "position hors de la grille MGRS"},
    {Reason::mgrs_latitude, "mgrs_latitude", "latitude incoherente avec la position"},
    {Reason::unknown_error, "unknown_error", "erreur inconnue"},
    {Reason::disagree, "disagree", "les references de la ligne ne designent pas le meme point"},
    {Reason::band_s, "band_s",
     "le point n'est pas dans la bande S (32 a 40 degres Nord) : pour l'hemisphere sud, ecrire s ou sud apres la "
     "zone (33s, 33 sud)"},
    {Reason::forced_ups, "forced_ups", "hors du domaine UPS de la calotte (--zone 0)"},
    {Reason::wrong_hemisphere, "wrong_hemisphere", "le point n'est pas dans l'hemisphere de la zone imposee"},
    {Reason::line_too_long, "line_too_long", "ligne trop longue (plus de 65536 octets)"},
    {Reason::no_point, "no_point", "ligne sans position (vide, commentaire ou en-tete)"},
    {Reason::missing_column, "missing_column", "colonne de coordonnee absente de la ligne"},
    {Reason::empty_coordinate, "empty_coordinate", "champ de coordonnee vide"},
    {Reason::extra_text, "extra_text", "texte en trop dans un champ de coordonnee"},
    {Reason::no_columns, "no_columns", "en-tete sans colonnes de coordonnees (voir --colonnes)"},
    {Reason::unnamed_column, "unnamed_column", "colonne nommee par --colonnes absente de l'en-tete"},
    {Reason::zone_choice, "zone_choice", "zone : un entier de 0 (UPS) a 60, suivi ou non de n ou s"},
    {Reason::precision_choice, "precision_choice", "precision MGRS hors de -1 (zone seule) a 11 (1 um)"},
    {Reason::long_header, "long_header", "en-tete trop long (plus de 65536 octets)"},
    {Reason::lone_point, "lone_point", "point decimal sans chiffres"},
    {Reason::lettered_after_pair, "lettered_after_pair",
     "lettre d'hemisphere apres une position sans lettres : les deux valeurs ont une lettre, ou aucune"},
}};

// True when row i holds the reason of value i, for every i. With the rows of nul (1) and
// unknown_byte (2) exchanged, i = 1 would find 2 and the result would be false.
constexpr bool in_order() {
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        if (static_cast<std::size_t>(catalogue[i].reason) != i) return false;
    }
    return true;
}
// Without this check a misplaced row would still compile, and the lookups would quietly return
// another reason's name and text.
static_assert(in_order(), "the catalogue follows the enum");

}  // namespace

// An out-of-range value gives an empty view, whereas Reason::none gives "none": an empty name
// means that the value has no row.
std::string_view reason_name(Reason reason) noexcept {
    const auto i = static_cast<std::size_t>(reason);
    // operator[] checks nothing, so the bound is tested first. Reason::count equals the size and
    // falls outside; a negative value, if the enum's type allows one, becomes a huge size_t and
    // falls outside too.
    return i < catalogue.size() ? catalogue[i].name : std::string_view{};
}

// Same lookup as reason_name, but here an empty result is ambiguous: Reason::none has an empty
// text of its own, and a value outside the catalogue gives an empty view as well. Use reason_name
// to tell them apart.
std::string_view reason_text(Reason reason) noexcept {
    const auto i = static_cast<std::size_t>(reason);
    // The default view has a null data(), unlike the empty literal of Reason::none, so use the
    // result through its size and not as a C string.
    return i < catalogue.size() ? catalogue[i].text : std::string_view{};
}

}  // namespace kestrin
