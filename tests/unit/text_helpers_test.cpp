/*
 * Checks the number and text helpers through tables: each row holds an input and the exact result
 * expected, and a loop runs the helper on each row and prints the input when one fails. The rows
 * sit mostly at edges, such as ties, carries, overflow, empty text and texts that only begin like
 * a number. Reading, rounding and formatting have separate rules, so the same tie may go to the
 * even neighbour in one helper and away from zero in another. The tests can run in any order; the
 * one piece of shared state is the process locale, which one test switches and puts back.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/lenient_number.h"
#include "core/pad_str.h"
#include "core/picture_format.h"
#include "core/split_row.h"
#include "core/vb_strings.h"

namespace vesk {
namespace {

// Infinity serves both as an input and as the expected result of overflow, and compares equal to
// itself. NaN equals nothing, itself included, so a NaN result has to be checked with std::isnan.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Val takes the longest number at the start of the text and ignores the rest; with no number there
// the result is 0, not an error. An exponent counts only when digits follow it, so "2e+x" is 2
// while "1e+2x" is 100. Leading spaces and tabs are skipped but a line end is not, so "\r\n12"
// gives 0.
TEST(Val, ReadsLeadingNumber) {
    struct Case {
        const char* text;
        double expected;
    };
    // Digits and exponent must be scaled together: "1000e305" is 1e308 and still fits a double,
    // while "1000e306" is 1e309, past the largest double of about 1.8e308, and becomes infinity.
    // "0.00001e-320" is 1e-325, too small for even the least subnormal, so it gives 0. The
    // exponent 99999999999 does not fit 32 bits and must still end as infinity rather than wrap.
    const Case cases[] = {
        {"0.99313", 0.99313},
        {"  12abc", 12},
        {"abc", 0},
        {"", 0},
        {"-0.5x", -0.5},
        {"1,5", 1},
        {"0.99313\r\n", 0.99313},
        {"003", 3},
        {"1e3", 1000},
        {"2e", 2},
        {"-", 0},
        {".5", 0.5},
        {"5.", 5},
        {"+7", 7},
        {"\t 4.25", 4.25},
        {"1E-2", 0.01},
        {"1e+2x", 100},
        {"2e-", 2},
        {"2e+x", 2},
        {"2E5.5", 200000},
        {".", 0},
        {"-.5", -0.5},
        {"1.2.3", 1.2},
        {"1 2", 1},
        {"- 5", 0},
        {"+-5", 0},
        {"x12", 0},
        {"\r\n12", 0},
        {"0.1", 0.1},
        {"24.5000", 24.5},
        {"12345678901234567890", 12345678901234567890.0},
        {"0.000000000000000000001", 1e-21},
        {"1e999", kInf},
        {"-1e999", -kInf},
        {"1e-999", 0},
        {"0.00001e-320", 0},
        {"1000e305", 1e308},
        {"1000e306", kInf},
        {"1e99999999999", kInf},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Val(c.text), c.expected) << "text: \"" << c.text << "\"";
    }
}

TEST(Val, NegativeZeroReadsAsPlainZero) {
    for (const char* text : {"-0", "-0.000", "-0e5", "-1e-999"}) {
        // -0.0 == 0.0 holds, so the equality check alone would let a negative zero through;
        // signbit tells them apart. "-1e-999" gets there by underflow rather than by written
        // zeros.
        const double v = Val(text);
        EXPECT_EQ(v, 0.0) << text;
        EXPECT_FALSE(std::signbit(v)) << text;
    }
}

// The helpers must read and write a decimal point whatever the C locale says; under a comma
// locale, strtod would read "1,5" as 1.5 and printf would write 1,50.
TEST(Val, IgnoresCommaDecimalLocale) {
    // The copy into a std::string is needed: a later setlocale call may overwrite the text that
    // the returned pointer refers to.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const char* comma = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE", "fr_FR.UTF-8", "nl_NL.UTF-8"}) {
        // A failed setlocale returns null and leaves the locale as it was, so the skip below has
        // nothing to restore.
        if (std::setlocale(LC_ALL, name) != nullptr) {
            comma = name;
            break;
        }
    }
    if (comma == nullptr) GTEST_SKIP() << "no locale with a decimal comma installed";
    // Results are gathered while the comma locale is active and compared only after the saved one
    // is back, so no check or failure message runs under the changed locale.
    const double point = Val("1.5");
    const double comma5 = Val("1,5");
    const std::string formatted = Format(1.5, "0.00");
    const std::string str = Str(1.5);
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(point, 1.5);
    EXPECT_EQ(comma5, 1.0);
    EXPECT_EQ(formatted, "1.50");
    EXPECT_EQ(str, " 1.5");
}

// A value exactly between two whole numbers goes to the even one, so 1.5 and 2.5 both give 2.
TEST(RoundHalfEven, RoundsTiesToEven) {
    struct Case {
        double v;
        double expected;
    };
    // 4503599627370497 is 2^52 + 1, where doubles are already whole numbers apart. Adding 0.5
    // there would itself be rounded, up to 2^52 + 2, so large values have to come back untouched.
    // The expected 0 for -0.5 accepts either sign of zero, since the two compare equal.
    const Case cases[] = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {3.5, 4},
        {-0.5, 0},
        {-1.5, -2},
        {-2.5, -2},
        {2.6, 3},
        {2.4, 2},
        {-2.6, -3},
        {-2.4, -2},
        {0.49999999999999994, 0},  // floor(v + 0.5) would give 1
        {4503599627370497.0, 4503599627370497.0},
        {1e300, 1e300},
        {-7, -7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoundHalfEven(c.v), c.expected) << "v: " << c.v;
    }
    EXPECT_EQ(RoundHalfEven(kInf), kInf);
    EXPECT_TRUE(std::isnan(RoundHalfEven(kNaN)));
}

// Rounds ties to even, then holds the result within -32768 to 32767; NaN becomes 0. The limit has
// to be applied before the conversion, because converting an out-of-range double to an integer
// type is undefined in C++. For example, 32766.5 ties to 32766, while 32767.5 would tie to 32768
// and is held at 32767.
TEST(ToInt16Round, RoundsAndSaturates) {
    struct Case {
        double v;
        int16_t expected;
    };
    const Case cases[] = {
        {2.5, 2},           {3.5, 4},         {-2.5, -2},     {-3.5, -4},
        {0.5, 0},           {1.5, 2},         {2.4999, 2},    {2.5001, 3},
        {-0.4, 0},          {7, 7},           {9600.0, 9600}, {32767.4, 32767},
        {32766.5, 32766},   {32767.5, 32767}, {40000, 32767}, {-32768.4, -32768},
        {-32768.5, -32768}, {-40000, -32768}, {1e300, 32767}, {-1e300, -32768},
        {kInf, 32767},      {-kInf, -32768},  {kNaN, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToInt16Round(c.v), c.expected) << "v: " << c.v;
    }
}

// Zeros before the point in a picture set the least number of whole digits, and the places after
// it fix the decimals. Whole digits beyond the picture are kept, so 1234 through "000" stays
// "1234". A lone # before the point writes no zero: 0.5 through "#.00" is ".50". The minus sign
// stands before the padding, as in "-003".
TEST(Format, WritesThroughPicture) {
    struct Case {
        double value;
        const char* picture;
        const char* expected;
    };
    // The double nearest 1.005 lies slightly below it, yet its 15-digit text is 1.00500000000000,
    // a tie that goes up to "1.01". Ties here go away from zero, so 2.5 gives "003" where
    // RoundHalfEven gives 2. The same 15 digits explain 12345678901234567: it is cut to
    // 123456789012346 and filled up with two zeros.
    const Case cases[] = {
        {0.99313, "0.00000", "0.99313"},
        {-0.00004, "#0.00000", "-0.00004"},
        {24.5, "00.000", "24.500"},
        {5.1, "00.000", "05.100"},
        {123.4567, "00.000", "123.457"},
        {7, "000", "007"},
        {1234, "000", "1234"},
        {8, "0000", "0008"},
        {23.47, "00.0", "23.5"},
        {0, "0.00000", "0.00000"},
        {35.0, "0.00000", "35.00000"},
        {0.99313, "0.0000", "0.9931"},
        {1.5, "#0.00", "1.50"},
        {0.5, "#0.00000", "0.50000"},
        // Ties are decided on the 15-digit text, half away from zero.
        {1.005, "0.00", "1.01"},
        {0.125, "0.00", "0.13"},
        {2.675, "0.00", "2.68"},
        {-12.345, "#0.00", "-12.35"},
        {2.5, "000", "003"},
        {-2.5, "000", "-003"},
        {3.5, "000", "004"},
        {0.5, "000", "001"},
        {0.4999, "000", "000"},
        {0.05, "0.0", "0.1"},
        {0.000005, "0.00000", "0.00001"},
        {0.0000049, "0.00000", "0.00000"},
        {1e-20, "0.00000", "0.00000"},
        // Carries run through every digit.
        {9.999995, "0.00000", "10.00000"},
        {99.95, "00.0", "100.0"},
        {999.5, "000", "1000"},
        // Negative values rounding to zero keep the sign; -0 itself is not negative.
        {-0.000004, "0.00000", "-0.00000"},
        {-0.4, "000", "-000"},
        {-0.0, "0.00", "0.00"},
        {123456.789, "0.0", "123456.8"},
        {12345678901234567.0, "0", "12345678901234600"},
        // Other pictures of the same shape.
        {3.14159, "##0.000", "3.142"},
        {42, "0", "42"},
        {0.5, "#.00", ".50"},
        {0.75, "#.0", ".8"},
        {12.75, "#", "13"},
        {5, "0.", "5."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Format(c.value, c.picture), c.expected)
            << "value: " << c.value << " picture: " << c.picture;
    }
}

// Works like Format but decides from seven significant digits, about what a single can carry.
// 123456789.0f is stored as 123456792; seven digits make that 1234568, and two zeros fill the
// remaining places.
TEST(FormatSingle, RoundsFromSevenDigits) {
    struct Case {
        float value;
        const char* picture;
        const char* expected;
    };
    const Case cases[] = {
        {0.993135f, "0.00000", "0.99314"},
        {1.005f, "0.00", "1.01"},
        {24.5f, "00.000", "24.500"},
        {5.1f, "00.000", "05.100"},
        {-0.00004f, "#0.00000", "-0.00004"},
        {0.125f, "0.00", "0.13"},
        {-2.5f, "000", "-003"},
        {23.47f, "00.0", "23.5"},
        {0.0f, "0.00000", "0.00000"},
        {-0.000001f, "0.00000", "-0.00000"},
        {123456789.0f, "0", "123456800"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatSingle(c.value, c.picture), c.expected)
            << "value: " << c.value << " picture: " << c.picture;
    }
}

// Widening a single to double before formatting exposes its binary error. 1.005f is about
// 1.00499999523, which is below the tie at 15 digits and gives "1.00", while at seven digits it
// reads 1.005000 and gives "1.01". Passing a float to Format therefore changes the last decimal
// shown in such cases.
TEST(FormatSingle, DiffersFromWideningToDouble) {
    EXPECT_EQ(FormatSingle(0.993135f, "0.00000"), "0.99314");
    EXPECT_EQ(Format(static_cast<double>(0.993135f), "0.00000"), "0.99313");
    EXPECT_EQ(FormatSingle(1.005f, "0.00"), "1.01");
    EXPECT_EQ(Format(static_cast<double>(1.005f), "0.00"), "1.00");
}

// Str keeps the first position for the sign, a space when the number is not negative; NumText
// gives the same text without that space. Neither writes a zero before the point. Fifteen digits
// are kept, so 0.1 + 0.2 shows as .3. Plain notation reaches from 1e-15 up to 999999999999999 in
// these rows; 1e15 and 1e-16 switch to the E form.
TEST(Str, WritesOldPlatformNumberText) {
    struct Case {
        double value;
        const char* str;
        const char* numText;
    };
    const Case cases[] = {
        {0.5, " .5", ".5"},
        {-0.25, "-.25", "-.25"},
        {3, " 3", "3"},
        {-3, "-3", "-3"},
        {0, " 0", "0"},
        {-0.0, " 0", "0"},
        {24, " 24", "24"},
        {0.99313, " .99313", ".99313"},
        {35, " 35", "35"},
        {100, " 100", "100"},
        {123.456, " 123.456", "123.456"},
        {-1234.5, "-1234.5", "-1234.5"},
        {0.1, " .1", ".1"},
        {0.1 + 0.2, " .3", ".3"},
        {1.0 / 3.0, " .333333333333333", ".333333333333333"},
        {2.0 / 3.0, " .666666666666667", ".666666666666667"},
        {-2.0 / 3.0, "-.666666666666667", "-.666666666666667"},
        {0.00001, " .00001", ".00001"},
        {999999999999999.0, " 999999999999999", "999999999999999"},
        {1e-15, " .000000000000001", ".000000000000001"},
        {1e15, " 1E+15", "1E+15"},
        {1e20, " 1E+20", "1E+20"},
        {-2.5e20, "-2.5E+20", "-2.5E+20"},
        {1e100, " 1E+100", "1E+100"},
        {1e-16, " 1E-16", "1E-16"},
        {1.5e-16, " 1.5E-16", "1.5E-16"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Str(c.value), c.str) << "value: " << c.value;
        EXPECT_EQ(NumText(c.value), c.numText) << "value: " << c.value;
    }
}

// Side is L or R in either case, and an empty side pads on the left with "0". The fill is
// case-sensitive and differs by side: "0" and "S" (spaces) work on both, while "" and " " mean
// spaces on the right only. Any other side or fill in these rows leaves the text alone. Text
// already as long as the width is never cut, and a negative width adds nothing.
TEST(PadStr, PadsPerSideAndFill) {
    struct Case {
        const char* text;
        int width;
        const char* side;
        const char* fill;
        const char* expected;
    };
    const Case cases[] = {
        {"7", 3, "L", "0", "007"},
        {"7", 3, "l", "0", "007"},
        {"7", 3, "", "0", "007"},
        {"12", 8, "L", "S", "      12"},
        {"12", 4, "l", "S", "  12"},
        {"1234", 3, "L", "0", "1234"},
        {"007", 3, "L", "0", "007"},
        {"ab", 4, "R", "0", "ab00"},
        {"7", 3, "r", "0", "700"},
        {"ab", 4, "R", "", "ab  "},
        {"ab", 4, "R", " ", "ab  "},
        {"ab", 4, "R", "S", "ab  "},
        {"ab", 4, "r", "", "ab  "},
        {"ab", 4, "L", " ", "ab"},
        {"ab", 4, "L", "", "ab"},
        {"ab", 4, "L", "s", "ab"},
        {"ab", 4, "", "", "ab"},
        {"ab", 4, "R", "s", "ab"},
        {"ab", 4, "R", "x", "ab"},
        {"ab", 4, "L", "00", "ab"},
        {"ab", 4, "X", "0", "ab"},
        {"ab", 4, "LR", "0", "ab"},
        {"ab", 4, "left", "0", "ab"},
        {"", 3, "L", "0", "000"},
        {"", 0, "L", "0", ""},
        {"7", -5, "L", "0", "7"},
        {"abcdef", 2, "R", "S", "abcdef"},
    };
    for (const auto& c : cases) {
        // PadStr changes its argument in place, so each row needs its own modifiable copy.
        std::string text = c.text;
        PadStr(text, c.width, c.side, c.fill);
        EXPECT_EQ(text, c.expected) << "text: \"" << c.text << "\" width: " << c.width
                                    << " side: \"" << c.side << "\" fill: \"" << c.fill << "\"";
    }
}

// lastIndex is the highest field index kept, not a count: "1,2,3,4" with 1 gives two fields, and
// the rest is dropped rather than joined to the last one. With -1 nothing is kept. Quotes do not
// protect a comma, and a trailing comma yields an empty last field.
TEST(SplitRow, SplitsAtEveryComma) {
    using Fields = std::vector<std::string>;
    struct Case {
        const char* line;
        int lastIndex;
        Fields expected;
    };
    // A line shorter than three characters after trimming gives no fields at all. " , ," trims to
    // exactly three and passes. Trimming serves this test only, as the fields of "  abc  " keep
    // their spaces.
    const Case cases[] = {
        {"003,0001,,x", 20, {"003", "0001", "", "x"}},
        {"ab", 20, {}},
        {"", 20, {}},
        {"  ab   ", 20, {}},
        {"  a  ", 20, {}},  // the length rule looks at the trimmed line
        {"abc", 20, {"abc"}},
        {"  abc  ", 20, {"  abc  "}},
        {"1,2,3,4", 1, {"1", "2"}},
        {"1,2,3,4", 0, {"1"}},
        {"1,2,3,4", 3, {"1", "2", "3", "4"}},
        {"1,2,3,4", -1, {}},
        {" , ,", 20, {" ", " ", ""}},
        {"a,b,c", 20, {"a", "b", "c"}},
        {"a,b,", 20, {"a", "b", ""}},
        {",,,", 20, {"", "", "", ""}},
        {",,,", 1, {"", ""}},
        {"a\tb", 20, {"a\tb"}},
        {"a,b\r\n", 20, {"a", "b\r\n"}},
        {"\"x,y\",z", 20, {"\"x", "y\"", "z"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitRow(c.line, c.lastIndex), c.expected)
            << "line: \"" << c.line << "\" lastIndex: " << c.lastIndex;
    }
}

// Tabs and line ends are not trimmed and also shield the spaces behind them: LTrim leaves "\r\n x
// " unchanged because its first character is not a space.
TEST(VbStrings, TrimRemovesSpacesOnly) {
    struct Case {
        const char* text;
        const char* trim;
        const char* ltrim;
        const char* rtrim;
    };
    const Case cases[] = {
        {"  a b  ", "a b", "a b  ", "  a b"},
        {"abc", "abc", "abc", "abc"},
        {"", "", "", ""},
        {"    ", "", "", ""},
        {"\ta\t", "\ta\t", "\ta\t", "\ta\t"},
        {" x\r\n", "x\r\n", "x\r\n", " x\r\n"},
        {"\r\n x ", "\r\n x", "\r\n x ", "\r\n x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Trim(c.text), c.trim) << "\"" << c.text << "\"";
        EXPECT_EQ(LTrim(c.text), c.ltrim) << "\"" << c.text << "\"";
        EXPECT_EQ(RTrim(c.text), c.rtrim) << "\"" << c.text << "\"";
    }
}

TEST(VbStrings, UCaseTouchesAsciiLettersOnly) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // The characters ` and { stand directly beside a and z in ASCII, as @ and [ do beside A and Z,
    // so a letter range that is off by one shows up here.
    const Case cases[] = {
        {"abc", "ABC"},       {"Sta 12-b", "STA 12-B"},   {"", ""},
        {"az{`@[", "AZ{`@["}, {"\xe9t\xe9", "\xe9T\xe9"},  // Latin-1 letters stay as they are
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UCase(c.text), c.expected) << c.text;
    }
}

// Matching is case-sensitive, and an empty needle is found in any text, even an empty one. In
// "aab" the needle "ab" is found only if the search starts again at the second a after the first
// attempt fails.
TEST(VbStrings, ContainsAndStartsWith) {
    struct Case {
        const char* hay;
        const char* needle;
        bool contains;
        bool startsWith;
    };
    const Case cases[] = {
        {"STANDARD", "STAN", true, true},
        {"STANDARD", "DARD", true, false},
        {"STANDARD", "stan", false, false},
        {"ST", "STAN", false, false},
        {"abc", "", true, true},
        {"", "", true, true},
        {"", "a", false, false},
        {"aab", "ab", true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Contains(c.hay, c.needle), c.contains) << c.hay << " / " << c.needle;
        EXPECT_EQ(StartsWith(c.hay, c.needle), c.startsWith) << c.hay << " / " << c.needle;
    }
}

// A count beyond the text gives the whole text, and zero or a negative count gives an empty one.
TEST(VbStrings, LeftRightMid) {
    struct Case {
        const char* text;
        int n;
        const char* left;
        const char* right;
    };
    const Case cases[] = {
        {"abcdef", 2, "ab", "ef"},
        {"abcdef", 6, "abcdef", "abcdef"},
        {"abcdef", 10, "abcdef", "abcdef"},
        {"abcdef", 0, "", ""},
        {"abcdef", -1, "", ""},
        {"", 3, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Left(c.text, c.n), c.left) << c.text << " " << c.n;
        EXPECT_EQ(Right(c.text, c.n), c.right) << c.text << " " << c.n;
    }

    // Start positions count from 1, and a start of 0 is taken as 1 without shortening the length,
    // so (0, 2) gives "ab". A negative length means up to the end, a length past the end is cut
    // there, and a start past the end gives an empty text.
    struct MidCase {
        const char* text;
        int start1;
        int length;
        const char* expected;
    };
    const MidCase midCases[] = {
        {"abcdef", 1, -1, "abcdef"}, {"abcdef", 3, -1, "cdef"}, {"abcdef", 3, 2, "cd"},
        {"abcdef", 6, 1, "f"},       {"abcdef", 5, 10, "ef"},   {"abcdef", 7, -1, ""},
        {"abcdef", 100, 2, ""},      {"abcdef", 2, 0, ""},      {"abcdef", 0, 2, "ab"},
        {"abcdef", 2, -5, "bcdef"},  {"", 1, -1, ""},
    };
    for (const auto& c : midCases) {
        EXPECT_EQ(Mid(c.text, c.start1, c.length), c.expected)
            << c.text << " " << c.start1 << " " << c.length;
    }
    // Without a length, Mid runs to the end of the text: characters 4 to 6 here.
    EXPECT_EQ(Mid("abcdef", 4), "def");
}

// The scan goes left to right and continues after each match, so "aaa" with "aa" replaced by "b"
// is "ba". Inserted text is not searched again; otherwise replacing "ab" by "abab" would never
// finish. An empty search text changes nothing.
TEST(VbStrings, ReplaceAllNonOverlapping) {
    struct Case {
        const char* text;
        const char* find;
        const char* with;
        const char* expected;
    };
    const Case cases[] = {
        {"a,b,c", ",", ";", "a;b;c"},
        {"aaaa", "aa", "b", "bb"},
        {"aaa", "aa", "b", "ba"},
        {"abc", "x", "y", "abc"},
        {"abc", "", "y", "abc"},
        {"abc", "b", "", "ac"},
        {"abab", "ab", "abab", "abababab"},
        {"", "a", "b", ""},
        {"x.dat", ".dat", ".bak", "x.bak"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Replace(c.text, c.find, c.with), c.expected)
            << c.text << " / " << c.find << " / " << c.with;
    }
}

// In 16 bits -1 has every bit set, so its bitwise complement is 0, the value for false. Code that
// compares the flag with 1 would miss a true one.
TEST(VbStrings, Flag16IsMinusOneForTrue) {
    EXPECT_EQ(Flag16(true), -1);
    EXPECT_EQ(Flag16(false), 0);
}

}  // namespace
}  // namespace vesk
