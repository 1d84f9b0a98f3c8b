#pragma once

// The files a day leaves, as the test compares them with the expected ones: text lines
// without their CR LF, and the fields that carry the time of day replaced by placeholders.

#include <optional>
#include <string>
#include <vector>

namespace vesk::e2e {

enum class TimeFields {
    None,
    InsuranceCsv,  // the RnTime field of sample lines
    Report,        // the run date in the header, the time column of the rows
    DatabaseCsv,   // StartRun and RunTime
};

// The file's lines, or nothing when it cannot be read. `crlf` tells whether every line
// ended in CR LF.
std::optional<std::vector<std::string>> ReadLines(const std::string& path, bool& crlf);

std::vector<std::string> WithoutTimes(std::vector<std::string> lines, TimeFields fields);

// Every line that differs, numbered, or "" when the two agree.
std::string Differences(const std::vector<std::string>& expected,
                        const std::vector<std::string>& actual);

// Every file under `root`, relative to it, sorted.
std::vector<std::string> FilesUnder(const std::string& root);

// The cruise's files are kept with LF line ends; the day gets them with CR LF, as the PC has
// them.
void WriteCrLf(const std::string& from, const std::string& to);

// Letter case does not tell names apart, as on the analyst's PC: the file under `root` that
// `relative` names, whatever its case.
std::string Caseless(const std::string& root, const std::string& relative);

std::string Lower(std::string s);
// The words of a line, as blanks (and form feeds) part them.
std::vector<std::string> Words(const std::string& line);
// The fields of a CSV line: no quoting, every comma parts two.
std::vector<std::string> CommaFields(const std::string& line);

// PSS-78 practical salinity from a conductivity ratio and a bath temperature, in double
// precision, written out apart from the program's own.
double Pss78(double ratio, double celsius);

}  // namespace vesk::e2e
