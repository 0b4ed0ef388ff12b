/// Why kestrin-conv's reader refuses a line: the French texts it prints
/// after "ERREUR : ", plain ASCII, each written once. The grid's own words
/// (grid::describe) are added to them for a malformed MGRS reference.
#pragma once

#include <string_view>

namespace conv::reason {

inline constexpr std::string_view nul = "caractere nul (octet 0)";
inline constexpr std::string_view unknown_byte = "caractere non reconnu";
inline constexpr std::string_view too_many = "trop d'elements sur la ligne";
inline constexpr std::string_view long_number = "nombre trop long";
inline constexpr std::string_view out_of_doubles = "nombre hors des limites des doubles";
inline constexpr std::string_view two_separators = "deux separateurs decimaux dans un nombre";
inline constexpr std::string_view empty_field = "champ vide entre deux separateurs";
inline constexpr std::string_view lone_sign = "signe sans nombre";
inline constexpr std::string_view bad_marks = "degres, minutes, secondes mal ecrits";
inline constexpr std::string_view sixty = "minutes ou secondes hors de 0 a 60";
inline constexpr std::string_view sign_and_letter = "signe et lettre d'hemisphere sur la meme valeur";
inline constexpr std::string_view two_latitudes = "deux latitudes (N ou S deux fois)";
inline constexpr std::string_view two_longitudes = "deux longitudes (E, W ou O deux fois)";
inline constexpr std::string_view not_understood = "ni position, ni reference UTM ou MGRS";
inline constexpr std::string_view ambiguous = "ligne ambigue (lue de deux facons)";
inline constexpr std::string_view comma = "virgule ambigue : separateur ou decimale ?";

}  // namespace conv::reason
