/*
 * Turns loosely typed text into a double and doubles into whole numbers. Val scans the text by
 * hand to find where the number ends, counting digits on the way, and leaves the conversion itself
 * to from_chars. The counts are used again only when from_chars reports a value out of range.
 * ToInt16Round builds on RoundHalfEven and clamps its result before narrowing it.
 */
#include "core/lenient_number.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace vesk {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

double Val(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;

    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    // from_chars takes no sign, so the unsigned body is collected separately.
    const size_t bodyStart = i;
    int intDigits = 0;  // significant digits before the point
    // Counts the zeros between the point and the first significant digit, 2 for "0.001"; zeros
    // after an earlier non-zero digit don't count.
    int leadingFractionZeros = 0;
    bool nonZeroSeen = false;
    int digitCount = 0;
    while (i < text.size() && IsDigit(text[i])) {
        if (text[i] != '0') nonZeroSeen = true;
        if (nonZeroSeen) ++intDigits;
        ++digitCount;
        ++i;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            if (text[i] != '0') nonZeroSeen = true;
            if (!nonZeroSeen) ++leadingFractionZeros;
            ++digitCount;
            ++i;
        }
    }
    // Text without digits, such as "-" or ".", and a zero mantissa end here, so from_chars below
    // gets at least one significant digit.
    if (digitCount == 0 || !nonZeroSeen) return 0.0;

    int exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // Looks ahead with j and moves i only once an exponent digit is found, so "12e+" reads as
        // 12.
        size_t j = i + 1;
        bool expNegative = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            expNegative = text[j] == '-';
            ++j;
        }
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) {
                // Capped well past the double range so the count cannot overflow.
                if (exponent < 100000) exponent = exponent * 10 + (text[j] - '0');
                ++j;
            }
            if (expNegative) exponent = -exponent;
            i = j;
        }
    }

    const std::string_view body = text.substr(bodyStart, i - bodyStart);
    double value = 0.0;
    const auto ec =
        std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general)
            .ec;
    if (ec == std::errc::result_out_of_range) {
        // Decimal magnitude of the first significant digit tells overflow from underflow.
        const int magnitude = (intDigits > 0 ? intDigits : -leadingFractionZeros) + exponent;
        // "1e400" gives 1 + 400 = 401, hence infinity; "0.001e-400" gives -2 - 400 = -402, hence
        // 0.
        value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (ec != std::errc{}) {
        value = 0.0;
    }
    if (value == 0.0) return 0.0;  // never -0, which would print as "-0"
    return negative ? -value : value;
}

double RoundHalfEven(double v) {
    if (!std::isfinite(v)) return v;
    const double down = std::floor(v);
    // Exact for every double: the fractional part of a non-integral double is representable.
    const double fraction = v - down;
    if (fraction < 0.5) return down;
    if (fraction > 0.5) return down + 1.0;
    // floor goes downward for negatives too: -2.5 gives down = -3, which is odd, so the result is
    // -2.
    return std::fmod(down, 2.0) == 0.0 ? down : down + 1.0;
}

int16_t ToInt16Round(double v) {
    // NaN fails both limit comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(v)) return 0;
    const double r = RoundHalfEven(v);
    // The limits are tested while the value is still a double, because casting one outside the
    // int16 range is undefined; infinities are caught here too.
    if (r >= std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
    if (r <= std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
    return static_cast<int16_t>(r);
}

}  // namespace vesk
