#pragma once

#include <string>

namespace vesk {

struct Vesk;
class QualityWarnings;

// The run summary page beside the report: standards over the run with their drift, bottle
// minus CTD by sample and salinity by depth for each station, and the quality warnings.
std::string RunSummaryHtml(Vesk& v, const QualityWarnings& warnings);
// Writes it beside the report; returns its path, or nothing when it could not be written.
std::string WriteRunSummary(Vesk& v, const QualityWarnings& warnings);

}  // namespace vesk
