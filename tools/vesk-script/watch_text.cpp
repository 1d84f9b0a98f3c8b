/*
 * Turns the current watch state into plain text, picked by a keyword. WatchText sends "chart",
 * "panel" or "warnings" to its own builder, which works from the Vesk passed in and keeps nothing
 * between calls. Lines end in CR LF, and each builder writes at least one line even when there is
 * no data.
 */
#include "watch_text.h"

#include "core/data_log.h"
#include "core/lenient_number.h"
#include "core/picture_format.h"
#include "core/vesk.h"
#include "watch/bottle_panel.h"

namespace vesk::script {

namespace {

std::string Series(const char* name, const std::deque<ChartPoint>& points) {
    std::string text = std::string(name) + " " + std::to_string(points.size());
    // back() needs a non-empty deque, so an empty series stops at its count, as in "grabs 0".
    if (!points.empty()) text += ", last " + Format(points.back().value, "0.00000");
    return text + "\r\n";
}

std::string ChartText(Vesk& v) {
    const StripChart& chart = v.watch.chart();
    std::string text = Series("readings", chart.readings()) + Series("averages", chart.averages()) +
                       Series("grabs", chart.grabs());
    text += chart.hasBand() ? "band " + Format(chart.bandLow(), "0.00000") + " to " +
                                  Format(chart.bandHigh(), "0.00000") + "\r\n"
                            : "no band\r\n";
    // The settling verdict is worked out here from the readings, their count and the text now in
    // txtBlank[10]; it is not taken from the chart.
    const SettlingState s =
        SettlingOf(v.state.readings, v.state.readCount, Val(v.frmVeskAquire.txtBlank[10].text));
    const char* state = s.state == Settling::Settled    ? "settled"
                        : s.state == Settling::Settling ? "settling"
                                                        : "not enough readings";
    text += std::string(state);
    if (s.state != Settling::Unknown)
        text += ", spread " + Format(s.spread, "0.00000") + " against " +
                Format(s.criterion, "0.00000");
    return text + "\r\n";
}

std::string PanelText(Vesk& v) {
    const BottlePanel p = CurrentBottle(v);
    std::string text = "station " + p.station + ", " + p.kind + ", row " + std::to_string(p.row);
    // The niskin part hangs on sample alone: with an empty sample both are left out.
    if (!p.sample.empty()) text += ", sample " + p.sample + ", niskin " + p.niskin;
    text += "\r\ngrab " + std::to_string(p.grab);
    if (!p.lastGrabs.empty()) {
        text += "; last grabs";
        for (const std::string& g : p.lastGrabs) text += " " + g;
    }
    if (!p.difference.empty())
        text += ", difference " + p.difference + " against " + p.criterion +
                (p.agree ? ": agree" : ": disagree");
    text += "\r\nto run:";
    for (const std::string& b : p.toRun) text += " " + b;
    return text + "\r\n";
}

std::string WarningsText(Vesk& v) {
    std::string text;
    for (const QualityWarning& w : v.watch.warnings().all())
        text +=
            "row " + std::to_string(w.row) + " " + kDataLogHeaders[w.col] + ": " + w.text + "\r\n";
    // An explicit "none" keeps an empty warning list distinct from the empty text WatchText
    // returns for an unknown keyword.
    return text.empty() ? "none\r\n" : text;
}

}  // namespace

std::string WatchText(Vesk& v, const std::string& what) {
    if (what == "chart") return ChartText(v);
    if (what == "panel") return PanelText(v);
    if (what == "warnings") return WarningsText(v);
    return "";
}

}  // namespace vesk::script
