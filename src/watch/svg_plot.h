#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vesk {

struct PlotSeries {
    std::string name;
    std::string colour;  // any SVG colour
    std::vector<std::pair<double, double>> points;
    bool joined = true;  // a line through the points, else markers only
};

struct Plot {
    std::string title, xLabel, yLabel;
    std::vector<PlotSeries> series;
    bool yDown = false;          // larger values lower down, as depth is drawn
    std::vector<double> yRules;  // horizontal reference lines
};

// A small self-contained SVG chart: axes with a few ticks, the series and a legend.
std::string SvgPlot(const Plot& plot, int width = 560, int height = 300);

}  // namespace vesk
