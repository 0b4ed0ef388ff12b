// One pass over the bytes makes tokens (numbers with their degree, minute
// and second marks, words, labels, asterisks); a small backtracking
// matcher then takes them as [position] [UTM] [MGRS] [extras].
#include "conv/read_line.hpp"

#include "conv/angle.hpp"
#include "conv/reasons.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <new>
#include <optional>
#include <system_error>

namespace conv {

namespace {

constexpr std::size_t max_tokens = 32;
constexpr std::size_t max_number_length = 100;
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

namespace reason {
constexpr std::string_view nul = "caractere nul (octet 0)";
constexpr std::string_view unknown_byte = "caractere non reconnu";
constexpr std::string_view too_many = "trop d'elements sur la ligne";
constexpr std::string_view long_number = "nombre trop long";
constexpr std::string_view empty_field = "champ vide entre deux separateurs";
constexpr std::string_view lone_sign = "signe sans nombre";
constexpr std::string_view bad_marks = "degres, minutes, secondes mal ecrits";
constexpr std::string_view sixty = "minutes ou secondes hors de 0 a 60";
constexpr std::string_view not_understood = "ni position, ni reference UTM ou MGRS";
constexpr std::string_view ambiguous = "ligne ambigue (lue de deux facons)";
constexpr std::string_view comma = "virgule ambigue : separateur ou decimale ?";
}  // namespace reason

// --- Bytes

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_blank(char c) { return c == ' ' || c == '\t'; }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr auto latin1_degree = static_cast<char>(0xB0);
constexpr auto utf8_lead = static_cast<char>(0xC2);
constexpr auto utf8_e2 = static_cast<char>(0xE2);
constexpr auto utf8_80 = static_cast<char>(0x80);
constexpr auto utf8_prime = static_cast<char>(0xB2);
constexpr auto utf8_double_prime = static_cast<char>(0xB3);

class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}
    bool done() const { return at_ >= text_.size(); }
    char peek(std::size_t ahead = 0) const { return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0'; }
    std::size_t at() const { return at_; }
    void skip(std::size_t n = 1) { at_ += n; }
    void go(std::size_t to) { at_ = to; }
    std::string_view slice(std::size_t from, std::size_t to) const { return text_.substr(from, to - from); }

    /// Length of a degree sign here (UTF-8, Latin-1, d), 0 if none.
    std::size_t degree_mark() const {
        if (peek() == utf8_lead && peek(1) == latin1_degree) return 2;
        if (peek() == latin1_degree || peek() == 'd') return 1;
        return 0;
    }
    /// Length of a minute mark here (' m, prime), 0 if none; two
    /// apostrophes are a second mark, not a minute mark.
    std::size_t minute_mark() const {
        if (peek() == '\'' && peek(1) != '\'') return 1;
        if (peek() == 'm') return 1;
        if (peek() == utf8_e2 && peek(1) == utf8_80 && peek(2) == utf8_prime) return 3;
        return 0;
    }
    /// Length of a second mark here (" '' s, double prime), 0 if none.
    std::size_t second_mark() const {
        if (peek() == '"' || peek() == 's') return 1;
        if (peek() == '\'' && peek(1) == '\'') return 2;
        if (peek() == utf8_e2 && peek(1) == utf8_80 && peek(2) == utf8_double_prime) return 3;
        return 0;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// --- Tokens

enum class TokenKind : std::uint8_t { number, word, label, stars };

// Plain data without initializers: a line's tokens are made in a fixed
// array, and only those made are ever read.
struct Token {
    TokenKind kind;
    bool joined;  ///< no separator between it and the token before
    std::size_t begin, end;
    std::string_view text;  ///< the word, the label's name, or the number as written
    // Numbers:
    char sign;    ///< '+', '-' or 0
    int parts;    ///< components written: degrees [, minutes [, seconds]]
    bool marked;  ///< written with degree, minute or second marks or colons
    bool has_fraction;
    bool has_exponent;   ///< a plain decimal with an exponent (4.5e1)
    bool comma_decimal;  ///< its decimal separator is a comma
    Digits digits[3];
    double value;                  ///< its value, signed, when value_error is empty
    std::string_view value_error;  ///< why it has no value
};

std::optional<double> compute_value(const Token& t, std::string_view& error);

struct Tokens {
    // Slots left unmade until a token is made in them: clearing them all
    // for every line would cost more than reading it.
    union Slot {
        Slot() {}  // NOLINT(modernize-use-equals-default): must not initialize the token
        Token token;
    };
    std::array<Slot, max_tokens> slots;
    const Token& operator[](std::size_t i) const { return slots[i].token; }
    Token& make() { return *new (&slots[count].token) Token{}; }
    std::size_t count = 0;
    std::string_view error;
};

// Reads the digits of one component at the cursor: digits, then one
// decimal separator and digits. False when there is no digit at all.
bool scan_component(Cursor& c, bool comma_decimal, Digits& out, bool& comma_used, std::string_view& error) {
    const std::size_t start = c.at();
    while (is_digit(c.peek())) c.skip();
    out.whole = c.slice(start, c.at());
    out.fraction = {};
    const char separator = c.peek();
    const bool point = separator == '.';
    // A decimal comma stands between two digits.
    const bool comma = comma_decimal && separator == ',' && !out.whole.empty() && is_digit(c.peek(1));
    if (point || comma) {
        c.skip();
        const std::size_t fraction_start = c.at();
        while (is_digit(c.peek())) c.skip();
        out.fraction = c.slice(fraction_start, c.at());
        comma_used = comma_used || comma;
    }
    if (out.whole.empty() && out.fraction.empty()) return false;
    if (c.at() - start > max_number_length) error = reason::long_number;
    return true;
}

// Whether a component with the given mark follows after blanks, so that a
// value spelt "45 degree 49' 57.4"" runs on across them.
bool continues_after_blanks(Cursor c, bool comma_decimal, bool want_minute) {
    if (!is_blank(c.peek())) return false;
    while (is_blank(c.peek())) c.skip();
    if (!is_digit(c.peek())) return false;
    Digits d{};
    bool comma = false;
    std::string_view error;
    if (!scan_component(c, comma_decimal, d, comma, error)) return false;
    return want_minute ? c.minute_mark() != 0 : c.second_mark() != 0;
}

// A number at the cursor (a sign, a digit or a point): a decimal value, or
// degrees with minutes and seconds.
bool scan_number(Cursor& c, bool comma_decimal, Token& t, std::string_view& error) {
    t.kind = TokenKind::number;
    if (c.peek() == '+' || c.peek() == '-') {
        t.sign = c.peek();
        c.skip();
    }
    bool comma = false;
    if (!scan_component(c, comma_decimal, t.digits[0], comma, error)) {
        error = reason::lone_sign;
        return false;
    }
    t.parts = 1;
    t.has_fraction = !t.digits[0].fraction.empty();
    auto next_component = [&](int index) {
        if (t.has_fraction) {
            error = reason::bad_marks;  // only the last component has a fraction
            return false;
        }
        if (!scan_component(c, comma_decimal, t.digits[index], comma, error)) {
            error = reason::bad_marks;
            return false;
        }
        t.parts = index + 1;
        t.has_fraction = !t.digits[index].fraction.empty();
        return true;
    };

    // An exponent: e or E straight after the digits and before a digit
    // (with its sign), so that 7E and 7 E stay a hemisphere.
    if ((c.peek() == 'e' || c.peek() == 'E') &&
        (is_digit(c.peek(1)) || ((c.peek(1) == '+' || c.peek(1) == '-') && is_digit(c.peek(2))))) {
        c.skip(2);
        while (is_digit(c.peek())) c.skip();
        t.has_exponent = true;
        t.comma_decimal = comma;
        return error.empty();
    }
    if (c.peek() == ':') {
        t.marked = true;
        c.skip();
        if (!next_component(1)) return false;
        if (c.peek() == ':') {
            c.skip();
            if (!next_component(2)) return false;
        }
    } else if (const std::size_t degree = c.degree_mark(); degree != 0) {
        t.marked = true;
        c.skip(degree);
        bool minutes = false;
        if (is_digit(c.peek())) {
            minutes = true;
        } else if (continues_after_blanks(c, comma_decimal, true)) {
            while (is_blank(c.peek())) c.skip();
            minutes = true;
        }
        if (minutes) {
            if (!next_component(1)) return false;
            if (const std::size_t minute = c.minute_mark(); minute != 0) {
                c.skip(minute);
                bool seconds = false;
                if (is_digit(c.peek())) {
                    seconds = true;
                } else if (continues_after_blanks(c, comma_decimal, false)) {
                    while (is_blank(c.peek())) c.skip();
                    seconds = true;
                }
                if (seconds) {
                    if (!next_component(2)) return false;
                    if (const std::size_t second = c.second_mark(); second != 0) c.skip(second);
                }
            }
        }
    } else if (c.minute_mark() != 0 || c.second_mark() == 2 || c.peek() == '"') {
        // "49'" or "57"" alone: minutes or seconds without degrees.
        error = reason::bad_marks;
        return false;
    }
    t.comma_decimal = comma;
    return error.empty();
}

// Every byte of the line is one that some form accepts.
std::string_view check_bytes(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char b = line[i];
        if (b == '\0') return reason::nul;
        if (is_digit(b) || is_letter(b) || is_blank(b)) continue;
        switch (b) {
        case '+':
        case '-':
        case '.':
        case ',':
        case ';':
        case ':':
        case '\'':
        case '"':
        case '=':
        case '*':
        case latin1_degree:
            continue;
        default:
            break;
        }
        if (b == utf8_lead && i + 1 < line.size() && line[i + 1] == latin1_degree) {
            ++i;
            continue;
        }
        if (b == utf8_e2 && i + 2 < line.size() && line[i + 1] == utf8_80 &&
            (line[i + 2] == utf8_prime || line[i + 2] == utf8_double_prime)) {
            i += 2;
            continue;
        }
        return reason::unknown_byte;
    }
    return {};
}

Tokens tokenize(std::string_view line, bool comma_decimal) {
    Tokens out;
    Cursor c(line);
    int punctuation = 0;  // separators met since the last token
    bool separated = true;
    bool first = true;
    while (!c.done()) {
        const char b = c.peek();
        if (is_blank(b)) {
            c.skip();
            separated = true;
            continue;
        }
        if (b == ';' || (b == ',' && !comma_decimal)) {
            if (first || ++punctuation > 1) {
                out.error = reason::empty_field;
                return out;
            }
            c.skip();
            separated = true;
            continue;
        }
        if (out.count == max_tokens) {
            out.error = reason::too_many;
            return out;
        }
        Token& t = out.make();
        t.parts = 1;
        t.joined = !separated && !first;
        t.begin = c.at();
        if (is_digit(b) || b == '+' || b == '-' || b == '.' || b == ',') {
            std::string_view error;
            if (b == ',' || !scan_number(c, comma_decimal, t, error)) {
                out.error = error.empty() ? reason::not_understood : error;
                return out;
            }
            t.text = c.slice(t.begin, c.at());
            t.value = compute_value(t, t.value_error).value_or(0.0);
        } else if (is_letter(b)) {
            while (is_letter(c.peek())) c.skip();
            t.kind = TokenKind::word;
            if (c.peek() == '=') {
                t.kind = TokenKind::label;
                t.text = c.slice(t.begin, c.at());
                c.skip();
            }
        } else if (b == '*') {
            while (c.peek() == '*') c.skip();
            t.kind = TokenKind::stars;
        } else {
            out.error = reason::not_understood;
            return out;
        }
        t.end = c.at();
        if (t.kind != TokenKind::label) t.text = c.slice(t.begin, t.end);
        ++out.count;
        first = false;
        separated = false;
        punctuation = 0;
    }
    if (punctuation != 0) out.error = reason::empty_field;
    return out;
}

// --- Values

bool plain(const Token& t) { return t.kind == TokenKind::number && !t.marked; }
bool unsigned_integer(const Token& t) {
    return plain(t) && t.sign == 0 && !t.has_fraction && !t.digits[0].whole.empty() &&
           t.text.find('.') == std::string_view::npos;
}

// The value of a number token; nothing when it cannot be read (too many
// digits, minutes or seconds of 60 or more).
std::optional<double> compute_value(const Token& t, std::string_view& error) {
    std::optional<double> magnitude;
    if (t.has_exponent) {
        // Normalised into a buffer: no '+' sign, a point for a comma.
        std::array<char, max_number_length + 8> text{};
        std::size_t n = 0;
        for (const char c : t.text) {
            if (n == text.size()) break;
            if (c == '+' && n == 0) continue;
            text[n++] = c == ',' ? '.' : c;
        }
        double value = 0.0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + n, value, std::chars_format::general);
        if (ec != std::errc{} || end != text.data() + n || t.text.size() > max_number_length) {
            error = ec == std::errc::result_out_of_range ? std::string_view("nombre hors des limites des doubles")
                                                         : reason::long_number;
            return std::nullopt;
        }
        return value;
    }
    if (t.parts == 1) {
        const std::string_view whole = t.digits[0].whole;
        const std::string_view fraction = t.digits[0].fraction;
        if (whole.size() + fraction.size() > max_number_length) {
            error = reason::long_number;
            return std::nullopt;
        }
        if (const auto quick = quick_decimal(whole, fraction)) return t.sign == '-' ? -*quick : *quick;
        // Straight from the text: digits and a point.
        const char* first = t.text.data() + (t.sign != 0 ? 1 : 0);
        const char* last = t.text.data() + t.text.size();
        double value = 0.0;
        if (!t.comma_decimal && !whole.empty() && !fraction.empty()) {
            const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::fixed);
            if (ec == std::errc{} && end == last) magnitude = value;
        } else if (fraction.empty() && !whole.empty() && t.text.back() != '.') {
            const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::fixed);
            if (ec == std::errc{} && end == last) magnitude = value;
        }
        if (!magnitude) {
            if (whole.size() + fraction.size() > max_component_digits) {
                error = reason::long_number;
                return std::nullopt;
            }
            magnitude = exact_angle(t.digits, 1);
        }
    } else {
        for (int i = 1; i < t.parts; ++i) {
            // Whole minutes and seconds below 60: two digits at most, after
            // any leading zeros.
            std::string_view whole = t.digits[i].whole;
            while (whole.size() > 1 && whole.front() == '0') whole.remove_prefix(1);
            if (whole.size() > 2 || (whole.size() == 2 && whole[0] >= '6')) {
                error = reason::sixty;
                return std::nullopt;
            }
        }
        magnitude = exact_angle(t.digits, t.parts);
    }
    if (!magnitude) {
        if (error.empty()) error = reason::long_number;
        return std::nullopt;
    }
    return t.sign == '-' ? -*magnitude : *magnitude;
}

std::optional<double> value_of(const Token& t, std::string_view& error) {
    if (!t.value_error.empty()) {
        error = t.value_error;
        return std::nullopt;
    }
    return t.value;
}

// --- Forms

enum class Axis : std::uint8_t { none, latitude, longitude };

struct Hemisphere {
    Axis axis;
    bool negative;
};

// A single hemisphere letter (N S E W O, either case).
std::optional<Hemisphere> hemisphere_letter(const Token& t) {
    if (t.kind != TokenKind::word || t.text.size() != 1) return std::nullopt;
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

struct Match {
    std::size_t next = 0;
    std::string_view error;  // a form that was recognised but is wrong
};

struct Parse {
    Reading reading;
    std::size_t next = 0;
};

/// One value of a position at `i`: [letter] number [letter]; `lettered`
/// chooses whether a letter is wanted, `before` on which side.
struct GeoValue {
    double value;
    Hemisphere hemisphere;
    std::size_t next;
};

std::optional<GeoValue> geo_value(const Tokens& tokens, std::size_t i, int shape, std::string_view& error) {
    // shape 0: number alone; 1: letter then number; 2: number then letter.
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
        error = "signe et lettre d'hemisphere sur la meme valeur";
        return std::nullopt;
    }
    return GeoValue{h.negative ? -*value : *value, h, next};
}

// Every reading of a position at `i`: up to nine shapes; calls `found`
// with each one that works.
template <typename Found>
void match_position(const Tokens& tokens, std::size_t i, std::string_view& error, Found found) {
    for (int a = 0; a < 3; ++a) {
        std::string_view e1;
        const auto first = geo_value(tokens, i, a, e1);
        if (!first) {
            if (!e1.empty()) error = e1;
            continue;
        }
        for (int b = 0; b < 3; ++b) {
            if ((a == 0) != (b == 0)) continue;  // both lettered or neither
            std::string_view e2;
            const auto second = geo_value(tokens, first->next, b, e2);
            if (!second) {
                if (!e2.empty()) error = e2;
                continue;
            }
            if (a != 0 && first->hemisphere.axis == second->hemisphere.axis) {
                error = first->hemisphere.axis == Axis::latitude ? "deux latitudes (N ou S deux fois)"
                                                                 : "deux longitudes (E, W ou O deux fois)";
                continue;
            }
            // Without letters the latitude comes first.
            const bool latitude_first = a == 0 || first->hemisphere.axis == Axis::latitude;
            const Position p =
                latitude_first ? Position{first->value, second->value} : Position{second->value, first->value};
            found(p, second->next);
        }
    }
}

std::optional<int> zone_number(const Token& t) {
    if (!unsigned_integer(t) || t.parts != 1) return std::nullopt;
    const std::string_view digits = t.digits[0].whole;
    if (digits.size() > 2) return std::nullopt;
    int zone = 0;
    for (char c : digits) zone = zone * 10 + (c - '0');
    return zone;
}

bool same_word(std::string_view word, std::string_view lower_case) {
    if (word.size() != lower_case.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (static_cast<char>(upper(word[i]) - 'A' + 'a') != lower_case[i]) return false;
    }
    return true;
}

constexpr std::string_view band_letters = "CDEFGHJKLMNPQRSTUVWX";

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
        if (band_letters.find(c) == std::string_view::npos) return false;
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

std::optional<double> metres(const Token& t, std::string_view& error) {
    if (!plain(t) || t.sign != 0) return std::nullopt;
    return value_of(t, error);
}

constexpr std::string_view ups_band_letters = "ABYZ";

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

// A UTM reference at `i` (zone, letter, easting, northing) or a UPS one
// (letter, easting, northing).
std::optional<std::size_t> match_utm(const Tokens& tokens, std::size_t i, UtmReference& utm, std::string_view& error) {
    if (i + 2 < tokens.count && ups_letter(tokens[i], utm)) {
        utm.zone = kestrin::zone_ups;
        const auto easting = metres(tokens[i + 1], error);
        const auto northing = easting ? metres(tokens[i + 2], error) : std::nullopt;
        if (!northing) return std::nullopt;
        utm.easting = *easting;
        utm.northing = *northing;
        return i + 3;
    }
    if (i + 3 >= tokens.count) return std::nullopt;
    const auto zone = zone_number(tokens[i]);
    if (!zone || !utm_letter(tokens[i + 1], utm)) return std::nullopt;
    // A written zone 0 is no zone: UPS has none.
    utm.zone = *zone == kestrin::zone_ups ? -1 : *zone;  // no zone 0: the conversion refuses it
    const auto easting = metres(tokens[i + 2], error);
    if (!easting) return std::nullopt;
    utm.easting = *easting;
    const Token& last = tokens[i + 3];
    if (last.kind == TokenKind::stars) {
        utm.northing = not_a_number;  // the dialogue's southern northing, unknown
    } else {
        const auto northing = metres(last, error);
        if (!northing) return std::nullopt;
        utm.northing = *northing;
    }
    return i + 4;
}

bool digits_only(const Token& t) { return unsigned_integer(t) && t.parts == 1 && t.digits[0].fraction.empty(); }

// An MGRS reference at `i`: zone (none in UPS), band and square letters
// (one word or two), then up to two runs of digits; its text goes to
// kestrin::parse_mgrs.
std::optional<std::size_t> match_mgrs(std::string_view line, const Tokens& tokens, std::size_t i, kestrin::Mgrs& mgrs,
                                      std::string_view& error) {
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
    if (letters.text.size() == 1) {
        if (j + 1 >= n || tokens[j + 1].kind != TokenKind::word || tokens[j + 1].text.size() != 2) return std::nullopt;
        ++j;
    } else if (letters.text.size() != 3) {
        return std::nullopt;
    }
    ++j;
    for (int run = 0; run < 2 && j < n && digits_only(tokens[j]); ++run) {
        // A run glued to the letters, or separated by blanks only.
        ++j;
    }
    const std::string_view text = line.substr(tokens[i].begin, tokens[j - 1].end - tokens[i].begin);
    for (char c : text) {
        if (c == ',' || c == ';') return std::nullopt;
    }
    const kestrin::Error e = kestrin::parse_mgrs(text, mgrs);
    if (e != kestrin::Error::none) {
        error = mgrs_reason(e);
        return std::nullopt;
    }
    return j;
}

constexpr std::string_view extra_labels[] = {"k", "distorsion", "convergence"};

// The extras after the references: labels with their numbers, or bare
// numbers in a CSV row after a header that names them.
bool match_extras(const Tokens& tokens, std::size_t i, const ReadContext& context) {
    const std::size_t n = tokens.count;
    if (i == n) return true;
    if (tokens[i].kind == TokenKind::label) {
        std::size_t label = 0;
        while (i < n) {
            if (tokens[i].kind != TokenKind::label || i + 1 >= n || !plain(tokens[i + 1]) || !tokens[i + 1].joined)
                return false;
            while (label < std::size(extra_labels) && tokens[i].text != extra_labels[label]) ++label;
            if (label == std::size(extra_labels)) return false;
            ++label;
            i += 2;
        }
        return true;
    }
    if (static_cast<int>(n - i) != context.csv_extras) return false;
    for (; i < n; ++i) {
        if (!plain(tokens[i])) return false;
    }
    return true;
}

// Every complete reading of the tokens; `count` says how many there were.
struct Outcome {
    Reading reading;
    int count = 0;
    std::string_view error;
};

void match_line(std::string_view line, const Tokens& tokens, const ReadContext& context, Outcome& out) {
    auto after_position = [&](Reading r, std::size_t i) {
        // [UTM] [MGRS] [extras]
        auto finish = [&](const Reading& done, std::size_t at) {
            if (!match_extras(tokens, at, context)) return;
            if (!done.has_position && !done.has_utm && !done.has_mgrs) return;
            if (out.count == 0) {
                out.reading = done;
            } else {
                const Reading& a = out.reading;
                const bool same = a.has_position == done.has_position && a.has_utm == done.has_utm &&
                                  a.has_mgrs == done.has_mgrs &&
                                  (!a.has_position || (a.position.latitude == done.position.latitude &&
                                                       a.position.longitude == done.position.longitude));
                if (same) return;
            }
            ++out.count;
        };
        auto after_utm = [&](Reading u, std::size_t at) {
            finish(u, at);
            kestrin::Mgrs m{};
            std::string_view e;
            if (const auto next = match_mgrs(line, tokens, at, m, e)) {
                u.has_mgrs = true;
                u.mgrs = m;
                if (!u.has_position && !u.has_utm) u.first = RefKind::mgrs;
                finish(u, *next);
            } else if (!e.empty()) {
                out.error = e;
            }
        };
        after_utm(r, i);
        UtmReference utm{};
        std::string_view e;
        if (const auto next = match_utm(tokens, i, utm, e)) {
            Reading u = r;
            u.has_utm = true;
            u.utm = utm;
            if (!u.has_position) u.first = RefKind::utm;
            after_utm(u, *next);
        } else if (!e.empty()) {
            out.error = e;
        }
    };
    after_position(Reading{}, 0);
    std::string_view e;
    match_position(tokens, 0, e, [&](const Position& p, std::size_t next) {
        Reading r{};
        r.has_position = true;
        r.position = p;
        r.first = RefKind::position;
        after_position(r, next);
    });
    if (!e.empty() && out.error.empty()) out.error = e;
}

Outcome read_with(std::string_view line, const ReadContext& context, bool comma_decimal) {
    Outcome out;
    const Tokens tokens = tokenize(line, comma_decimal);
    if (!tokens.error.empty()) {
        out.error = tokens.error;
        return out;
    }
    // The common line, two numbers, without the matcher.
    if (tokens.count == 2 && tokens[0].kind == TokenKind::number && tokens[1].kind == TokenKind::number) {
        std::string_view error;
        const auto latitude = value_of(tokens[0], error);
        const auto longitude = value_of(tokens[1], error);
        if (latitude && longitude) {
            out.count = 1;
            out.reading.has_position = true;
            out.reading.position = {*latitude, *longitude};
        } else {
            out.error = error;
        }
        return out;
    }
    match_line(line, tokens, context, out);
    return out;
}

// A header line of the program's CSV output: known column names, in their
// order and in their groups (latitude and longitude; zone, est and nord),
// separated by commas or by semicolons, starting with a reference.
std::optional<int> header_extras(std::string_view line) {
    if (line.empty() || !is_letter(line[0])) return std::nullopt;
    const char separator = line.find(';') != std::string_view::npos ? ';' : ',';
    // One past each column's group, and whether a group starts there.
    constexpr int group_end[column_count] = {2, 2, 5, 5, 5, 6, 8, 8, 9};
    constexpr bool group_start[column_count] = {true, false, true, false, false, true, true, false, true};
    int next_column = 0;
    int group_left = 0;  // columns still owed to the group begun
    int extras = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(line.find(separator, start), line.size());
        const std::string_view name = line.substr(start, end - start);
        int column = next_column;
        while (column < column_count && column_names[column] != name) ++column;
        if (column == column_count) return std::nullopt;
        if (group_left > 0 ? column != next_column : !group_start[column]) return std::nullopt;
        if (next_column == 0 && column >= static_cast<int>(Column::scale)) return std::nullopt;
        if (group_left == 0) group_left = group_end[column] - column;
        --group_left;
        if (column >= static_cast<int>(Column::scale)) ++extras;
        next_column = column + 1;
        if (end == line.size()) break;
        start = end + 1;
    }
    if (group_left != 0) return std::nullopt;
    return extras;
}

// The common line, read without tokens: two plain decimal numbers (sign,
// digits, a decimal point) separated by blanks, or by one comma or
// semicolon with blanks around it. Every line it takes, the general reader
// would read the same way; anything else is left to that one.
bool fast_number(std::string_view line, std::size_t& at, double& value) {
    static constexpr double powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* const text = line.data();
    const std::size_t n = line.size();
    std::size_t i = at;  // in a register, not through the reference
    const bool negative = i < n && text[i] == '-';
    if (i < n && (text[i] == '-' || text[i] == '+')) ++i;
    // Two tight loops, the whole digits and the decimals, into one integer
    // (it may wrap beyond 19 digits; such a number goes to the general
    // reader anyway).
    std::uint64_t digits = 0;
    const std::size_t whole_start = i;
    while (i < n && is_digit(text[i])) digits = digits * 10 + static_cast<std::uint64_t>(text[i++] - '0');
    const std::size_t whole = i - whole_start;
    std::size_t decimals = 0;
    if (i < n && text[i] == '.') {
        const std::size_t fraction_start = ++i;
        while (i < n && is_digit(text[i])) digits = digits * 10 + static_cast<std::uint64_t>(text[i++] - '0');
        decimals = i - fraction_start;
        if (decimals == 0) return false;
    }
    at = i;
    // Beyond 15 digits the division is no longer exact: the general reader.
    if (whole == 0 || whole + decimals > 15) return false;
    // Exact: both operands are doubles exactly (digits < 2^53), and the
    // division rounds once.
    const double magnitude = static_cast<double>(static_cast<std::int64_t>(digits)) / powers[decimals];
    value = negative ? -magnitude : magnitude;
    return true;
}

bool fast_pair(std::string_view line, Position& p) {
    const std::size_t n = line.size();
    std::size_t i = 0;
    while (i < n && is_blank(line[i])) ++i;
    if (!fast_number(line, i, p.latitude)) return false;
    const std::size_t gap = i;
    while (i < n && is_blank(line[i])) ++i;
    if (i < n && (line[i] == ',' || line[i] == ';')) {
        ++i;
        while (i < n && is_blank(line[i])) ++i;
    }
    if (i == gap) return false;
    if (!fast_number(line, i, p.longitude)) return false;
    while (i < n && is_blank(line[i])) ++i;
    return i == n;
}

}  // namespace

Reading read_line(std::string_view line, ReadContext& context) {
    Reading r;
    if (fast_pair(line, r.position)) {
        r.kind = LineKind::references;
        r.has_position = true;
        return r;
    }
    // A line that is one MGRS reference and nothing else, as the general
    // reader would find it.
    if (!line.empty() && (is_digit(line[0]) || is_blank(line[0]) || is_letter(line[0])) &&
        kestrin::parse_mgrs(line, r.mgrs) == kestrin::Error::none) {
        r.kind = LineKind::references;
        r.has_mgrs = true;
        r.first = RefKind::mgrs;
        return r;
    }
    std::size_t first = 0;
    while (first < line.size() && is_blank(line[first])) ++first;
    if (first == line.size() || line[first] == '#') {
        if (line.find('\0') != std::string_view::npos) {
            r.reason = reason::nul;
            return r;
        }
        r.kind = LineKind::passthrough;
        return r;
    }
    if (const auto extras = header_extras(line)) {
        context.csv_extras = *extras;
        r.kind = LineKind::passthrough;
        return r;
    }

    if (const std::string_view bad = check_bytes(line); !bad.empty()) {
        r.reason = bad;
        return r;
    }
    const bool has_comma = line.find(',') != std::string_view::npos;
    const bool has_semicolon = line.find(';') != std::string_view::npos;
    Outcome result;
    if (!has_comma || has_semicolon) {
        result = read_with(line, context, has_semicolon);
    } else {
        // Both readings of the comma; exactly one may make sense, or both
        // the same sense.
        const Outcome separator = read_with(line, context, false);
        const Outcome decimal = read_with(line, context, true);
        if (separator.count > 0 && decimal.count > 0) {
            const Reading& a = separator.reading;
            const Reading& b = decimal.reading;
            const bool same = a.has_position == b.has_position && a.has_utm == b.has_utm && a.has_mgrs == b.has_mgrs &&
                              a.position.latitude == b.position.latitude &&
                              a.position.longitude == b.position.longitude && a.utm.easting == b.utm.easting &&
                              a.utm.northing == b.utm.northing;
            if (!same) {
                r.reason = reason::comma;
                return r;
            }
            result = separator;
        } else if (separator.count > 0) {
            result = separator;
        } else if (decimal.count > 0) {
            result = decimal;
        } else {
            result = line.find('.') != std::string_view::npos ? separator : decimal;
        }
    }
    if (result.count > 1) {
        r.reason = reason::ambiguous;
        return r;
    }
    if (result.count == 0) {
        r.reason = result.error.empty() ? reason::not_understood : result.error;
        return r;
    }
    r = result.reading;
    r.kind = LineKind::references;
    return r;
}

}  // namespace conv
