// Each form looks only at the tokens from its index on; the line policy
// (read_line.cpp) tries them in every combination.
#include "coords/forms.hpp"

#include "coords/chars.hpp"
#include "kestrin/reasons.hpp"
#include "kestrin/utmups.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace kestrin::coords {

namespace {

constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

enum class Axis : std::uint8_t { none, latitude, longitude };

struct Hemisphere {
    Axis axis;
    bool negative;
};

// A hemisphere letter (N S E W O, either case) or word (nord, sud, est,
// ouest, north, south, east, west, any case), as web pages write them.
std::optional<Hemisphere> hemisphere_letter(const Token& t) {
    if (t.kind != TokenKind::word) return std::nullopt;
    if (t.text.size() > 1) {
        const std::string_view w = t.text;
        if (same_word(w, "nord") || same_word(w, "north")) return Hemisphere{Axis::latitude, false};
        if (same_word(w, "sud") || same_word(w, "south")) return Hemisphere{Axis::latitude, true};
        if (same_word(w, "est") || same_word(w, "east")) return Hemisphere{Axis::longitude, false};
        if (same_word(w, "ouest") || same_word(w, "west")) return Hemisphere{Axis::longitude, true};
        return std::nullopt;
    }
    switch (upper(t.text[0])) {
    case 'N':
        return Hemisphere{Axis::latitude, false};
    case 'S':
        return Hemisphere{Axis::latitude, true};
    case 'E':
        return Hemisphere{Axis::longitude, false};
    case 'W':
    case 'O':
        return Hemisphere{Axis::longitude, true};
    default:
        return std::nullopt;
    }
}

// One value of a position, with its hemisphere letter if any.
struct GeoValue {
    double value;
    Hemisphere hemisphere;
    std::size_t next;
    DigitUnit unit;
};

// Shape 0: number alone; 1: letter then number; 2: number then letter.
std::optional<GeoValue> geo_value(const Tokens& tokens, std::size_t i, int shape, Reason& error) {
    const std::size_t n = tokens.count;
    const std::size_t number_at = shape == 1 ? i + 1 : i;
    if (number_at >= n || tokens[number_at].kind != TokenKind::number) return std::nullopt;
    const Token& number = tokens[number_at];
    if (shape == 0) {
        // A letter glued to it must belong to it.
        if (number_at + 1 < n && tokens[number_at + 1].joined && hemisphere_letter(tokens[number_at + 1]))
            return std::nullopt;
        if (number_at > 0 && number.joined && hemisphere_letter(tokens[number_at - 1])) return std::nullopt;
    }
    Hemisphere h{Axis::none, false};
    std::size_t next = number_at + 1;
    if (shape == 1) {
        const auto letter = hemisphere_letter(tokens[i]);
        if (!letter) return std::nullopt;
        // A letter glued to the token before it belongs to that one.
        if (tokens[i].joined) return std::nullopt;
        h = *letter;
    } else if (shape == 2) {
        if (next >= n) return std::nullopt;
        const auto letter = hemisphere_letter(tokens[next]);
        if (!letter) return std::nullopt;
        if (next + 1 < n && tokens[next + 1].joined && !tokens[next].joined) return std::nullopt;
        h = *letter;
        ++next;
    }
    const std::optional<double> value = value_of(number, error);
    if (!value) return std::nullopt;
    if (h.axis != Axis::none && number.sign != 0) {
        error = Reason::sign_and_letter;
        return std::nullopt;
    }
    return GeoValue{h.negative ? -*value : *value, h, next, unit_of(number)};
}

// The geocaching and GPS form of one value at `i`: a hemisphere letter,
// whole degrees (a degree sign or not), then decimal minutes without marks
// below 60: N 45 49.957, N45 49.957, E 006° 51.912.
std::optional<GeoValue> degrees_and_minutes(const Tokens& tokens, std::size_t i) {
    if (i + 2 >= tokens.count) return std::nullopt;
    const auto letter = hemisphere_letter(tokens[i]);
    const Token& degrees = tokens[i + 1];
    const Token& minutes = tokens[i + 2];
    if (!letter || tokens[i].joined || degrees.kind != TokenKind::number || minutes.kind != TokenKind::number) {
        return std::nullopt;
    }
    const bool degree_sign = degrees.marked && degrees.text.find_first_of(":'\"ms") == std::string_view::npos;
    if (degrees.sign != 0 || degrees.parts != 1 || !degrees.exponent.empty() || degrees.has_fraction ||
        (degrees.marked && !degree_sign) || degrees.digits[0].whole.empty()) {
        return std::nullopt;
    }
    if (!plain(minutes) || minutes.sign != 0 || minutes.joined || !minutes.exponent.empty() ||
        minutes.digits[0].whole.empty() || minutes.digits[0].whole.size() > 2 || !(minutes.value < 60.0)) {
        return std::nullopt;
    }
    const Digits components[2] = {degrees.digits[0], minutes.digits[0]};
    const std::optional<double> value = exact_angle(components, 2);
    if (!value) return std::nullopt;
    const DigitUnit unit{static_cast<std::int16_t>(-static_cast<int>(minutes.digits[0].fraction.size())), 1};
    return GeoValue{letter->negative ? -*value : *value, *letter, i + 3, unit};
}

std::optional<int> zone_number(const Token& t) {
    if (!digits_only(t)) return std::nullopt;
    const std::string_view digits = t.digits[0].whole;
    if (digits.size() > 2) return std::nullopt;
    int zone = 0;
    for (char c : digits) zone = zone * 10 + (c - '0');
    return zone;
}

using kestrin::ups_band_letters;
// A written zone 0 stands for no zone at all: UPS references have none.
constexpr int no_zone = -1;
using kestrin::utm_band_letters;

// The band or hemisphere word after a UTM zone.
bool utm_letter(const Token& t, UtmReference& utm) {
    if (t.kind != TokenKind::word) return false;
    const std::string_view w = t.text;
    if (w.size() == 1) {
        const char c = w[0];
        if (c == 'n' || c == 's') {
            utm.band = 0;
            utm.north = c == 'n';
            return true;
        }
        if (utm_band_letters.find(c) == std::string_view::npos) return false;
        utm.band = c;
        utm.north = c >= 'N';
        return true;
    }
    if (same_word(w, "nord") || same_word(w, "north")) {
        utm.band = 0;
        utm.north = true;
        return true;
    }
    // SUD in capitals is band S and 100 km square UD, as an upper-case
    // letter after a zone is always a band: 57SUD is an MGRS reference.
    if (w != "SUD" && (same_word(w, "sud") || same_word(w, "south"))) {
        utm.band = 0;
        utm.north = false;
        return true;
    }
    return false;
}

// The band or hemisphere word of a UPS reference: a polar band letter in
// upper case, or a hemisphere in any case (no zone to clash with).
bool ups_letter(const Token& t, UtmReference& ups) {
    if (t.kind != TokenKind::word) return false;
    const std::string_view w = t.text;
    if (w.size() == 1 && ups_band_letters.find(w[0]) != std::string_view::npos) {
        ups.band = w[0];
        ups.north = w[0] >= 'Y';
        return true;
    }
    ups.band = 0;
    if (same_word(w, "n") || same_word(w, "nord") || same_word(w, "north")) {
        ups.north = true;
        return true;
    }
    if (same_word(w, "s") || same_word(w, "sud") || same_word(w, "south")) {
        ups.north = false;
        return true;
    }
    return false;
}

std::optional<double> metres(const Token& t, Reason& error) {
    if (!plain(t) || t.sign != 0) return std::nullopt;
    return value_of(t, error);
}

}  // namespace

std::optional<ValueReading> match_value(const Tokens& tokens, std::size_t i, ValueShape shape, Reason& error) {
    const std::optional<GeoValue> v = shape == ValueShape::degrees_minutes
                                          ? degrees_and_minutes(tokens, i)
                                          : geo_value(tokens, i, static_cast<int>(shape), error);
    if (!v) return std::nullopt;
    return ValueReading{v->value, static_cast<ValueAxis>(v->hemisphere.axis), v->next, v->unit};
}

PositionReadings match_position(const Tokens& tokens, std::size_t i) {
    PositionReadings out;
    for (int a = 0; a < 3; ++a) {
        Reason e1 = Reason::none;
        const auto first = geo_value(tokens, i, a, e1);
        if (!first) {
            if (e1 != Reason::none) out.error = e1;
            continue;
        }
        for (int b = 0; b < 3; ++b) {
            if ((a == 0) != (b == 0)) continue;  // both lettered or neither
            Reason e2 = Reason::none;
            const auto second = geo_value(tokens, first->next, b, e2);
            if (!second) {
                if (e2 != Reason::none) out.error = e2;
                continue;
            }
            if (a != 0 && first->hemisphere.axis == second->hemisphere.axis) {
                out.error = first->hemisphere.axis == Axis::latitude ? Reason::two_latitudes : Reason::two_longitudes;
                continue;
            }
            // Without letters the latitude comes first.
            const bool latitude_first = a == 0 || first->hemisphere.axis == Axis::latitude;
            const Position p =
                latitude_first ? Position{first->value, second->value} : Position{second->value, first->value};
            const DigitUnit lat = latitude_first ? first->unit : second->unit;
            const DigitUnit lon = latitude_first ? second->unit : first->unit;
            out.found[static_cast<std::size_t>(out.count++)] = {p, a != 0, second->next, {lat, lon}};
        }
    }
    // Degrees and decimal minutes behind their letters, both values.
    if (const auto first = degrees_and_minutes(tokens, i)) {
        if (const auto second = degrees_and_minutes(tokens, first->next);
            second && first->hemisphere.axis != second->hemisphere.axis) {
            const bool latitude_first = first->hemisphere.axis == Axis::latitude;
            const Position p =
                latitude_first ? Position{first->value, second->value} : Position{second->value, first->value};
            const DigitUnit lat = latitude_first ? first->unit : second->unit;
            const DigitUnit lon = latitude_first ? second->unit : first->unit;
            out.found[static_cast<std::size_t>(out.count++)] = {p, true, second->next, {lat, lon}};
        }
    }
    return out;
}

std::optional<std::size_t> match_utm(const Tokens& tokens, std::size_t i, UtmReference& utm, Reason& error) {
    if (i + 2 < tokens.count && ups_letter(tokens[i], utm)) {
        utm.zone = kestrin::zone_ups;
        const auto easting = metres(tokens[i + 1], error);
        const auto northing = easting ? metres(tokens[i + 2], error) : std::nullopt;
        if (!northing) return std::nullopt;
        utm.easting = *easting;
        utm.northing = *northing;
        utm.units[0] = unit_of(tokens[i + 1]);
        utm.units[1] = unit_of(tokens[i + 2]);
        return i + 3;
    }
    if (i + 3 >= tokens.count) return std::nullopt;
    const auto zone = zone_number(tokens[i]);
    if (!zone || !utm_letter(tokens[i + 1], utm)) return std::nullopt;
    // A written zone 0 is no zone: UPS has none.
    utm.zone = *zone == kestrin::zone_ups ? no_zone : *zone;
    const auto easting = metres(tokens[i + 2], error);
    if (!easting) return std::nullopt;
    utm.easting = *easting;
    utm.units[0] = utm.units[1] = unit_of(tokens[i + 2]);
    const Token& last = tokens[i + 3];
    if (last.kind == TokenKind::stars) {
        utm.northing = not_a_number;  // the dialogue's southern northing, unknown
    } else {
        const auto northing = metres(last, error);
        if (!northing) return std::nullopt;
        utm.northing = *northing;
        utm.units[1] = unit_of(last);
    }
    return i + 4;
}

std::optional<std::size_t> match_mgrs(std::string_view line, const Tokens& tokens, std::size_t i, kestrin::Mgrs& mgrs,
                                      Reason& error) {
    const std::size_t n = tokens.count;
    if (i >= n) return std::nullopt;
    // The zone, absent in UPS, whose references start with a polar band.
    std::size_t j = zone_number(tokens[i]) ? i + 1 : i;
    if (j >= n) return std::nullopt;
    if (j == i && (tokens[i].kind != TokenKind::word ||
                   ups_band_letters.find(upper(tokens[i].text[0])) == std::string_view::npos)) {
        return std::nullopt;
    }
    const Token& letters = tokens[j];
    if (letters.kind != TokenKind::word) return std::nullopt;
    bool split_zone = false;  // blanks between the zone and its band
    if (letters.text.size() == 1) {
        const bool square = j + 1 < n && tokens[j + 1].kind == TokenKind::word && tokens[j + 1].text.size() == 2;
        // The grid zone alone (32T, and Z in capitals on a cap), last on
        // the line or before the extras (labelled, or a field of their own).
        const bool extras_next = j + 1 == n || tokens[j + 1].kind == TokenKind::label ||
                                 line.substr(tokens[j].end, tokens[j + 1].begin - tokens[j].end).find_first_of(",;") !=
                                     std::string_view::npos;
        if (!square) {
            if (!extras_next || (j == i && upper(letters.text[0]) != letters.text[0])) return std::nullopt;
            const std::string_view text = line.substr(tokens[i].begin, letters.end - tokens[i].begin);
            if (kestrin::parse_mgrs(text, mgrs) != kestrin::Error::none) return std::nullopt;
            return j + 1;
        }
        split_zone = j == i + 1 && !letters.joined;
        ++j;
    } else if (letters.text.size() != 3) {
        return std::nullopt;
    }
    ++j;
    for (int run = 0; run < 2 && j < n && digits_only(tokens[j]); ++run) {
        // A run glued to the letters, or separated by blanks only: after a
        // comma or a semicolon comes the next field (an EPSG code in CSV).
        const std::string_view gap = line.substr(tokens[j - 1].end, tokens[j].begin - tokens[j - 1].end);
        if (gap.find_first_of(",;") != std::string_view::npos) break;
        ++j;
    }
    std::string_view text = line.substr(tokens[i].begin, tokens[j - 1].end - tokens[i].begin);
    for (char c : text) {
        if (c == ',' || c == ';') return std::nullopt;
    }
    // Blanks between the zone and its band, before a square (32 T LR 34200
    // 77664), as a UTM reference has them: the grid reads the two glued.
    std::array<char, 64> glued{};
    if (split_zone && text.size() < glued.size()) {
        const std::size_t band_at = tokens[i + 1].begin - tokens[i].begin;
        const std::size_t zone_length = tokens[i].end - tokens[i].begin;
        std::copy_n(text.data(), zone_length, glued.data());
        std::copy(text.begin() + static_cast<std::ptrdiff_t>(band_at), text.end(), glued.data() + zone_length);
        text = std::string_view(glued.data(), zone_length + text.size() - band_at);
    }
    const kestrin::Error e = kestrin::parse_mgrs(text, mgrs);
    if (e != kestrin::Error::none) {
        // Three letters alone, not in capitals (abc), that name no square
        // are a word more likely than a reference: the line says it is
        // neither, not which letter is wrong.
        const bool word =
            text.size() == 3 && std::any_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
        if (!word) error = kestrin::mgrs_reason(e);
        return std::nullopt;
    }
    return j;
}

}  // namespace kestrin::coords
