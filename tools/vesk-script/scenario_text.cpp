/*
 * Cuts scenario lines into words, or returns what is left after a given number of them. Both entry
 * points walk the line with one index and hand over to ReadQuoted at an opening quote, so a quoted
 * stretch counts as one word in either. Failure shows only in error, which is not cleared here, so
 * callers pass it in empty.
 */
#include "scenario_text.h"

namespace vesk::script {

namespace {

// On entry i stands at the opening quote; on success it is just past the closing one, so the
// caller can carry on from there.
bool ReadQuoted(const std::string& line, size_t& i, std::string& out, std::string& error) {
    ++i;  // opening quote
    while (i < line.size()) {
        char c = line[i++];
        if (c == '"') return true;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (i >= line.size()) break;
        char e = line[i++];
        switch (e) {
            case 'r': out += '\r'; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case '\\': out += '\\'; break;
            case '"': out += '"'; break;
            case 'x': {
                if (i + 2 > line.size()) {
                    error = "\\x needs two hex digits";
                    return false;
                }
                out += static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16));
                i += 2;
                break;
            }
            default: error = std::string("unknown escape \\") + e; return false;
        }
    }
    error = "unterminated quote";
    return false;
}

}  // namespace

std::vector<std::string> SplitWords(const std::string& line, std::string& error) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        std::string word;
        if (line[i] == '"') {
            // A blank line also gives an empty result, so error is what tells the two apart.
            if (!ReadQuoted(line, i, word, error)) return {};
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') word += line[i++];
        }
        // A quoted "" still adds a word, an empty one.
        words.push_back(word);
    }
    return words;
}

std::string RestAfter(const std::string& line, int count, std::string& error) {
    size_t i = 0;
    for (int w = 0; w < count; ++w) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i < line.size() && line[i] == '"') {
            std::string skipped;
            if (!ReadQuoted(line, i, skipped, error)) return {};
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        }
    }
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::string rest = line.substr(i);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();
    if (!rest.empty() && rest.front() == '"') {
        std::string quoted;
        size_t j = 0;
        if (!ReadQuoted(rest, j, quoted, error)) return {};
        // The quotes come off only when the closing one ends the text: "a b" gives a b, while "a
        // b" c comes back with its quotes.
        if (j == rest.size()) return quoted;
    }
    return rest;
}

}  // namespace vesk::script
