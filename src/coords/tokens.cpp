// Numbers are scanned component by component (digits, one decimal
// separator, digits), with their marks; a number's value is worked out as
// it is made, so that every later reading of the line shares it.
#include "coords/tokens.hpp"

#include "coords/chars.hpp"

namespace kestrin::coords {

namespace {

// Reads the digits of one component at the cursor: digits, then one
// decimal separator and digits. False when there is no digit at all.
bool scan_component(Cursor& c, bool comma_decimal, Digits& out, Reason& error) {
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
        // 4,27.1 or 4.27.1 is no number, nor two glued together.
        if (c.peek() == '.') error = Reason::two_separators;
    }
    if (out.whole.empty() && out.fraction.empty()) return false;
    if (c.at() - start > max_number_length) error = Reason::long_number;
    return true;
}

// Whether a component with the given mark follows after blanks, so that a
// value spelt "45 degree 49' 57.4"" runs on across them.
bool continues_after_blanks(Cursor c, bool comma_decimal, bool want_minute) {
    if (!is_blank(c.peek())) return false;
    while (is_blank(c.peek())) c.skip();
    if (!is_digit(c.peek())) return false;
    Digits d{};
    Reason error = Reason::none;
    if (!scan_component(c, comma_decimal, d, error)) return false;
    return want_minute ? c.minute_mark() != 0 : c.second_mark() != 0;
}

// A number at the cursor (a sign, a digit or a point): a decimal value, or
// degrees with minutes and seconds.
bool scan_number(Cursor& c, bool comma_decimal, Token& t, Reason& error) {
    t.kind = TokenKind::number;
    if (const std::size_t sign = c.sign_mark(); sign != 0) {
        t.sign = sign == 1 ? c.peek() : '-';
        c.skip(sign);
    }
    if (!scan_component(c, comma_decimal, t.digits[0], error)) {
        error = t.sign != 0 ? Reason::lone_sign : Reason::lone_point;
        return false;
    }
    t.parts = 1;
    t.has_fraction = !t.digits[0].fraction.empty();
    auto next_component = [&](int index) {
        if (t.has_fraction) {
            error = Reason::bad_marks;  // only the last component has a fraction
            return false;
        }
        if (!scan_component(c, comma_decimal, t.digits[index], error)) {
            error = Reason::bad_marks;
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
        c.skip();
        const std::size_t exponent_start = c.at();
        c.skip();
        while (is_digit(c.peek())) c.skip();
        t.exponent = c.slice(exponent_start, c.at());
        return error == Reason::none;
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
        // The next component, glued to the mark or after blanks.
        auto follows = [&](bool want_minute) {
            if (is_digit(c.peek())) return true;
            if (!continues_after_blanks(c, comma_decimal, want_minute)) return false;
            while (is_blank(c.peek())) c.skip();
            return true;
        };
        if (follows(true)) {
            if (!next_component(1)) return false;
            if (const std::size_t minute = c.minute_mark(); minute != 0) {
                c.skip(minute);
                if (follows(false)) {
                    if (!next_component(2)) return false;
                    if (const std::size_t second = c.second_mark(); second != 0) c.skip(second);
                }
            }
        }
    } else if (c.minute_mark() != 0 || c.second_mark() == 2 || c.peek() == '"') {
        // "49'" or "57"" alone: minutes or seconds without degrees.
        error = Reason::bad_marks;
        return false;
    }
    return error == Reason::none;
}

// The value of a number token; nothing when it cannot be read (too many
// digits, beyond the doubles, minutes or seconds of 60 or more).
std::optional<double> compute_value(const Token& t, Reason& error) {
    double magnitude = 0.0;
    if (t.parts == 1) {
        switch (decimal_value(t.digits[0], t.exponent, magnitude)) {
        case DecimalStatus::ok:
            break;
        case DecimalStatus::out_of_range:
            error = Reason::out_of_doubles;
            return std::nullopt;
        case DecimalStatus::too_long:
            error = Reason::long_number;
            return std::nullopt;
        }
        if (!t.exponent.empty() && t.text.size() > max_number_length) {
            error = Reason::long_number;
            return std::nullopt;
        }
    } else {
        for (int i = 1; i < t.parts; ++i) {
            // Whole minutes and seconds below 60: two digits at most, after
            // any leading zeros.
            std::string_view whole = t.digits[i].whole;
            while (whole.size() > 1 && whole.front() == '0') whole.remove_prefix(1);
            if (whole.size() > 2 || (whole.size() == 2 && whole[0] >= '6')) {
                error = Reason::sixty;
                return std::nullopt;
            }
        }
        const std::optional<double> angle = exact_angle(t.digits, t.parts);
        if (!angle) {
            error = Reason::long_number;
            return std::nullopt;
        }
        magnitude = *angle;
    }
    return t.sign == '-' ? -magnitude : magnitude;
}

}  // namespace

Reason check_bytes(std::string_view line) {
    const std::size_t at = unknown_byte_at(line);
    if (at == line.size()) return {};
    return line[at] == '\0' ? Reason::nul : Reason::unknown_byte;
}

std::size_t unknown_byte_at(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char b = line[i];
        if (b == '\0') return i;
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
        case cp850_degree:
            continue;
        default:
            break;
        }
        const char next = i + 1 < line.size() ? line[i + 1] : '\0';
        if ((b == utf8_lead && (next == latin1_degree || next == ordinal_tail)) ||
            (b == utf8_cb && next == ring_tail)) {
            ++i;
            continue;
        }
        if (b == utf8_e2 && i + 2 < line.size()) {
            const char last = line[i + 2];
            const bool mark = next == utf8_80 && (last == utf8_prime || last == utf8_double_prime ||
                                                  last == right_quote_tail || last == right_double_quote_tail);
            if (mark || (next == utf8_88 && last == minus_tail)) {
                i += 2;
                continue;
            }
        }
        return i;
    }
    return line.size();
}

Tokens tokenize(std::string_view line, bool comma_decimal) {
    Tokens out;
    append_tokens(line, comma_decimal, out);
    return out;
}

void append_tokens(std::string_view line, bool comma_decimal, Tokens& out) {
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
                out.error = Reason::empty_field;
                return;
            }
            c.skip();
            separated = true;
            continue;
        }
        if (out.count == max_tokens) {
            out.error = Reason::too_many;
            return;
        }
        Token& t = out.make();
        t.parts = 1;
        t.joined = !separated && !first;
        t.begin = c.at();
        if (is_digit(b) || b == '.' || b == ',' || c.sign_mark() != 0) {
            Reason error = Reason::none;
            if (b == ',' || !scan_number(c, comma_decimal, t, error)) {
                out.error = error == Reason::none ? Reason::not_understood : error;
                return;
            }
            t.text = c.slice(t.begin, c.at());
            t.value = compute_value(t, t.value_error).value_or(0.0);
            // 45-7 or 4.5e1.7: two numbers with nothing between them are
            // an error, never a guess at where one ends.
            if (t.joined && out.count > 0 && out[out.count - 1].kind == TokenKind::number) {
                out.error = Reason::glued_numbers;
                return;
            }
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
            out.error = Reason::not_understood;
            return;
        }
        t.end = c.at();
        if (t.kind != TokenKind::label) t.text = c.slice(t.begin, t.end);
        ++out.count;
        first = false;
        separated = false;
        punctuation = 0;
    }
    if (punctuation != 0) out.error = Reason::empty_field;
}

}  // namespace kestrin::coords
