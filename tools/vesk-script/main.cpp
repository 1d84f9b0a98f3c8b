// Runs a scenario on the test platform: vesk-script [--keep] [--plain] [--expect TRANSCRIPT] FILE
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "scenario_runner.h"

namespace {

// Drops one CR at the end of each line, so that files with CR LF and with LF line ends give the
// same lines on every host.
std::vector<std::string> ReadLines(std::istream& in) {
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Reads a scenario, putting each "include FILE" (relative to the including file) in its
// place; every line keeps where it came from.
bool Expand(const std::filesystem::path& file, std::vector<std::string>& lines,
            std::vector<std::string>& origins, int depth) {
    std::ifstream in(file, std::ios::binary);
    // The scenario itself is depth 0, so includes may nest eight deep. A file that includes itself
    // stops here instead of recursing for ever.
    if (!in || depth > 8) {
        std::cerr << "vesk-script: cannot read " << file.string() << "\n";
        return false;
    }
    int number = 0;
    for (const std::string& line : ReadLines(in)) {
        ++number;
        if (line.rfind("include ", 0) == 0) {
            // The name is everything after the eight characters of "include ", spaces too. A
            // failure at any depth stops the whole reading.
            if (!Expand(file.parent_path() / line.substr(8), lines, origins, depth + 1))
                return false;
            continue;
        }
        lines.push_back(line);
        // Added together with the line, so both lists keep the same length and index. Include
        // lines are counted in the number but not added, so it still matches the file.
        origins.push_back(file.filename().string() + ":" + std::to_string(number));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // A transcript is the same bytes on every host: LF line ends, no text-mode translation.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    std::string scenario, expected;
    bool keep = false, plain = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--keep")
            keep = true;
        else if (arg == "--plain")
            plain = true;
        else if (arg == "--expect" && i + 1 < argc)
            expected = argv[++i];
        else
            scenario = arg;
    }
    if (scenario.empty()) {
        std::cerr << "usage: vesk-script [--keep] [--plain] [--expect TRANSCRIPT] SCENARIO\n";
        return 2;
    }
    std::vector<std::string> lines, origins;
    if (!Expand(scenario, lines, origins, 0)) return 2;

    // Collected in memory, because with --expect it is printed only when something is wrong.
    std::ostringstream transcript;
    int status = 0;
    {
        // The block destroys the runner before the transcript is read, so whatever stopping the
        // program reports is in it. `keep` must be set before then, as the destructor reads it.
        vesk::script::ScenarioRunner runner(transcript);
        runner.keep = keep;
        runner.plain = plain;
        status = runner.run(lines, origins);
        if (keep) std::cerr << "vesk-script: drives kept in " << runner.root() << "\n";
    }
    const std::string text = transcript.str();
    if (expected.empty()) {
        std::cout << text << std::flush;
        return status;
    }

    std::ifstream want(expected, std::ios::binary);
    if (!want) {
        // Printed in full, so that it can be looked over and saved as the expected transcript.
        std::cout << text << std::flush;
        std::cerr << "vesk-script: no transcript " << expected << "\n";
        return 1;
    }
    std::istringstream got(text);
    const std::vector<std::string> gotLines = ReadLines(got);
    const std::vector<std::string> wantLines = ReadLines(want);
    // Runs to the longer of the two, so missing and extra lines at the end count as differences;
    // "(end)" stands for the side that ran out.
    for (size_t i = 0; i < std::max(gotLines.size(), wantLines.size()); ++i) {
        const std::string g = i < gotLines.size() ? gotLines[i] : "(end)";
        const std::string w = i < wantLines.size() ? wantLines[i] : "(end)";
        if (g != w) {
            std::cout << text << std::flush;
            std::cerr << scenario << ": transcript differs at line " << i + 1
                      << "\n  expected: " << w << "\n  got:      " << g << "\n";
            return 1;
        }
    }
    // A failed scenario whose transcript matches still returns its failure; a match with status 0
    // prints nothing.
    if (status != 0) std::cout << text << std::flush;
    return status;
}
