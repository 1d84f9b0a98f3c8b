/*
 * Turns the two accepted conductivity ratios into salinities and writes them to the data-log row.
 * ComputeSalinity reads the ratios from the text boxes through StrictSingle, so a malformed text
 * yields no salinity instead of a wrong one. The row's CTD salinity must already be there for the
 * difference to be filled in.
 */
#include "measure/salinity.h"

#include <charconv>
#include <cmath>

#include "core/data_log.h"
#include "core/lenient_number.h"
#include "core/picture_format.h"
#include "core/vb_strings.h"
#include "core/vesk.h"

namespace vesk {

float PracticalSalinity(float r, double t) {
    const double R = r;
    const double sqrtR = std::sqrt(R);
    // The square is taken in single precision and only then widened, unlike the other products.
    const double R2 = static_cast<float>(r * r);
    const double dT = t - 15;
    const double f = dT / (1 + 0.0162 * dT);
    const double dS = f * (0.0005 - 0.0056 * sqrtR - 0.0066 * R - 0.0375 * R * sqrtR + 0.0636 * R2 -
                           0.0144 * R2 * sqrtR);
    // At R = 1 and t = 15, dS is 0 and the coefficients add up to 35.
    const double S = 0.008 - 0.1692 * sqrtR + 25.3851 * R + 14.0941 * R * sqrtR - 7.0261 * R2 +
                     2.7081 * R2 * sqrtR + dS;
    return static_cast<float>(S);
}

std::optional<float> StrictSingle(const std::string& text) {
    const std::string t = Trim(text);
    if (t.empty()) return std::nullopt;
    const char* first = t.data();
    // from_chars does not accept a leading plus sign.
    if (*first == '+') ++first;
    float value = 0;
    auto [end, ec] = std::from_chars(first, t.data() + t.size(), value);
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

void ComputeSalinity(Vesk& v, int row) {
    FrmVeskAquire& aq = v.frmVeskAquire;
    Grid& log = aq.datalog;
    const std::optional<float> r1 = StrictSingle(aq.txtCR[0].text);
    const std::optional<float> r2 = StrictSingle(aq.txtCR[1].text);
    // Without two numbers there is no salinity; the row keeps what acceptance wrote.
    if (!r1 || !r2) return;
    const double t = Val(v.state.bathTemp);
    const float s1 = PracticalSalinity(*r1, t);
    const float s2 = PracticalSalinity(*r2, t);
    // The mean of two salinities, not the salinity of the average ratio.
    const float mean = (s1 + s2) / 2.0f;
    auto write = [&](int col, const std::string& text) {
        log.setRow(row);
        log.setCol(col);
        log.setText(text);
    };
    write(colSal0, FormatSingle(s1, "0.00000"));
    write(colSal1, FormatSingle(s2, "0.00000"));
    write(colAveSal, FormatSingle(mean, "0.00000"));
    const std::string& ctd = log.textAt(row, colCTDSal);
    if (ctd.empty()) return;
    write(colBtlCTD, Format(static_cast<double>(mean) - Val(ctd), "0.00000"));
}

}  // namespace vesk
