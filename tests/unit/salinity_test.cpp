#include "measure/salinity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/picture_format.h"

namespace vesk {
namespace {

// Salinities worked out apart from the program, with 50-digit decimal arithmetic from the
// PSS-78 salinometer equation S = sum a_i R^(i/2) + dT / (1 + k dT) sum b_i R^(i/2), dT = T - 15,
// with a = 0.0080, -0.1692, 25.3851, 14.0941, -7.0261, 2.7081, b = 0.0005, -0.0056, -0.0066,
// -0.0375, 0.0636, -0.0144 and k = 0.0162. `text` is the salinity of the ratio as written,
// rounded to five decimals. `exact` is taken for R the exact value of the single-precision
// ratio and R^2 stored as a single, as the program keeps them; every case lies far enough
// from a rounding boundary that the single-precision result cannot cross it.
struct SalinityCase {
    float r;
    double t;
    const char* text;
    double exact;
};

const SalinityCase kCases[] = {
    {0.5f, 2, "16.39587", 16.3958664344011},        {0.6f, 5, "19.95984", 19.959839676165959},
    {0.7f, 10, "23.58778", 23.587781106656916},     {0.75f, 34, "25.35058", 25.350583056405046},
    {0.8f, 12.5, "27.31400", 27.314003829560434},   {0.85f, 8, "29.22795", 29.227947121957687},
    {0.9f, 18, "31.11104", 31.111041364013825},     {0.95f, 20, "33.04478", 33.044778018527673},
    {0.99313f, 24, "34.72976", 34.729762318475636}, {1.05f, 27, "36.97979", 36.979789541213655},
    {1.1f, 20, "38.96241", 38.962408844708484},     {1.15f, 30, "41.00192", 41.001920284276359},
    {1.2f, 4, "42.88566", 42.88566212656233},       {1.2f, 35, "43.05716", 43.057158701181692},
};

// Half the spacing of single-precision numbers around x: the most that rounding the
// double-precision result to a single may move it.
double HalfUlp(float x) {
    return (std::nextafter(x, INFINITY) - x) / 2.0;
}

TEST(PracticalSalinity, MatchesIndependentValues) {
    for (const SalinityCase& c : kCases) {
        SCOPED_TRACE("R = " + std::to_string(c.r) + ", T = " + std::to_string(c.t));
        const float s = PracticalSalinity(c.r, c.t);
        EXPECT_EQ(FormatSingle(s, "0.00000"), c.text);
        EXPECT_NEAR(s, c.exact, HalfUlp(s) + 1e-9);
    }
}

// The standard seawater ratio at 15 degrees is 35 by the scale's definition; at any other
// temperature the correction term of R = 1 vanishes too (its coefficients add up to 0).
TEST(PracticalSalinity, StandardSeawaterIsExactly35) {
    EXPECT_EQ(PracticalSalinity(1.0f, 15), 35.0f);
    EXPECT_EQ(FormatSingle(PracticalSalinity(1.0f, 15), "0.00000"), "35.00000");
    EXPECT_EQ(FormatSingle(PracticalSalinity(1.0f, 29.5), "0.00000"), "35.00000");
    EXPECT_EQ(FormatSingle(PracticalSalinity(1.0f, 2), "0.00000"), "35.00000");
}

// The salinity is a single: 0.99985 at 24 degrees is 34.99409513 (34.99409602 for the ratio
// as written), which rounds up to 34.99410 in decimal, but its nearest single is
// 34.99409485, shown as 34.99409.
TEST(PracticalSalinity, ResultIsRoundedToSingle) {
    const float s = PracticalSalinity(0.99985f, 24);
    EXPECT_EQ(s, 34.99409484863281f);
    EXPECT_EQ(FormatSingle(s, "0.00000"), "34.99409");
}

// Warmer water conducts better, so the same ratio means less salt above 15 degrees and more
// below (34.7311325 at 15 degrees, worked out as above).
TEST(PracticalSalinity, TemperatureCorrectionHasItsSign) {
    EXPECT_LT(PracticalSalinity(0.99313f, 24), PracticalSalinity(0.99313f, 15));
    EXPECT_GT(PracticalSalinity(0.99313f, 2), PracticalSalinity(0.99313f, 15));
    EXPECT_EQ(FormatSingle(PracticalSalinity(0.99313f, 15), "0.00000"), "34.73113");
}

TEST(StrictSingle, AcceptsWholeNumbersOnly) {
    ASSERT_TRUE(StrictSingle("0.99313").has_value());
    EXPECT_EQ(*StrictSingle("0.99313"), 0.99313f);
    ASSERT_TRUE(StrictSingle(" 0.99313 ").has_value());
    EXPECT_EQ(*StrictSingle(" 0.99313 "), 0.99313f);
    ASSERT_TRUE(StrictSingle("+0.5").has_value());
    EXPECT_EQ(*StrictSingle("+0.5"), 0.5f);
    ASSERT_TRUE(StrictSingle("1").has_value());
    EXPECT_EQ(*StrictSingle("1"), 1.0f);
    EXPECT_FALSE(StrictSingle("").has_value());
    EXPECT_FALSE(StrictSingle("   ").has_value());
    EXPECT_FALSE(StrictSingle("CR 1").has_value());
    EXPECT_FALSE(StrictSingle("0.99x").has_value());
    EXPECT_FALSE(StrictSingle("1,5").has_value());
}

}  // namespace
}  // namespace vesk
