#include "core/picture_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "core/vb_strings.h"

namespace vesk {

namespace {

// A finite non-negative number as decimal digits d1 d2 ... dn with value 0.d1d2...dn * 10^point.
struct Decimal {
    std::string digits;
    int point = 0;
};

// The shortest form is not wanted here: the old platform always went through a fixed count
// of significant digits, which is what decides the later rounding.
template <typename T>
Decimal ToSignificant(T magnitude, int significant) {
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, magnitude,
                                      std::chars_format::scientific, significant - 1);
    const std::string_view text(buf, static_cast<size_t>(result.ptr - buf));
    Decimal d;
    const auto e = text.find('e');
    for (char c : text.substr(0, e)) {
        if (c != '.') d.digits += c;
    }
    int exponent = 0;
    const auto expText = text.substr(e + 1);
    const char* first = expText.data();
    if (*first == '+') ++first;
    std::from_chars(first, expText.data() + expText.size(), exponent);
    d.point = exponent + 1;
    return d;
}

struct Picture {
    int minIntDigits = 0;
    int decimals = 0;
    bool hasPoint = false;
};

Picture ParsePicture(std::string_view picture) {
    Picture p;
    for (char c : picture) {
        if (c == '.') {
            p.hasPoint = true;
        } else if (c == '0') {
            ++(p.hasPoint ? p.decimals : p.minIntDigits);
        }
    }
    return p;
}

std::string FormatDecimal(bool negative, Decimal d, std::string_view pictureText) {
    const Picture picture = ParsePicture(pictureText);

    // Round half away from zero at the last decimal the picture shows.
    const int keep = d.point + picture.decimals;
    if (keep < 0) {
        d.digits.clear();
    } else if (keep < static_cast<int>(d.digits.size())) {
        const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
        d.digits.resize(static_cast<size_t>(keep));
        if (up) {
            int i = keep - 1;
            while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
                d.digits[static_cast<size_t>(i)] = '0';
                --i;
            }
            if (i >= 0) {
                ++d.digits[static_cast<size_t>(i)];
            } else {
                d.digits.insert(d.digits.begin(), '1');
                ++d.point;
            }
        }
    }

    auto digitAt = [&d](int index) -> char {
        if (index < 0 || index >= static_cast<int>(d.digits.size())) return '0';
        return d.digits[static_cast<size_t>(index)];
    };

    std::string intPart;
    for (int i = 0; i < d.point; ++i) intPart += digitAt(i);
    const auto firstNonZero = intPart.find_first_not_of('0');
    intPart.erase(0, firstNonZero == std::string::npos ? intPart.size() : firstNonZero);
    if (static_cast<int>(intPart.size()) < picture.minIntDigits) {
        intPart.insert(0, static_cast<size_t>(picture.minIntDigits) - intPart.size(), '0');
    }

    std::string out;
    // A negative value that rounds to zero keeps its minus sign ("-0.00000"), as the old
    // platform wrote it; the sign tells a reader the reading was below zero.
    if (negative) out += '-';
    out += intPart;
    if (picture.hasPoint) out += '.';
    for (int i = 0; i < picture.decimals; ++i) out += digitAt(d.point + i);
    return out;
}

std::string NonFinite(double value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Inf" : "Inf";
}

}  // namespace

std::string Format(double value, std::string_view picture) {
    if (!std::isfinite(value)) return NonFinite(value);
    return FormatDecimal(value < 0, ToSignificant(std::fabs(value), 15), picture);
}

std::string FormatSingle(float value, std::string_view picture) {
    if (!std::isfinite(value)) return NonFinite(value);
    return FormatDecimal(value < 0, ToSignificant(std::fabs(value), 7), picture);
}

std::string Str(double value) {
    if (!std::isfinite(value)) return (value < 0 ? "" : " ") + NonFinite(value);
    const std::string sign = value < 0 ? "-" : " ";
    if (value == 0) return " 0";

    Decimal d = ToSignificant(std::fabs(value), 15);
    const auto last = d.digits.find_last_not_of('0');
    d.digits.erase(last + 1);  // value is non-zero, so some digit is too
    const int digitCount = static_cast<int>(d.digits.size());

    // d.point is the count of integer digits when positive; below -14 the magnitude is under
    // 1E-15.
    if (d.point > 15 || d.point < -14) {
        std::string out = sign + d.digits.substr(0, 1);
        if (digitCount > 1) out += "." + d.digits.substr(1);
        const int exponent = d.point - 1;
        const int absExp = std::abs(exponent);
        out += exponent < 0 ? "E-" : "E+";
        if (absExp < 10) out += '0';
        out += std::to_string(absExp);
        return out;
    }

    std::string out = sign;
    if (d.point <= 0) {
        out += '.';
        out.append(static_cast<size_t>(-d.point), '0');
        out += d.digits;
    } else if (d.point >= digitCount) {
        out += d.digits;
        out.append(static_cast<size_t>(d.point - digitCount), '0');
    } else {
        out += d.digits.substr(0, static_cast<size_t>(d.point));
        out += '.';
        out += d.digits.substr(static_cast<size_t>(d.point));
    }
    return out;
}

std::string NumText(double value) {
    return Trim(Str(value));
}

}  // namespace vesk
