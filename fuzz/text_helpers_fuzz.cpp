// The text helpers on any bytes: numbers read leniently, pictures, Str, PadStr, the CSV and
// word splitting, the draw-time forms and the calendar. Besides not crashing, each keeps the
// promise its header makes.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/date_format.h"
#include "core/lenient_number.h"
#include "core/pad_str.h"
#include "core/picture_format.h"
#include "core/split_row.h"
#include "core/vb_strings.h"
#include "fuzz_platform.h"
#include "instrument/portasal_link.h"
#include "output/database_export.h"
#include "platform/date_time.h"
#include "station/base_files.h"
#include "station/station_loading.h"

namespace vesk::fuzz {
namespace {

// A picture with the shape its output must have, written out by hand so that the check does not
// depend on how Format reads a picture. "#" adds no required digit: "#0.00" needs one digit before
// the point and two after.
struct Picture {
    const char* text;
    int minIntDigits;
    int decimals;
};

constexpr Picture kPictures[] = {
    {"0.00000", 1, 5}, {"#0.00000", 1, 5}, {"0.0000", 1, 4}, {"00.000", 2, 3},
    {"00.0", 2, 1},    {"000", 3, 0},      {"0000", 4, 0},   {"#0.00", 1, 2},
};

bool AllDigits(const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// "-"? digits (at least minIntDigits) and, when the picture has decimals, "." and exactly them.
bool Shaped(const std::string& out, const Picture& p) {
    // For "-0.50000" and "0.00000" the sign goes first, then "0" is the whole part and "50000" the
    // five decimals.
    std::string body = out;
    if (!body.empty() && body[0] == '-') body.erase(0, 1);
    const auto point = body.find('.');
    // Without a point substr takes the entire body; the test for npos further down then rejects
    // it.
    const std::string whole = p.decimals > 0 ? body.substr(0, point) : body;
    if (!AllDigits(whole) || static_cast<int>(whole.size()) < p.minIntDigits) return false;
    if (p.decimals == 0) return point == std::string::npos;
    if (point == std::string::npos) return false;
    const std::string fraction = body.substr(point + 1);
    return AllDigits(fraction) && static_cast<int>(fraction.size()) == p.decimals;
}

// Takes the bytes as the double's own memory, which reaches infinities, NaN and tiny values that
// text rarely gives. Fewer than 8 bytes leave the remaining ones zero.
double DoubleFrom(const std::string& bytes) {
    double d = 0;
    std::memcpy(&d, bytes.data(), std::min(bytes.size(), sizeof d));
    return d;
}

void CheckNumbers(const std::string& text, double raw) {
    const double read = Val(text);
    FUZZ_CHECK(!std::isnan(read), "Val gave NaN");
    FUZZ_CHECK(Val(" \t " + text) == read, "leading blanks changed Val");

    // Both the number read from the text and the raw bit pattern go through the same checks; only
    // raw can be NaN, since Val was just checked for it.
    for (const double x : {read, raw}) {
        for (const Picture& p : kPictures) {
            const std::string out = Format(x, p.text);
            if (!std::isfinite(x)) continue;
            FUZZ_CHECK(Shaped(out, p), (out + " for " + p.text).c_str());
            // The 15 digits taken first, then half away from zero at the last decimal.
            if (std::fabs(x) < 1e12) {
                // For three decimals the step is 0.001, so rounding may move x by 0.0005. The
                // relative term allows for the cut to 15 digits, and the last one keeps the bound
                // above zero.
                const double step = std::pow(10.0, -p.decimals);
                FUZZ_CHECK(std::fabs(Val(out) - x) <= step / 2 + std::fabs(x) * 1e-14 + 1e-300,
                           (out + " is not " + std::to_string(x)).c_str());
            }
            const float single = static_cast<float>(x);
            if (std::isfinite(single))
                FUZZ_CHECK(Shaped(FormatSingle(single, p.text), p), "FormatSingle's shape");
        }
        // Str and NumText must agree even for infinities and NaN; sign and value are checked for
        // finite numbers only.
        const std::string str = Str(x);
        FUZZ_CHECK(NumText(x) == Trim(str), "NumText is not Str trimmed");
        if (!std::isfinite(x)) continue;
        FUZZ_CHECK(str[0] == (x < 0 ? '-' : ' '), ("Str's sign: " + str).c_str());
        const double magnitude = std::fabs(x);
        // A relative tolerance means nothing at zero and loses its precision among the smallest
        // doubles, so both ends of the range are left out.
        if (magnitude > 1e-300 && magnitude < 1e300)
            FUZZ_CHECK(std::fabs(Val(str) - x) <= magnitude * 1e-14,
                       ("Str does not read back: " + str).c_str());
    }
}

void CheckStrings(const std::string& a, const std::string& b, int n, int m) {
    const std::string trimmed = Trim(a);
    FUZZ_CHECK(trimmed.empty() || (trimmed.front() != ' ' && trimmed.back() != ' '),
               "Trim left a blank");
    FUZZ_CHECK(LTrim(RTrim(a)) == trimmed && Contains(a, trimmed), "Trim, LTrim, RTrim");

    const size_t len = a.size();
    // The count is clamped as the helpers must do it: for 10 characters, n = -3 takes none and n =
    // 200 takes all 10.
    const size_t left =
        static_cast<size_t>(std::clamp<long long>(n, 0, static_cast<long long>(len)));
    FUZZ_CHECK(Left(a, n) == a.substr(0, left), "Left");
    FUZZ_CHECK(Right(a, n) == a.substr(len - left), "Right");
    const std::string mid = Mid(a, n, m);
    // Mid counts from 1, so n = 3, m = 2 on "abcdef" gives start 2 and "cd". An n below 1 starts
    // at the front and a negative m runs to the end.
    const size_t start = n < 1 ? 0 : static_cast<size_t>(n) - 1;
    if (start >= len)
        FUZZ_CHECK(mid.empty(), "Mid past the end");
    else
        FUZZ_CHECK(mid == a.substr(start, m < 0 ? std::string::npos : static_cast<size_t>(m)),
                   "Mid");
    FUZZ_CHECK(StartsWith(a, Left(a, n)), "StartsWith");

    const std::string upper = UCase(a);
    FUZZ_CHECK(upper.size() == len &&
                   upper.find_first_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos,
               "UCase");
    FUZZ_CHECK(Replace(a, b, b) == a, "Replace by itself");
    if (!b.empty() && !Contains(a, b)) FUZZ_CHECK(Replace(a, b, "x") == a, "Replace of nothing");
    // Removing b can join its neighbours into a new b, as "aabb" without "ab" leaves "ab", so a
    // result holding b is accepted when a held it already.
    if (!b.empty()) FUZZ_CHECK(!Contains(Replace(a, b, ""), b) || Contains(a, b), "Replace");
}

void CheckPadStr(const std::string& a, int width, const std::string& side,
                 const std::string& fill) {
    std::string padded = a;
    PadStr(padded, width, side, fill);
    // The header's table: which side takes which character; it never cuts.
    const bool left = side == "L" || side == "l" || side.empty();
    // Any other side matches neither flag, and the text must then come back unchanged.
    const bool right = side == "R" || side == "r";
    char with = 0;
    if (fill == "0" && (left || right)) with = '0';
    if (fill == "S" && (left || right)) with = ' ';
    // Blank filling needs the right side named: an empty side counts as left for "0" and "S" but
    // pads nothing here.
    if ((fill.empty() || fill == " ") && right) with = ' ';
    std::string expected = a;
    // The size is compared as an int, so a negative width pads nothing instead of turning into a
    // huge count.
    if (with != 0 && width > static_cast<int>(a.size())) {
        const size_t count = static_cast<size_t>(width) - a.size();
        if (left)
            expected.insert(0, count, with);
        else
            expected.append(count, with);
    }
    FUZZ_CHECK(padded == expected, ("PadStr side \"" + side + "\" fill \"" + fill + "\"").c_str());
}

void CheckSplitting(const std::string& line, int lastIndex) {
    const std::vector<std::string> fields = SplitRow(line, lastIndex);
    // The length is judged after trimming, though the fields are compared with the untrimmed line
    // below.
    if (lastIndex < 0 || Trim(line).size() < 3) {
        FUZZ_CHECK(fields.empty(), "SplitRow of a short line");
        return;
    }
    FUZZ_CHECK(!fields.empty() && static_cast<int>(fields.size()) <= lastIndex + 1,
               "SplitRow's count");
    // Joining the fields with commas must rebuild the start of the line, which shows that no field
    // was altered, skipped or moved.
    std::string joined;
    for (size_t i = 0; i < fields.size(); ++i) {
        FUZZ_CHECK(fields[i].find(',') == std::string::npos, "a comma inside a field");
        joined += (i ? "," : "") + fields[i];
    }
    FUZZ_CHECK(line.compare(0, joined.size(), joined) == 0, "SplitRow is not the line");
    // Only a full set of fields may leave text behind: "a,b,c,d" with lastIndex 1 may stop at
    // "a,b", but with lastIndex 20 all of it must be there.
    if (static_cast<int>(fields.size()) <= lastIndex)
        FUZZ_CHECK(joined == line, "SplitRow dropped text");

    std::string first, rest;
    SplitFirstToken(line, first, rest);
    const auto space = line.find(' ');
    // A space anywhere wins over a dot, so "1.5 x" splits after "1.5", while "1.5" alone splits
    // after "1".
    const char separator = space != std::string::npos ? ' ' : '.';
    if (line.find(separator) == std::string::npos)
        FUZZ_CHECK(first == line && rest.empty(), "SplitFirstToken without separator");
    else
        FUZZ_CHECK(first + separator + rest == line, "SplitFirstToken");
    std::string beforeDot;
    TextBeforeDot(line, beforeDot);
    FUZZ_CHECK(line.compare(0, beforeDot.size(), beforeDot) == 0 &&
                   beforeDot.find('.') == std::string::npos,
               "TextBeforeDot");
    // These two results are not compared with anything; the calls only have to return.
    LineStaFields(line);
    KnobCode(line);
}

void CheckDates(const std::string& text, int64_t ms) {
    DateTime t;
    if (ParseDrawTime(text, t)) {
        FUZZ_CHECK(t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31 && t.hour < 24 &&
                       t.minute < 60,
                   "ParseDrawTime made no date");
        // Neither pattern shows seconds, so 14:05:37 is expected to read back as 14:05:00.
        DateTime minutes = t;
        minutes.second = 0;
        for (const char* pattern : {"YYYY MMM DD HH:MM", "DD-MMM-YYYY HH:MM"}) {
            DateTime again;
            const std::string shown = FormatDate(t, pattern);
            FUZZ_CHECK(ParseDrawTime(shown, again) && again == minutes,
                       ("the draw time does not read back: " + shown).c_str());
        }
    }
    const std::string stored = DrawLineAsStored(text);
    DateTime again;
    // A line the helper changed must be a draw time that parses; one it gives back as it was needs
    // no check.
    if (stored != text) FUZZ_CHECK(ParseDrawTime(stored, again), stored.c_str());

    // The calendar over ten thousand years either way.
    const int64_t bounded = ms % (int64_t{316000000} * 1000000);
    // The remainder keeps the sign of ms, so times before the calendar's zero are covered too.
    const DateTime day = FromMilliseconds(bounded);
    FUZZ_CHECK(ToMilliseconds(day) == bounded, "the calendar does not go back and forth");
    FormatDate(day, "YYYY MMM DD HH:MM:SS DD-MMM-YYYY");
}

}  // namespace
}  // namespace vesk::fuzz

// The fixed draws come first and the rest of the input becomes the main text. Their order and
// sizes are the input format: changing them gives every saved input another meaning.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vesk;
    using namespace vesk::fuzz;
    Input in(data, size);
    // The signed cast turns bytes from 128 up into -128 to -1, so the helpers also get negative
    // counts and positions.
    const int n = static_cast<int8_t>(in.byte());
    const int m = static_cast<int8_t>(in.byte());
    const double raw = DoubleFrom(in.piece(8));
    // Declarators are initialized from left to right, so side, fill and b are read in that order.
    const std::string side = in.piece(3), fill = in.piece(3), b = in.piece(8);
    const std::string a = in.rest();

    CheckNumbers(a, raw);
    CheckStrings(a, b, n, m);
    // All 20 pairings of known sides and fills run on every input, with widths from -64 to 191;
    // the call after the loop adds a side and fill of any bytes.
    for (const char* s : {"L", "l", "", "R", "r"})
        for (const char* f : {"0", "S", "", " "}) CheckPadStr(a, n + 64, s, f);
    CheckPadStr(a, n + 64, side, fill);
    // The remainder keeps the sign, so lastIndex runs from -99 to 99 and negative ones reach the
    // empty result.
    CheckSplitting(a, m % 100);
    CheckSplitting(a, 20);
    CheckSplitting(a, 89);
    int64_t ms = 0;
    // The 64 bits already used as a double serve again as a time, so no further input is taken.
    std::memcpy(&ms, &raw, sizeof ms);
    CheckDates(a, ms);
    return 0;
}
