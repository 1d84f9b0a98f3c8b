/*
 * Turns series of points into the text of one SVG picture. SvgPlot first takes the bounds of the
 * points and reference lines, widens them so that neither range is zero, and then builds two
 * mappings from data to pixels which the ticks, rules, lines and markers share. SVG paints in
 * document order, so the frame and grid are written first and the data lies on top of them. The
 * helpers choose round tick steps and the decimals that fit them.
 */
#include "watch/svg_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/html_text.h"

namespace vesk {

namespace {

std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// Prints as many decimals as the step needs, at most six: a step of 0.5 gives one, 0.02 gives two,
// and 1 or more gives none.
std::string Tick(double v, double step) {
    // Ticks are reached by repeated adding, so the one at zero may come out as a tiny negative
    // number, which would print as -0.0.
    if (std::fabs(v) < step * 1e-6) v = 0;
    char buf[32];
    const int decimals =
        step >= 1 ? 0 : std::min(6, static_cast<int>(std::ceil(-std::log10(step))));
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Picks 1, 2, 5 or 10 times a power of ten, near a fifth of the span: a span of 7 gives 1.4 raw
// and a step of 2. A zero, negative or NaN span gives 1.
double NiceStep(double span) {
    if (!(span > 0)) return 1;
    const double raw = span / 5;
    const double magnitude = std::pow(10, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (raw <= m * magnitude) return m * magnitude;
    return 10 * magnitude;
}

}  // namespace

std::string SvgPlot(const Plot& plot, int width, int height) {
    const double left = 78, right = 130, top = 28, bottom = 42;
    const double w = width - left - right, h = height - top - bottom;
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    bool any = false;
    // The first point sets all four bounds, so the zeros they start from do not widen the range.
    auto take = [&](double x, double y) {
        if (!any) {
            x0 = x1 = x;
            y0 = y1 = y;
            any = true;
        }
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    };
    for (const PlotSeries& s : plot.series)
        for (auto [x, y] : s.points) take(x, y);
    // After a point, a rule reuses an x already in range and so stretches only the y axis.
    for (double y : plot.yRules) take(any ? x0 : 0, y);
    if (x1 - x0 < 1e-12) x0 -= 1, x1 += 1;
    // A flat series would make py divide by zero. The pad follows the value's size, so readings
    // near 1 get a range of about 0.0002.
    if (y1 - y0 < 1e-12) {
        const double pad = std::max(std::fabs(y0) * 1e-4, 1e-5);
        y0 -= pad, y1 += pad;
    }
    const double yPad = (y1 - y0) * 0.08;
    y0 -= yPad, y1 += yPad;
    auto px = [&](double x) { return left + (x - x0) / (x1 - x0) * w; };
    // SVG counts y downwards, so the fraction is turned over unless yDown is set: y0 lands at the
    // bottom of the frame, or at its top with yDown.
    auto py = [&](double y) {
        const double f = (y - y0) / (y1 - y0);
        return plot.yDown ? top + f * h : top + (1 - f) * h;
    };

    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
                      "\" height=\"" + std::to_string(height) +
                      "\" font-family=\"sans-serif\" font-size=\"11\">\n";
    svg += "<text x=\"" + Num(left) + "\" y=\"16\" font-size=\"13\" font-weight=\"bold\">" +
           HtmlText(plot.title) + "</text>\n";
    svg += "<rect x=\"" + Num(left) + "\" y=\"" + Num(top) + "\" width=\"" + Num(w) +
           "\" height=\"" + Num(h) + "\" fill=\"white\" stroke=\"#444\"/>\n";
    const double xs = NiceStep(x1 - x0), ys = NiceStep(y1 - y0);
    // Starts at the first multiple of the step inside the range. The small allowance keeps a last
    // tick that rounding has pushed just past x1.
    for (double t = std::ceil(x0 / xs) * xs; t <= x1 + xs * 1e-9; t += xs)
        svg += "<line x1=\"" + Num(px(t)) + "\" y1=\"" + Num(top + h) + "\" x2=\"" + Num(px(t)) +
               "\" y2=\"" + Num(top + h + 4) + "\" stroke=\"#444\"/><text x=\"" + Num(px(t)) +
               "\" y=\"" + Num(top + h + 16) + "\" text-anchor=\"middle\">" + Tick(t, xs) +
               "</text>\n";
    for (double t = std::ceil(y0 / ys) * ys; t <= y1 + ys * 1e-9; t += ys)
        svg += "<line x1=\"" + Num(left - 4) + "\" y1=\"" + Num(py(t)) + "\" x2=\"" +
               Num(left + w) + "\" y2=\"" + Num(py(t)) + "\" stroke=\"#ddd\"/><text x=\"" +
               Num(left - 6) + "\" y=\"" + Num(py(t) + 4) + "\" text-anchor=\"end\">" +
               Tick(t, ys) + "</text>\n";
    for (double y : plot.yRules)
        svg += "<line x1=\"" + Num(left) + "\" y1=\"" + Num(py(y)) + "\" x2=\"" + Num(left + w) +
               "\" y2=\"" + Num(py(y)) + "\" stroke=\"#c33\" stroke-dasharray=\"4 3\"/>\n";
    svg += "<text x=\"" + Num(left + w / 2) + "\" y=\"" + Num(height - 6) +
           "\" text-anchor=\"middle\">" + HtmlText(plot.xLabel) + "</text>\n";
    svg += "<text transform=\"translate(14," + Num(top + h / 2) +
           ") rotate(-90)\" text-anchor=\"middle\">" + HtmlText(plot.yLabel) + "</text>\n";

    int legend = 0;
    for (const PlotSeries& s : plot.series) {
        if (s.joined && s.points.size() > 1) {
            svg += "<polyline fill=\"none\" stroke=\"" + s.colour + "\" points=\"";
            for (auto [x, y] : s.points) svg += Num(px(x)) + "," + Num(py(y)) + " ";
            svg += "\"/>\n";
        }
        // Joined series get markers too, so a single point, which has no line, still shows.
        for (auto [x, y] : s.points)
            svg += "<circle cx=\"" + Num(px(x)) + "\" cy=\"" + Num(py(y)) + "\" r=\"3\" fill=\"" +
                   s.colour + "\"/>\n";
        const double ly = top + 10 + 16 * legend++;
        svg += "<rect x=\"" + Num(left + w + 10) + "\" y=\"" + Num(ly - 8) +
               "\" width=\"10\" height=\"10\" fill=\"" + s.colour + "\"/><text x=\"" +
               Num(left + w + 24) + "\" y=\"" + Num(ly + 1) + "\">" + HtmlText(s.name) +
               "</text>\n";
    }
    if (!any)
        svg += "<text x=\"" + Num(left + w / 2) + "\" y=\"" + Num(top + h / 2) +
               "\" text-anchor=\"middle\" fill=\"#888\">no data</text>\n";
    return svg + "</svg>\n";
}

}  // namespace vesk
