#pragma once

#include <optional>
#include <string>

namespace vesk {

struct Vesk;

// Practical salinity (PSS-78) of a conductivity ratio at bath temperature t, single
// precision where the instrument's ratio and the result are.
float PracticalSalinity(float r, double t);
// The two ratios' salinities, their mean and bottle minus CTD into data-log row `row`.
void ComputeSalinity(Vesk& v, int row);
// The strict text-to-float conversion the ratios go through: the whole text, blanks
// around it aside, must be a number with "." as the decimal point.
std::optional<float> StrictSingle(const std::string& text);

}  // namespace vesk
