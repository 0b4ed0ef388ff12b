/// \file
/// Numbers and texts written by hand into an output line: integers and
/// fixed decimals without printf, so that a million lines cost little:
/// kestrin-conv's fields, as other front ends may write them. Inline, no
/// allocation, no locale; every function writes where it is told and checks
/// no room, which the caller has made.
#pragma once

#include "kestrin/digits.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

namespace kestrin::coords {

/// `value` (non-negative, below 2^53) rounded to the nearest integer, halves
/// up: its whole part and its fraction, both exact, so that a value just
/// below a half is never rounded up by an inexact sum.
inline std::uint64_t round_half_up(double value) {
    const auto whole = static_cast<std::uint64_t>(value);
    return whole + (value - static_cast<double>(whole) >= 0.5 ? 1 : 0);
}

/// `x` * `c` (both non-negative, the product below 2^52) rounded to the
/// nearest integer, halves up, as the exact product is: where the rounded
/// product is a half, the sign of its rounding error (Dekker's product,
/// exact in doubles without contraction) decides.
inline std::uint64_t round_product_half_up(double x, double c) {
    const double p = x * c;
    constexpr double splitter = 134217729.0;  // 2^27 + 1
    const auto split = [](double v, double& high, double& low) {
        const double t = splitter * v;
        high = t - (t - v);
        low = v - high;
    };
    double xh = 0.0;
    double xl = 0.0;
    double ch = 0.0;
    double cl = 0.0;
    split(x, xh, xl);
    split(c, ch, cl);
    const double error = ((xh * ch - p) + xh * cl + xl * ch) + xl * cl;
    const auto whole = static_cast<std::uint64_t>(p);
    const double fraction = p - static_cast<double>(whole);
    return whole + (fraction > 0.5 || (fraction == 0.5 && error >= 0.0) ? 1 : 0);
}

/// `x` / `d` (non-negative, `d` a whole number, the quotient below 2^52)
/// rounded to the nearest integer, halves up, as the exact quotient is:
/// by the remainder, exact.
inline std::uint64_t round_quotient_half_up(double x, double d) {
    auto q = static_cast<std::uint64_t>(x / d);
    double r = x - static_cast<double>(q) * d;
    if (r < 0.0) {
        --q;
        r += d;
    } else if (r >= d) {
        ++q;
        r -= d;
    }
    return q + (r + r >= d ? 1 : 0);
}

/// 10^k: exact for 0 <= k <= 22, the double nearest for -22 <= k < 0
/// (one division), and beyond one product or quotient a decade (down to 0
/// or up to infinity): the same bits on every system, unlike std::pow.
[[gnu::cold]] inline double power_of_ten(int k) {
    constexpr int exact = 22;
    static constexpr double powers[exact + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                                 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr double max_finite = std::numeric_limits<double>::max();
    if (k >= 0) {
        if (k <= exact) return powers[k];
        double p = powers[exact];
        for (int i = exact; i < k && p <= max_finite; ++i) p *= 10.0;  // to infinity at most
        return p;
    }
    if (-k <= exact) return 1.0 / powers[-k];
    double p = 1.0 / powers[exact];
    for (int i = exact; i < -k && p > 0.0; ++i) p /= 10.0;  // to zero at most
    return p;
}

/// Writes into a caller's buffer that is known to be large enough.
class LineWriter {
public:
    /// A writer at the start of `out`.
    explicit LineWriter(char* out) : begin_(out), at_(out) {}

    /// The bytes written so far.
    std::size_t size() const { return static_cast<std::size_t>(at_ - begin_); }

    /// One byte.
    void put(char c) { *at_++ = c; }
    /// `text` as it is.
    void put(std::string_view text) {
        std::memcpy(at_, text.data(), text.size());
        at_ += text.size();
    }

    /// `value` in decimal, zero-padded to at least `min_digits` (at most
    /// 20) digits, straight into the line.
    void put_unsigned(std::uint64_t value, int min_digits = 1) {
        const int count = std::max(kestrin::digit_count(value), min_digits);
        at_ += count;
        if (value <= UINT32_MAX) {
            kestrin::write_digits(at_, static_cast<std::uint32_t>(value), count);
        } else {
            kestrin::write_digits(at_, value, count);
        }
    }

    /// Metres rounded to the nearest (halves up), in 7 digits or 8: the
    /// easting and northing of a UTM reference. Requires 0 <= metres < 99999999.5.
    void put_metres(double metres) {
        const auto value = static_cast<std::uint32_t>(round_half_up(metres));
        const int count = value >= 10000000 ? 8 : 7;
        at_ += count;
        kestrin::write_digits(at_, value, count);
    }

    /// Room for a writer that writes on its own (at most `n` bytes), and
    /// the bytes it wrote.
    char* tail() { return at_; }
    /// The `n` bytes written at tail() are the line's.
    void advance(std::size_t n) { at_ += n; }

    /// `value` rounded to `Decimals` (0..9) decimals, halves away from
    /// zero, with `point` as the decimal separator; no sign for a value that
    /// rounds to zero. Requires fits_fixed(value, Decimals). The number of
    /// decimals is a constant, so that the divisions are multiplications.
    template <int Decimals>
    void put_fixed(double value, char point) {
        static_assert(Decimals >= 0 && Decimals <= 9);
        constexpr std::uint64_t unit = [] {
            std::uint64_t u = 1;
            for (int i = 0; i < Decimals; ++i) u *= 10;
            return u;
        }();
        const std::uint64_t whole_units = round_half_up(std::fabs(value) * static_cast<double>(unit));
        if (value < 0 && whole_units != 0) put('-');
        put_unsigned(whole_units / unit);
        if constexpr (Decimals > 0) {
            put(point);
            put_digits<Decimals>(whole_units % unit);
        }
    }

    /// `value` with `decimals` (0..13) decimals, halves away from zero as
    /// the exact value is (put_fixed rounds the product, and keeps its
    /// bytes for that), `point` as the separator; no sign for a value that
    /// rounds to zero. Requires |value| * 10^decimals below 2^52. For the
    /// fields whose decimals are chosen at run time.
    [[gnu::cold]] void put_decimal(double value, int decimals, char point) {
        const double power = power_of_ten(decimals);
        const std::uint64_t units = round_product_half_up(std::fabs(value), power);
        const auto unit = static_cast<std::uint64_t>(power);
        if (value < 0 && units != 0) put('-');
        put_unsigned(units / unit);
        if (decimals > 0) {
            put(point);
            put_unsigned(units % unit, decimals);
        }
    }

    /// `value` (below 10^N) in exactly N digits, zero-padded, without
    /// counting them first.
    template <int N>
    void put_digits(std::uint64_t value) {
        static_assert(N >= 0 && N <= 9);  // below 10^9: 32 bits
        at_ += N;
        kestrin::write_digits(at_, static_cast<std::uint32_t>(value), N);
    }

private:
    char* begin_;
    char* at_;
};

/// Whether put_fixed can write `value` with `decimals` decimals.
inline bool fits_fixed(double value, int decimals) {
    return std::isfinite(value) && std::fabs(value) < 1e9 && decimals >= 0 && decimals <= 9;
}

}  // namespace kestrin::coords
