/*
 * Builds one self-contained HTML page from the data log, the standards' boxes and the collected
 * warnings, then saves it as lines of text. RunSummaryHtml walks the log once per kind of standard
 * and once more for the samples, gathering points into plots that SvgPlot turns into markup.
 * WriteRunSummary calls it and picks the file name. The log, the boxes and the warnings are only
 * read, so the page can be built again at any time.
 */
#include "watch/run_summary.h"

#include <map>

#include "core/data_log.h"
#include "core/html_text.h"
#include "core/lenient_number.h"
#include "core/vesk.h"
#include "watch/quality_warnings.h"
#include "watch/run_watch.h"
#include "watch/svg_plot.h"

namespace vesk {

namespace {

bool IsStandard(const Grid& log, int r) {
    const std::string& nis = log.textAt(r, colNis);
    return nis == "SUBS" || nis == "IAPS" || nis == "PLIM";
}

// A row counts once its average conductivity is filled in. The text "-99.000" is excluded by exact
// comparison, so another spelling of the same number would be plotted.
bool IsMeasuredSample(const Grid& log, int r) {
    const std::string& av = log.textAt(r, colAvCond);
    return !av.empty() && av != "-99.000" && !IsStandard(log, r);
}

std::string StandardRow(const std::string& name, const std::array<TextBox, 3>& boxes) {
    return "<tr><td>" + name + "</td><td>" + HtmlText(boxes[0].text) + "</td><td>" +
           HtmlText(boxes[1].text) + "</td><td>" + HtmlText(boxes[2].text) + "</td></tr>\n";
}

// Derives the name from the report: "run7.PRN" becomes "run7_summary.htm", the extension being
// matched without regard to case. A name without that ending, or one of four characters or fewer,
// falls back to a fixed name in the local data folder, where each such summary has the same path.
std::string SummaryPath(Vesk& v) {
    std::string prn = v.state.prnFile;
    if (prn.size() > 4) {
        std::string ext = prn.substr(prn.size() - 4);
        // The cast to unsigned char matters: tolower is undefined for negative char values other
        // than EOF.
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext == ".prn") return prn.substr(0, prn.size() - 4) + "_summary.htm";
    }
    return LocalDataFolder(v) + "Vesk_summary.htm";
}

}  // namespace

std::string RunSummaryHtml(Vesk& v, const QualityWarnings& warnings) {
    const FrmVeskAquire& aq = v.frmVeskAquire;
    const Grid& log = aq.datalog;
    const auto& cfg = v.state.cfgLines;

    Plot standards{"Standards over the run", "data-log row", "conductivity ratio"};
    const std::pair<const char*, const char*> kinds[] = {
        {"SUBS", "Sub"}, {"PLIM", "Plimo"}, {"IAPS", "IAPSO"}};
    const char* colours[] = {"#1f6fb4", "#2a9d3a", "#c0392b"};
    for (int k = 0; k < 3; ++k) {
        PlotSeries s{kinds[k].second, colours[k]};
        for (int r = 1; r < log.rows(); ++r)
            if (log.textAt(r, colNis) == kinds[k].first && !log.textAt(r, colAvCond).empty())
                s.points.push_back({r, Val(log.textAt(r, colAvCond))});
        // A kind that was never run adds no series, so it does not appear in the plot.
        if (!s.points.empty()) standards.series.push_back(s);
    }

    // Keyed by the station text, so sections come out in text order: "10" precedes "2".
    std::map<std::string, std::pair<PlotSeries, PlotSeries>> stations;
    for (int r = 1; r < log.rows(); ++r) {
        if (!IsMeasuredSample(log, r)) continue;
        // Indexing creates the entry, so a station with a measured sample gets its section even
        // when both of its series stay empty.
        auto& [btl, depth] = stations[log.textAt(r, colSta)];
        if (!log.textAt(r, colBtlCTD).empty())
            btl.points.push_back({Val(log.textAt(r, colSmp)), Val(log.textAt(r, colBtlCTD))});
        // Salinity is the x value and depth the y value, which is why yDown is set on this plot
        // below.
        if (!log.textAt(r, colAveSal).empty())
            depth.points.push_back({Val(log.textAt(r, colAveSal)), Val(log.textAt(r, colDpth))});
    }

    std::string html =
        "<!DOCTYPE html>\n<html><head><meta charset=\"iso-8859-1\"><title>Vesk run "
        "summary</title>\n<style>body{font-family:sans-serif;margin:16px}"
        "table{border-collapse:collapse}td,th{border:1px solid #aaa;padding:2px 8px}"
        "th{background:#e0e0e0}section{margin:12px 0}</style></head><body>\n";
    html += "<h1>Run summary</h1>\n<p>" + HtmlText(cfg[1] + " " + cfg[2]) + " &middot; " +
            HtmlText(cfg[3]) + " &middot; Portasal " + HtmlText(cfg[12]) + " &middot; " +
            HtmlText(v.clock().generalDate(v.clock().now())) + "</p>\n";
    html +=
        "<section><h2>Standards</h2>\n<table><tr><th></th><th>Begin</th><th>End</th>"
        "<th>Drift</th></tr>\n" +
        StandardRow("Sub", aq.txtSub) + StandardRow("Plimo", aq.txtPlimo) +
        StandardRow("IAPSO", aq.txtIAPSO) + "</table>\n" + SvgPlot(standards) + "</section>\n";
    for (auto& [sta, plots] : stations) {
        auto& [btl, depth] = plots;
        btl.name = "Btl-CTD", btl.colour = "#1f6fb4", btl.joined = false;
        depth.name = "AveSal", depth.colour = "#2a9d3a";
        Plot btlPlot{
            "Station " + sta + ": bottle minus CTD salinity", "sample number", "Btl-CTD", {btl}};
        // The outer rules repeat the value of limits::bottleMinusCtd by hand; change both together
        // or the plot and the warnings will disagree.
        btlPlot.yRules = {-0.010, 0.0, 0.010};
        Plot depthPlot{"Station " + sta + ": salinity by depth", "salinity", "depth", {depth}};
        depthPlot.yDown = true;
        html += "<section><h2>Station " + HtmlText(sta) + "</h2>\n" + SvgPlot(btlPlot) +
                SvgPlot(depthPlot) + "</section>\n";
    }
    html += "<section><h2>Quality warnings</h2>\n";
    if (warnings.all().empty()) {
        html += "<p>None.</p>\n";
    } else {
        html += "<table><tr><th>When</th><th>Row</th><th>Column</th><th>Warning</th></tr>\n";
        for (const QualityWarning& w : warnings.all())
            html += "<tr><td>" + HtmlText(w.when) + "</td><td>" + std::to_string(w.row) +
                    "</td><td>" + kDataLogHeaders[w.col] + "</td><td>" + HtmlText(w.text) +
                    "</td></tr>\n";
        html += "</table>\n";
    }
    return html + "</section>\n</body></html>\n";
}

std::string WriteRunSummary(Vesk& v, const QualityWarnings& warnings) {
    const std::string path = SummaryPath(v);
    std::vector<std::string> lines;
    std::string html = RunSummaryHtml(v, warnings), line;
    // writeLines takes separate lines, so the page is cut at each newline and the newline itself
    // dropped. The page ends with one, so no empty last line is added.
    for (char c : html) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return v.fs().writeLines(path, lines) ? path : "";
}

}  // namespace vesk
