/*
 * Brings the files a day leaves into a form that compares equal between runs, and lists where they
 * still differ. Caseless turns a wanted path into the name on disk, ReadLines splits that file,
 * WithoutTimes swaps the clock-dependent fields for placeholders, and Differences sets the result
 * against the expected lines. WriteCrLf works at the other end, laying out the input files before
 * the program starts.
 */
#include "output_files.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace vesk::e2e {

namespace {

// Undoes CommaFields exactly, empty fields included, so a line with nothing to replace comes back
// unchanged: "a,,b" splits into three fields and joins to "a,,b" again.
std::string Join(const std::vector<std::string>& fields) {
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) line += (i > 0 ? "," : "") + fields[i];
    return line;
}

// A time of day as the system's long time writes it: 07:05:09, 7:05:09 AM.
const std::regex& TimeOfDay() {
    static const std::regex time("\\b\\d{1,2}:\\d{2}:\\d{2}( [AP]M)?");
    return time;
}

}  // namespace

std::optional<std::vector<std::string>> ReadLines(const std::string& path, bool& crlf) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    std::vector<std::string> lines;
    crlf = true;
    size_t at = 0;
    // Text after the last LF still counts as a line but clears crlf: "a\r\nb" gives a and b with
    // crlf false. An empty file gives no lines and leaves crlf true.
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (end == std::string::npos || line.empty() || line.back() != '\r')
            crlf = false;
        else
            line.pop_back();
        lines.push_back(line);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return lines;
}

std::vector<std::string> WithoutTimes(std::vector<std::string> lines, TimeFields fields) {
    for (std::string& line : lines) {
        switch (fields) {
            case TimeFields::None: break;
            case TimeFields::InsuranceCsv: {
                std::vector<std::string> f = CommaFields(line);
                // The whole field must be a time; other text in it stays and is compared as it is.
                if (f.size() > 14 && std::regex_match(f[14], TimeOfDay())) f[14] = "<time>";
                line = Join(f);
                break;
            }
            case TimeFields::Report: {
                const size_t run = line.find("Run Date: ");
                if (run != std::string::npos) line = line.substr(0, run) + "Run Date: <run date>";
                line = std::regex_replace(line, TimeOfDay(), "<time>");
                break;
            }
            case TimeFields::DatabaseCsv: {
                std::vector<std::string> f = CommaFields(line);
                if (f.size() > 19 && f[0] != "CruzID") {
                    f[18] = "<run date>";
                    // An empty time is kept, so that a row lacking one still differs from a row
                    // that has one.
                    if (!f[19].empty()) f[19] = "<time>";
                }
                line = Join(f);
                break;
            }
        }
    }
    return lines;
}

std::string Differences(const std::vector<std::string>& expected,
                        const std::vector<std::string>& actual) {
    std::string out;
    const size_t n = std::max(expected.size(), actual.size());
    for (size_t i = 0; i < n; ++i) {
        const std::string* e = i < expected.size() ? &expected[i] : nullptr;
        const std::string* a = i < actual.size() ? &actual[i] : nullptr;
        if (e && a && *e == *a) continue;
        out += "line " + std::to_string(i + 1) + ":\n  expected " +
               (e ? "\"" + *e + "\"" : std::string("(none)")) + "\n  actual   " +
               (a ? "\"" + *a + "\"" : std::string("(none)")) + "\n";
    }
    return out;
}

std::vector<std::string> FilesUnder(const std::string& root) {
    std::vector<std::string> files;
    std::error_code ec;
    // With the error code, a root that cannot be opened gives an empty list instead of an
    // exception.
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        if (it->is_regular_file(ec))
            files.push_back(std::filesystem::relative(it->path(), root, ec).generic_string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    for (char c : line + " ") {
        if (c == ' ' || c == '\f' || c == '\r') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return words;
}

std::string Caseless(const std::string& root, const std::string& relative) {
    std::string at = root;
    std::string rest = relative;
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string part = rest.substr(0, slash);
        rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
        // When no entry matches, the part stays as asked, and the caller finds out on opening the
        // path.
        std::string found = part;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(at, ec)) {
            const std::string name = entry.path().filename().string();
            if (Lower(name) == Lower(part)) found = name;
        }
        at += "/" + found;
    }
    return at;
}

std::vector<std::string> CommaFields(const std::string& line) {
    // Starting with one field makes n commas give n + 1 fields: "a," has two, and an empty line
    // has one empty field.
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == ',')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

void WriteCrLf(const std::string& from, const std::string& to) {
    std::filesystem::create_directories(std::filesystem::path(to).parent_path());
    std::ifstream in(from);
    std::ofstream out(to, std::ios::binary);
    for (std::string line; std::getline(in, line);) out << line << "\r\n";
}

double Pss78(double r, double t) {
    static const double a[6] = {0.0080, -0.1692, 25.3851, 14.0941, -7.0261, 2.7081};
    static const double b[6] = {0.0005, -0.0056, -0.0066, -0.0375, 0.0636, -0.0144};
    double sa = 0, sb = 0;
    for (int i = 0; i < 6; ++i) {
        // The powers of the ratio go up by halves, from 1 through r^0.5 to r^2.5; dividing by 2.0
        // keeps the halves, and a negative r would give NaN.
        const double term = std::pow(r, i / 2.0);
        sa += a[i] * term;
        sb += b[i] * term;
    }
    const double dt = t - 15;
    // At 15 degrees dt is 0 and only the first sum counts. For r = 1 the a terms add up to 35 and
    // the b terms to 0, so the salinity is 35 at 24 degrees as well.
    return sa + dt / (1 + 0.0162 * dt) * sb;
}

}  // namespace vesk::e2e
