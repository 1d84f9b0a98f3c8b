/*
 * Reads and writes members of a RunState by name, as text. A name ending in a bracketed integer
 * goes to one of three indexed arrays; other names are looked up in one table of member pointers,
 * and std::visit picks the conversion for the member's type. GetVar and SetVar share the table, so
 * a plain variable added there can be both read and written, while an indexed one needs a branch
 * in each function. A value that cannot be converted leaves the state as it was.
 */
#include "state_vars.h"

#include <charconv>
#include <cstdio>
#include <functional>
#include <map>
#include <variant>

namespace vesk::script {

namespace {

using Field =
    std::variant<std::string RunState::*, int16_t RunState::*, bool RunState::*, float RunState::*>;

// Member pointers carry no object, so one table, built on the first call, serves whichever
// RunState is passed in. Names match by exact case, and a member left out of the table cannot be
// reached by name.
const std::map<std::string, Field>& Fields() {
    static const std::map<std::string, Field> fields = {
        {"cruisePrefix", &RunState::cruisePrefix},
        {"cruiseYYMM", &RunState::cruiseYYMM},
        {"saltBasePath", &RunState::saltBasePath},
        {"localDataPath", &RunState::localDataPath},
        {"procNum", &RunState::procNum},
        {"staNum", &RunState::staNum},
        {"runFirstProcNum", &RunState::runFirstProcNum},
        {"prevProcNum", &RunState::prevProcNum},
        {"whatsNext", &RunState::whatsNext},
        {"savedWhatsNext", &RunState::savedWhatsNext},
        {"grabCount", &RunState::grabCount},
        {"sampleIndex", &RunState::sampleIndex},
        {"baseSampleCount", &RunState::baseSampleCount},
        {"dataRow", &RunState::dataRow},
        {"wordIndex", &RunState::wordIndex},
        {"editRow", &RunState::editRow},
        {"editSampleIndex", &RunState::editSampleIndex},
        {"runOpening", &RunState::runOpening},
        {"stationPromptPending", &RunState::stationPromptPending},
        {"stationMode", &RunState::stationMode},
        {"subCalMode", &RunState::subCalMode},
        {"ranIapso", &RunState::ranIapso},
        {"ranPlimo", &RunState::ranPlimo},
        {"continuedFromBackup", &RunState::continuedFromBackup},
        {"savingImportedRun", &RunState::savingImportedRun},
        {"knobAtRead", &RunState::knobAtRead},
        {"timerWasOn", &RunState::timerWasOn},
        {"staInfoEdited", &RunState::staInfoEdited},
        {"manualCrPicked", &RunState::manualCrPicked},
        {"runIndividual", &RunState::runIndividual},
        {"portConnected", &RunState::portConnected},
        {"avgCount", &RunState::avgCount},
        {"readSlot", &RunState::readSlot},
        {"readCount", &RunState::readCount},
        {"readingAverage", &RunState::readingAverage},
        {"bathTemp", &RunState::bathTemp},
        {"saltCase", &RunState::saltCase},
        {"baseRowsRead", &RunState::baseRowsRead},
        {"baseRowCount", &RunState::baseRowCount},
        {"stationLastRow", &RunState::stationLastRow},
        {"baseFileName", &RunState::baseFileName},
        {"prnFile", &RunState::prnFile},
        {"insuranceCsv", &RunState::insuranceCsv},
        {"localDataCsv", &RunState::localDataCsv},
        {"localPrnFile", &RunState::localPrnFile},
        {"localConFile", &RunState::localConFile},
        {"conFile", &RunState::conFile},
        {"saltDbCsv", &RunState::saltDbCsv},
        {"lineBuf", &RunState::lineBuf},
        {"editSavedCaption", &RunState::editSavedCaption},
        {"airTemp", &RunState::airTemp},
        {"airTempReading", &RunState::airTempReading},
    };
    return fields;
}

// "cfgLines(4)" gives base "cfgLines" and index 4.
bool Indexed(const std::string& name, std::string& base, int& index) {
    const size_t open = name.find('(');
    // The search for "(" comes first and also covers an empty name, on which back() would be
    // undefined.
    if (open == std::string::npos || name.back() != ')') return false;
    base = name.substr(0, open);
    const std::string digits = name.substr(open + 1, name.size() - open - 2);
    // The whole text between the brackets must be a number, so "readings(2x)" and "readings()" are
    // refused. A minus sign is accepted: "readings(-1)" passes here, and callers must check the
    // lower bound too.
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    return ec == std::errc() && end == digits.data() + digits.size();
}

std::string FloatText(float f) {
    char text[32];
    // Seven significant digits hide the binary tail of a float: 0.1f widens to about 0.1000000015
    // and prints as 0.1. Values that differ only past the seventh digit read the same.
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(f));
    return text;
}

std::optional<float> ParseFloat(const std::string& value) {
    float f = 0;
    // Unlike stof, from_chars takes no leading blanks or plus sign and ignores the locale; the end
    // check then refuses trailing text, as in "1.5x".
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), f);
    if (ec != std::errc() || end != value.data() + value.size()) return std::nullopt;
    return f;
}

}  // namespace

std::optional<std::string> GetVar(const RunState& s, const std::string& name) {
    std::string base;
    int index = 0;
    if (Indexed(name, base, index)) {
        // The test against zero comes before the cast to size_t, which would turn -1 into a huge
        // position.
        if (base == "cfgLines" && index >= 0 && index < static_cast<int>(s.cfgLines.size()))
            return s.cfgLines[static_cast<size_t>(index)];
        if (base == "readings" && index >= 0 && index < static_cast<int>(s.readings.size()))
            return FloatText(s.readings[static_cast<size_t>(index)]);
        // Positions run from 1 to 10 and are used unshifted, so "grabValues(0)" gives no value.
        if (base == "grabValues" && index >= 1 && index <= 10)
            return FloatText(s.grabValues[static_cast<size_t>(index)]);
        // A name with a well-formed index does not fall through to the table, so "grabCount(1)" is
        // unknown although "grabCount" exists.
        return std::nullopt;
    }
    auto it = Fields().find(name);
    if (it == Fields().end()) return std::nullopt;
    // The lambda is compiled once for each pointer type in Field; if constexpr keeps only the
    // matching branch, and the last one is left for int16_t.
    return std::visit(
        [&s](auto member) -> std::string {
            const auto& value = s.*member;
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::string>)
                return value;
            else if constexpr (std::is_same_v<T, bool>)
                return value ? "true" : "false";
            else if constexpr (std::is_same_v<T, float>)
                return FloatText(value);
            else
                return std::to_string(value);
        },
        it->second);
}

bool SetVar(RunState& s, const std::string& name, const std::string& value) {
    std::string base;
    int index = 0;
    if (Indexed(name, base, index)) {
        if (base == "cfgLines" && index >= 0 && index < static_cast<int>(s.cfgLines.size())) {
            s.cfgLines[static_cast<size_t>(index)] = value;
            return true;
        }
        if (base == "readings" && index >= 0 && index < static_cast<int>(s.readings.size())) {
            auto f = ParseFloat(value);
            // Stored only after a full parse, so bad text keeps the old reading.
            if (f) s.readings[static_cast<size_t>(index)] = *f;
            return f.has_value();
        }
        if (base == "grabValues" && index >= 1 && index <= 10) {
            auto f = ParseFloat(value);
            if (f) s.grabValues[static_cast<size_t>(index)] = *f;
            return f.has_value();
        }
        return false;
    }
    auto it = Fields().find(name);
    if (it == Fields().end()) return false;
    return std::visit(
        [&s, &value](auto member) -> bool {
            auto& target = s.*member;
            using T = std::decay_t<decltype(target)>;
            if constexpr (std::is_same_v<T, std::string>) {
                target = value;
                return true;
            } else if constexpr (std::is_same_v<T, bool>) {
                // Numbers set a flag, but GetVar gives back words: after "-1" the flag reads
                // "true". Other text, such as "1", is refused.
                if (value == "true" || value == "-1")
                    target = true;
                else if (value == "false" || value == "0")
                    target = false;
                else
                    return false;
                return true;
            } else if constexpr (std::is_same_v<T, float>) {
                auto f = ParseFloat(value);
                if (f) target = *f;
                return f.has_value();
            } else {
                // Parsing into the wider int lets the range be checked before narrowing: 40000
                // parses, then fails the 32767 limit instead of wrapping to -25536.
                int n = 0;
                auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
                if (ec != std::errc() || end != value.data() + value.size() || n < -32768 ||
                    n > 32767)
                    return false;
                target = static_cast<int16_t>(n);
                return true;
            }
        },
        it->second);
}

}  // namespace vesk::script
