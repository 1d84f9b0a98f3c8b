/*
 * Runs a scenario line by line against the program on a fake platform and writes a transcript of
 * what happened. run() splits each line into words, echoes it and hands it to step(), which picks
 * the action by its first word; windowChanges() then reports windows that opened or closed. print
 * and expect both get their text from subject(). Any error goes through fail(), whose exception
 * ends the run with a FAIL line. The position at_ is shared: block() moves it past the "|" lines a
 * verb takes. Most verbs need "start" first.
 */
#include "scenario_runner.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "control_props.h"
#include "core/config_file.h"
#include "core/data_log.h"
#include "core/vesk.h"
#include "instrument/portasal_link.h"
#include "platform/fake/fake_platform.h"
#include "scenario_text.h"
#include "state_vars.h"
#include "watch/run_watch.h"
#include "watch/serial_transcript.h"
#include "watch_text.h"

namespace vesk::script {

namespace fs = std::filesystem;

namespace {

// Time on the fake clock, not real time; doTick adds it to the moment a tick is due.
constexpr int64_t kAnswerWindowMs = 200;

std::string Quoted(const std::string& s) {
    return "\"" + Escaped(s) + "\"";
}

// The whole text must be a number: "12x", " 12", "+12" and "" all clear `ok`. The value returned
// may then be a partial one such as 12, so `ok` has to be looked at.
int ToInt(const std::string& s, bool& ok) {
    int n = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    ok = ec == std::errc() && end == s.data() + s.size();
    return n;
}

// A folder of its own that no other run has: creating it is the test, on every host.
std::string MakeRoot() {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate =
            fs::temp_directory_path() / ("vesk-script-" + std::to_string(random()));
        std::error_code ec;
        // Gives false when the folder already exists, as well as on an error, and then another
        // random number is tried; after a hundred attempts the run fails.
        if (fs::create_directory(candidate, ec)) return candidate.string();
    }
    throw ScenarioFailure("cannot make a temporary folder");
}

std::optional<Answer> ParseAnswer(const std::string& word) {
    static const std::pair<const char*, Answer> answers[] = {
        {"OK", Answer::OK}, {"Cancel", Answer::Cancel}, {"Yes", Answer::Yes},
        {"No", Answer::No}, {"Retry", Answer::Retry},
    };
    for (const auto& [name, a] : answers)
        if (word == name) return a;
    return std::nullopt;
}

// The names a "call" line may use, matched exactly. The table is built once, on first use.
const std::map<std::string, std::function<void(Vesk&)>>& Routines() {
    static const std::map<std::string, std::function<void(Vesk&)>> routines = {
        {"ReadCfg", [](Vesk& v) { ReadCfg(v); }},
        {"WriteCfg", [](Vesk& v) { WriteCfg(v); }},
        {"UpdateCfgAfterSave", [](Vesk& v) { UpdateCfgAfterSave(v); }},
        {"SetUpDataLog", [](Vesk& v) { SetUpDataLog(v); }},
    };
    return routines;
}

}  // namespace

// The folder comes first because the platform's drives live in it. The dialogs report through
// say(), so their lines fall into the transcript in the order they happen. The program itself
// waits for "start".
ScenarioRunner::ScenarioRunner(std::ostream& out) : out_(out) {
    root_ = MakeRoot();
    platform_ = std::make_unique<FakePlatform>(root_);
    platform_->fakeDialogs.report = [this](const std::string& line) { say(line); };
}

// The program on the test platform, with its serial transcript and run watch unless the
// scenarios are run plain.
void ScenarioRunner::startProgram() {
    // On a restart the old program must be gone before the new one takes the same platform; on a
    // first start there is nothing to stop.
    stopProgram();
    if (plain) {
        vesk_ = std::make_unique<Vesk>(*platform_);
        // A plain run puts the program straight on the fake platform, with no transcribing layer
        // between them.
        vesk_->watch.enabled = false;
    } else {
        // Each object is built on the one before: the wrapper refers to the transcript, and the
        // program to the wrapper.
        transcript_ = std::make_unique<SerialTranscript>(platform_->fs, platform_->fakeClock);
        watched_ = std::make_unique<TranscribingPlatform>(*platform_, *transcript_);
        vesk_ = std::make_unique<Vesk>(*watched_);
        Vesk& v = *vesk_;
        // Both hooks refer to the program, so they can be set only once it exists and must not be
        // called after it is gone. They are in place before StartProgram, so that serial traffic
        // during the start finds them.
        transcript_->folder = [&v] { return LocalDataFolder(v); };
        transcript_->deviceOn = [&v](int port) { return DeviceOnPort(v, port); };
    }
    StartProgram(*vesk_);
}

// What the transcript still holds is written while the program it names is there.
void ScenarioRunner::stopProgram() {
    if (transcript_) transcript_->flush();
    // Taken down in the reverse of the order in startProgram, so that nothing outlives what it
    // refers to. In a plain run the last two are already null.
    vesk_.reset();
    watched_.reset();
    transcript_.reset();
}

ScenarioRunner::~ScenarioRunner() {
    // The program goes before the platform it runs on, and the platform before the folder that
    // holds its drives.
    stopProgram();
    platform_.reset();
    if (!keep) {
        // With an error code, remove_all does not throw on a file it cannot delete; throwing from
        // a destructor would end the process.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
}

// Transcript lines all pass through here, so that none can carry the host folder's changing name.
void ScenarioRunner::say(const std::string& text) {
    out_ << masked(text) << "\n";
}

// The drives' host folder changes from run to run; transcripts name it <root>.
std::string ScenarioRunner::masked(std::string text) const {
    // The search resumes at the replacement; "<root>" does not contain the folder's path, so the
    // loop comes to an end.
    for (size_t at = text.find(root_); at != std::string::npos; at = text.find(root_, at))
        text.replace(at, root_.size(), "<root>");
    return text;
}

// Does not return: the exception unwinds to run(), which writes the FAIL line. Code after a call
// to it can rely on the condition having held.
void ScenarioRunner::fail(const std::string& message) {
    throw ScenarioFailure(message);
}

// The way to the program for verbs that need it, so that using one before "start" fails with a
// message instead of following a null pointer.
Vesk& ScenarioRunner::program() {
    if (!vesk_) fail("the program has not started (use: start)");
    return *vesk_;
}

Window& ScenarioRunner::window(const std::string& name) {
    for (Window* w : program().windows())
        if (w->name() == name) return *w;
    fail("no window " + name);
    throw;  // not reached
}

// Without a window's name the acquisition window is meant. "frmStaRun.Text2(0)" is split at its
// first dot because frmStaRun is a window; if the first part is no window, the whole text is
// looked up in the acquisition window. Gives null when nothing is found, for callers that have
// another reading to try.
const ControlRef* ScenarioRunner::findControl(const std::string& qualified, Window** owner) {
    Window* target = &window("frmVeskAquire");
    std::string name = qualified;
    const size_t dot = qualified.find('.');
    if (dot != std::string::npos)
        for (Window* w : program().windows())
            if (w->name() == qualified.substr(0, dot)) {
                target = w;
                name = qualified.substr(dot + 1);
            }
    if (owner) *owner = target;
    return target->find(name);
}

const ControlRef& ScenarioRunner::control(const std::string& qualified, Window** owner) {
    const ControlRef* ref = findControl(qualified, owner);
    if (!ref) fail("no control " + qualified);
    return *ref;
}

// "Text4(1).back" is a control and a property; "frmStaRun.Text2(0)" a window and a control.
const ControlRef& ScenarioRunner::controlAndProperty(const std::string& qualified,
                                                     std::string& prop, Window** owner) {
    // The whole text is tried as a control first. "frmStaRun.Text2(0).back" is none, so it is cut
    // at the last dot into the control "frmStaRun.Text2(0)" and the property "back". An empty
    // `prop` tells the caller to use DefaultProp.
    prop.clear();
    if (const ControlRef* ref = findControl(qualified, owner)) return *ref;
    const size_t last = qualified.rfind('.');
    if (last == std::string::npos) fail("no control " + qualified);
    prop = qualified.substr(last + 1);
    return control(qualified.substr(0, last), owner);
}

std::string ScenarioRunner::hostPath(const std::string& path) {
    return platform_->map.hostPath(path);
}

// Takes the "|" lines that follow the current one and leaves at_ on the last of them, so that
// run() goes on after the block. "| abc" gives "abc" and a bare "|" an empty line. The first line
// that does not begin with a bar ends the block.
std::vector<std::string> ScenarioRunner::block() {
    std::vector<std::string> content;
    while (at_ + 1 < lines_->size()) {
        const std::string& next = (*lines_)[at_ + 1];
        if (next.empty() || next[0] != '|') break;
        content.push_back(next.size() >= 2 ? next.substr(2) : std::string());
        ++at_;
    }
    return content;
}

std::string ScenarioRunner::fileText(const std::string& path, bool& found) {
    std::ifstream in(hostPath(path), std::ios::binary);
    // Opening alone proves too little, since some hosts let a folder be opened as a stream; only a
    // regular file counts as found.
    found = static_cast<bool>(in) && fs::is_regular_file(hostPath(path));
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void ScenarioRunner::windowChanges() {
    if (!vesk_) return;
    for (Window* w : vesk_->windows()) {
        // A window not seen before starts as false, so one that is hidden from the outset says
        // nothing. Only the states between steps are compared: a window opened and closed within
        // one step leaves no line.
        bool& was = shown_[w->name()];
        if (w->visible != was) say("window " + w->name() + (w->visible ? " shown" : " hidden"));
        was = w->visible;
    }
}

int ScenarioRunner::run(const std::vector<std::string>& lines,
                        const std::vector<std::string>& origins) {
    // Kept as pointers for block(), so the caller's lists must stay alive and unchanged while the
    // run lasts.
    lines_ = &lines;
    origins_ = &origins;
    bool ended = false;
    try {
        for (at_ = 0; at_ < lines.size(); ++at_) {
            const std::string& line = lines[at_];
            // A comment is not split into words: its quotes and backslashes are prose.
            const size_t first = line.find_first_not_of(" \t");
            // Blank lines and comments are skipped before the words are split, so they are neither
            // echoed nor able to fail.
            if (first == std::string::npos || line[first] == '#') continue;
            std::string error;
            Words w = SplitWords(line, error);
            if (!error.empty()) fail(error);
            if (w.empty()) continue;
            // Blocks are consumed by the verb before them, so a bar line that reaches this loop
            // belongs to none.
            if (w[0][0] == '|') fail("a \"|\" line belongs under file, text or expect file");
            // What print shows names itself, and an expectation that holds says nothing.
            if (w[0] != "print" && w[0] != "expect") say("> " + line);
            // What the ended program left on its drives can still be looked at, and the
            // program started again.
            if (ended && w[0] != "print" && w[0] != "expect" && w[0] != "restart")
                fail("the program has ended");
            // Both flags are cleared before the step, or the new program would at once be reported
            // as ended.
            if (w[0] == "restart") ended = platform_->ended = false;
            step(line, w);
            windowChanges();
            if (platform_->ended && !ended) {
                // Written out now, because later lines may print or expect the files the program
                // left behind.
                if (transcript_) transcript_->flush();
                say("program ended");
                ended = true;
            }
        }
        // An answer left in the queue means that a dialog the scenario counted on never came, so
        // it is a failure even though every step passed.
        if (platform_->fakeDialogs.pendingAnswers() > 0)
            fail(std::to_string(platform_->fakeDialogs.pendingAnswers()) +
                 " answer(s) never asked for");
        if (platform_->fakeDialogs.pendingFiles() > 0)
            fail(std::to_string(platform_->fakeDialogs.pendingFiles()) +
                 " file choice(s) never asked for");
    } catch (const ScenarioFailure& failure) {
        // After the last step at_ is past the end, so a failure found there names the last line:
        // with 40 lines, at_ is 40 and origins[39] is reported.
        const size_t line = at_ < lines.size() ? at_ : lines.size() - 1;
        say("FAIL " + (line < origins.size() ? origins[line] : std::string("?")) + ": " +
            failure.what());
        return 1;
    }
    return 0;
}

// Carries out one line. It is also called by the "then" part of an answer, from inside a dialog,
// so it may run while another step is still under way.
void ScenarioRunner::step(const std::string& line, const Words& w) {
    const std::string& verb = w[0];
    // Counts the words after the verb: need(2) asks for at least three words in all.
    auto need = [&](size_t n) {
        if (w.size() < n + 1) fail(verb + " needs " + std::to_string(n) + " argument(s)");
    };
    std::string error;

    if (verb == "file" || verb == "append") {
        need(1);
        std::vector<std::string> content = w.size() > 2 ? texts_.at(w[2]) : block();
        if (w.size() > 2 && !texts_.count(w[2])) fail("no text named " + w[2]);
        std::error_code ec;
        // Missing parent folders are made directly on the host. The error code is not looked at,
        // because the write that follows fails if the folder is not there.
        fs::create_directories(fs::path(hostPath(w[1])).parent_path(), ec);
        bool ok = verb == "file" ? platform_->fs.writeLines(w[1], content)
                                 : platform_->fs.appendLines(w[1], content);
        if (!ok) fail("cannot write " + w[1]);
    } else if (verb == "bytes") {
        need(2);
        std::error_code ec;
        fs::create_directories(fs::path(hostPath(w[1])).parent_path(), ec);
        // Written to the host file directly and byte for byte, with no line end added, for
        // contents that writing by lines cannot give.
        std::ofstream(hostPath(w[1]), std::ios::binary) << w[2];
    } else if (verb == "line") {
        need(3);
        bool ok = false;
        const int n = ToInt(w[2], ok);
        auto content = platform_->fs.readLines(w[1]);
        if (!content) fail("no file " + w[1]);
        if (!ok || n < 1) fail("line PATH N TEXT");
        if (static_cast<size_t>(n) > content->size()) content->resize(static_cast<size_t>(n));
        (*content)[static_cast<size_t>(n - 1)] = RestAfter(line, 3, error);
        if (!platform_->fs.writeLines(w[1], *content)) fail("cannot write " + w[1]);
    } else if (verb == "text") {
        need(1);
        // Kept under its name for later "file" and "append" lines; the same name again replaces
        // the text.
        texts_[w[1]] = block();
    } else if (verb == "folder") {
        need(1);
        std::error_code ec;
        fs::create_directories(hostPath(w[1]), ec);
        if (ec) fail("cannot make folder " + w[1]);
    } else if (verb == "fault") {
        doFault(w);
    } else if (verb == "remove") {
        need(1);
        std::error_code ec;
        // A file that is not there is no failure: the error code is ignored.
        fs::remove(hostPath(w[1]), ec);
    } else if (verb == "version") {
        need(3);
        bool a, b, c;
        platform_->programVersion = {ToInt(w[1], a), ToInt(w[2], b), ToInt(w[3], c)};
        if (!a || !b || !c) fail("version takes three whole numbers");
    } else if (verb == "clock") {
        need(2);
        DateTime t;
        // All six numbers must be read: "2019-04-18 06:40" gives five and is refused.
        if (std::sscanf((w[1] + " " + w[2]).c_str(), "%d-%d-%d %d:%d:%d", &t.year, &t.month, &t.day,
                        &t.hour, &t.minute, &t.second) != 6)
            fail("clock takes YYYY-MM-DD HH:MM:SS");
        platform_->fakeClock.setNow(t);
    } else if (verb == "start") {
        if (vesk_) fail("the program has started already");
        startProgram();
    } else if (verb == "restart") {
        // Called only for its check: there must be a program to restart.
        program();
        // Forgets which windows were open, so that those the new program opens are reported as
        // shown again.
        shown_.clear();
        startProgram();
    } else if (verb == "reload") {
        need(1);
        Window& target = window(w[1]);
        // Unloading first makes the window open afresh instead of just staying up.
        target.unload();
        target.show();
    } else if (verb == "close") {
        need(1);
        // The window's close box: it unloads, as no window here asks first.
        window(w[1]).unload();
    } else if (verb == "answer") {
        doAnswer(line, w);
    } else if (verb == "choose") {
        need(1);
        // "nothing" alone is a dialog closed without a choice; with more words after it, it is the
        // start of a file name. "posix" queues the host's path for a file on the fake drives, and
        // anything else is queued as written.
        if (w[1] == "nothing" && w.size() == 2)
            platform_->fakeDialogs.queueFile(std::nullopt);
        else if (w[1] == "posix" && w.size() > 2)
            platform_->fakeDialogs.queueFile(hostPath(RestAfter(line, 2, error)));
        else
            platform_->fakeDialogs.queueFile(RestAfter(line, 1, error));
    } else if (verb == "click" || verb == "dblclick") {
        need(1);
        Window* owner = nullptr;
        const ControlRef& ref = control(w[1], &owner);
        if (auto* grid = std::get_if<Grid*>(&ref.control)) {
            // A grid needs a row as well; without a column the click falls in the current one. The
            // cell is checked before the click, so a wrong number fails here.
            need(2);
            bool ok = false;
            const int r = ToInt(w[2], ok);
            int c = (*grid)->col();
            if (ok && w.size() > 3) c = ToInt(w[3], ok);
            if (!ok || !(*grid)->contains(r, c)) fail("no cell " + w[2] + " in " + ref.name);
            (*grid)->userClick(r, c);
            // The cell is chosen before the focus moves, and a double click is a full first click
            // followed by secondClick.
            owner->setFocus(ref.name);
            if (verb == "dblclick") owner->secondClick(ref.name);
        } else if (verb == "click") {
            owner->click(ref.name);
        } else {
            owner->dblClick(ref.name);
        }
    } else if (verb == "focus") {
        need(1);
        Window* owner = nullptr;
        const ControlRef& ref = control(w[1], &owner);
        owner->setFocus(ref.name);
    } else if (verb == "leave") {
        need(1);
        Window* owner = nullptr;
        const ControlRef& ref = control(w[1], &owner);
        // Leaving only makes sense from the control that has the focus; the empty name then takes
        // the focus away without giving it to another control.
        if (owner->focus() != ref.name) fail(ref.name + " does not have the focus");
        owner->setFocus("");
    } else if (verb == "type") {
        need(1);
        Window* owner = nullptr;
        const ControlRef& ref = control(w[1], &owner);
        const std::string text = RestAfter(line, 2, error);
        // The focus moves before any text goes in, as it does for someone typing.
        owner->setFocus(ref.name);
        if (std::holds_alternative<Grid*>(ref.control)) {
            // A grid gets a key press for each character, while a box below has its whole text
            // replaced. The unsigned type keeps characters above 127 from turning into negative
            // codes.
            for (unsigned char ch : text) owner->keyPress(ref.name, ch);
        } else if (auto* box = std::get_if<TextBox*>(&ref.control); box && (*box)->locked) {
            // Noted but not failed: typing into a locked box is something a scenario may do on
            // purpose.
            say(ref.name + " is locked: nothing typed");
        } else if (!SetProp(ref, "text", text)) {
            fail("cannot type into " + ref.name);
        }
    } else if (verb == "keypress") {
        need(2);
        Window* owner = nullptr;
        const ControlRef& ref = control(w[1], &owner);
        bool ok = false;
        const int code = ToInt(w[2], ok);
        if (!ok) fail("keypress takes a character code");
        owner->keyPress(ref.name, code);
    } else if (verb == "key") {
        doKey(w);
    } else if (verb == "set") {
        need(2);
        const std::string value = RestAfter(line, 2, error);
        // State variables are tried before controls, so a variable hides a control of the same
        // name.
        if (vesk_ && SetVar(vesk_->state, w[1], value)) return;
        // SetVar refuses both an unknown name and a value that does not fit. If the name can be
        // read it is the value that is wrong; otherwise the name is looked up as a control.
        if (GetVar(program().state, w[1])) fail("value " + Quoted(value) + " does not fit " + w[1]);
        std::string prop;
        Window* owner = nullptr;
        const ControlRef& ref = controlAndProperty(w[1], prop, &owner);
        // Reaching into a window loads it, as the old platform did.
        owner->load();
        if (!SetProp(ref, prop.empty() ? DefaultProp(ref) : prop, value))
            fail("cannot set " + w[1]);
    } else if (verb == "call") {
        need(1);
        auto it = Routines().find(w[1]);
        if (it == Routines().end()) fail("no routine " + w[1]);
        it->second(program());
    } else if (verb == "instrument") {
        doInstrument(w);
    } else if (verb == "printer") {
        need(1);
        if (w[1] != "online" && w[1] != "offline") fail("printer online|offline");
        platform_->fakePrinter.online = w[1] == "online";
    } else if (verb == "thermometer") {
        doThermometer(w);
    } else if (verb == "tick") {
        bool ok = true;
        doTick(w.size() > 1 ? ToInt(w[1], ok) : 1);
        if (!ok) fail("tick takes a count");
    } else if (verb == "wait") {
        need(1);
        double seconds = 0;
        auto [end, ec] = std::from_chars(w[1].data(), w[1].data() + w[1].size(), seconds);
        // The whole word must be a number of zero or more, fractions allowed. 0.25 becomes 250 ms,
        // added to the fake clock's present time.
        if (ec != std::errc() || end != w[1].data() + w[1].size() || seconds < 0)
            fail("wait takes seconds");
        platform_->fakeClock.runUntil(platform_->fakeClock.nowMs() +
                                      static_cast<int64_t>(std::llround(seconds * 1000)));
    } else if (verb == "print") {
        doPrint(line, w, false);
    } else if (verb == "expect") {
        doPrint(line, w, true);
    } else {
        fail("unknown verb " + verb);
    }
}

// Queues an answer for a dialog still to come, so it must stand before the line that opens the
// dialog. "answer Yes then VERB ..." adds a step that is run with it.
void ScenarioRunner::doAnswer(const std::string& line, const Words& w) {
    if (w.size() < 2) fail("answer needs OK, Cancel, Yes, No or Retry");
    auto a = ParseAnswer(w[1]);
    if (!a) fail("unknown answer " + w[1]);
    std::function<void()> then;
    if (w.size() > 2) {
        if (w[2] != "then" || w.size() < 4) fail("answer X then VERB ...");
        std::string error;
        // The raw text is kept, not just the words, because step() takes some values from the line
        // as written. The 5 skips "then" and the space after it.
        const std::string rest = line.substr(line.find("then") + 5);
        Words thenWords = SplitWords(rest, error);
        // Captured by value: the action runs from the queue, after this function has returned. It
        // goes straight to step(), so run()'s own echo does not cover it and it writes its own.
        then = [this, rest, thenWords] {
            say("> (then) " + rest);
            step(rest, thenWords);
        };
    }
    platform_->fakeDialogs.queueAnswer(*a, std::move(then));
}

// Each form is matched with its exact number of words, so a stray extra word fails instead of
// being ignored. "full 0" is allowed.
void ScenarioRunner::doFault(const Words& w) {
    using Fault = FaultyFileSystem::Fault;
    if (w.size() < 3) fail("fault FOLDER read-only|gone|full BYTES|none");
    const std::string& folder = w[1];
    const std::string& what = w[2];
    if (what == "read-only" && w.size() == 3) {
        platform_->faults.setFault(folder, Fault::ReadOnly);
    } else if (what == "gone" && w.size() == 3) {
        platform_->faults.setFault(folder, Fault::Gone);
    } else if (what == "full" && w.size() == 4) {
        bool ok = false;
        const int bytes = ToInt(w[3], ok);
        if (!ok || bytes < 0) fail("fault FOLDER full BYTES takes a whole number of bytes");
        platform_->faults.setFault(folder, Fault::Full, static_cast<uint64_t>(bytes));
    } else if (what == "none" && w.size() == 3) {
        platform_->faults.clearFault(folder);
    } else {
        fail("fault FOLDER read-only|gone|full BYTES|none");
    }
}

void ScenarioRunner::doInstrument(const Words& w) {
    if (w.size() < 2) fail("instrument needs an action");
    // The model belongs to the platform, so the instrument can be prepared before the program
    // starts; only "linestate" needs the program.
    sim::PortasalModel& m = platform_->portasal->model;
    const std::string& what = w[1];
    // Reads the action's value and fails unless the whole word is a number. It is called only in
    // the branches that need one.
    auto number = [&]() {
        if (w.size() < 3) fail("instrument " + what + " needs a value");
        double v = 0;
        auto [end, ec] = std::from_chars(w[2].data(), w[2].data() + w[2].size(), v);
        if (ec != std::errc() || end != w[2].data() + w[2].size()) fail("not a number: " + w[2]);
        return v;
    };
    if (what == "knob") {
        if (w.size() < 3) fail("instrument knob READ|STDBY|ZERO");
        if (w[2] == "READ")
            m.knob = sim::Knob::Read;
        else if (w[2] == "STDBY")
            m.knob = sim::Knob::Stdby;
        else if (w[2] == "ZERO")
            m.knob = sim::Knob::Zero;
        else
            fail("unknown knob position " + w[2]);
    } else if (what == "ratio") {
        m.ratio = number();
    } else if (what == "bath") {
        m.bathTemp = number();
    } else if (what == "silent") {
        m.silent = true;
    } else if (what == "answers") {
        // Undoes both "silent" and "garbage", so that one word brings the instrument back to
        // answering from its model.
        m.silent = false;
        m.garbage.clear();
    } else if (what == "garbage") {
        if (w.size() < 3) fail("instrument garbage TEXT");
        m.garbage = w[2];
    } else if (what == "unplug") {
        platform_->bus.unplug(platform_->portasalPort);
    } else if (what == "plug") {
        platform_->bus.plug(platform_->portasalPort);
    } else if (what == "port") {
        platform_->movePortasal(static_cast<int>(number()));
    } else if (what == "split") {
        // The number is read as a floating-point value, and the cast drops any fraction.
        platform_->portasal->pieceBytes = static_cast<int>(number());
    } else if (what == "linestate") {
        // A change of the line's state (or an error) reaches the port's event handler.
        PortasalOnComm(program(), CommEvent::Other);
    } else {
        fail("unknown instrument action " + what);
    }
}

void ScenarioRunner::doThermometer(const Words& w) {
    if (w.size() < 2) fail("thermometer needs a reading or an action");
    sim::ThermometerModel& m = platform_->thermometer->model;
    if (w[1] == "silent") {
        m.silent = true;
    } else if (w[1] == "port" && w.size() > 2) {
        bool ok = false;
        const int port = ToInt(w[2], ok);
        if (!ok) fail("thermometer port N");
        platform_->moveThermometer(port);
    } else {
        // Any other word becomes the reading, kept as text without a check, and ends an earlier
        // "silent".
        m.silent = false;
        m.reading = w[1];
    }
}

void ScenarioRunner::doKey(const Words& w) {
    if (w.size() < 2) fail("key needs a key name");
    // Without a window's name the key goes to the acquisition window.
    Window& target = window(w.size() > 2 ? w[2] : "frmVeskAquire");
    const std::string& k = w[1];
    if (k.size() >= 2 && k[0] == 'F') {
        bool ok = false;
        const int n = ToInt(k.substr(1), ok);
        if (!ok || n < 2 || n > 10) fail("function keys are F2 to F10");
        // Counts on from F2: "F2" adds 0 and "F10" adds 8. A lone "F" is one character long and is
        // handled as a letter further down.
        target.keyDown(KeyF2 + n - 2);
    } else if (k == "space") {
        target.keyDown(KeySpace, ' ');
    } else if (k == "backspace") {
        target.keyDown(KeyBack, 8);
    } else if (k == "enter") {
        target.keyDown(KeyReturn, 13);
    } else if (k == "delete") {
        target.keyDown(KeyDelete, 0);
    } else if (k == "left" || k == "up" || k == "right" || k == "down") {
        // The codes 37 to 40 run left, up, right, down. The 0 after them says that the key types
        // no character, as for delete above.
        target.keyDown(k == "left" ? 37 : k == "up" ? 38 : k == "right" ? 39 : 40, 0);
    } else if (k.size() == 1) {
        // The key code is the capital and the character is as written: "a" sends 65 and 97. The
        // casts are needed because toupper is undefined for negative values.
        target.keyDown(static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(k[0]))),
                       static_cast<unsigned char>(k[0]));
    } else {
        fail("unknown key " + k);
    }
}

void ScenarioRunner::doTick(int count) {
    // The cast gives null if the timer has no fake backend, and the loop then treats it as off.
    auto* timer = dynamic_cast<FakeTimerBackend*>(program().frmVeskAquire.Timer1.backend());
    for (int i = 0; i < count; ++i) {
        // Looked at again on each round, since a tick may itself stop the timer; the ticks left
        // over are then dropped with a line in the transcript. nextDue() is read afresh too: due
        // at 5000, the clock runs to 5200.
        if (!timer || !timer->running()) {
            say("tick: the reading timer is off");
            return;
        }
        // Beyond the tick by as long as the instruments take to answer what it sent.
        platform_->fakeClock.runUntil(timer->nextDue() + kAnswerWindowMs);
    }
}

// What print and expect look at; `used` words of w name it.
std::string ScenarioRunner::subject(const Words& w, size_t& used, bool& isFile) {
    // The count in `used` includes the verb: "expect cell 1 2 X" gives 4, so doPrint takes the
    // value from the fifth word on. `isFile` marks text that is compared line by line with a "|"
    // block.
    Vesk& v = program();
    Grid& log = v.frmVeskAquire.datalog;
    isFile = false;
    const std::string& what = w[1];
    used = 2;
    bool ok = true;
    if (what == "caption") return v.frmVeskAquire.Command1.caption;
    if (what == "chart" || what == "panel" || what == "warnings") {
        isFile = true;
        return WatchText(v, what);
    }
    if (what == "title") {
        if (w.size() > 2) {
            used = 3;
            return window(w[2]).caption;
        }
        return v.frmVeskAquire.caption;
    }
    if (what == "row") {
        if (w.size() < 3) fail("row N");
        used = 3;
        const int r = ToInt(w[2], ok);
        // Row 0 can be read as well; only a row outside the grid fails.
        if (!ok || r < 0 || r >= log.rows()) fail("no data-log row " + w[2]);
        std::string text;
        // The comma depends on the column, not on the text so far, so empty cells keep their
        // place: "a", "" and "c" give "a,,c".
        for (int c = 0; c < log.cols(); ++c) text += (c ? "," : "") + log.textAt(r, c);
        return text;
    }
    if (what == "cell") {
        if (w.size() < 4) fail("cell ROW COL");
        used = 4;
        bool ok2 = true;
        const int r = ToInt(w[2], ok), c = ToInt(w[3], ok2);
        if (!ok || !ok2 || !log.contains(r, c)) fail("no data-log cell " + w[2] + " " + w[3]);
        return log.textAt(r, c);
    }
    if (what == "datalog") {
        if (w.size() < 3) fail("datalog size|widths|current|selected|back ROW|bold ROW");
        used = 3;
        const std::string& aspect = w[2];
        std::string text;
        if (aspect == "size")
            return std::to_string(log.rows()) + " rows, " + std::to_string(log.cols()) + " cols, " +
                   std::to_string(log.fixedRows) + " fixed rows, " + std::to_string(log.fixedCols) +
                   " fixed cols";
        if (aspect == "current") return std::to_string(log.row()) + "," + std::to_string(log.col());
        if (aspect == "selected") return std::to_string(log.selectedRow());
        if (aspect == "widths") {
            for (int c = 0; c < log.cols(); ++c)
                text += (c ? "," : "") + std::to_string(log.colWidth(c));
            return text;
        }
        if (aspect == "back" || aspect == "bold") {
            if (w.size() < 4) fail("datalog " + aspect + " ROW");
            used = 4;
            const int r = ToInt(w[3], ok);
            if (!ok || r < 0 || r >= log.rows()) fail("no data-log row " + w[3]);
            // One entry for each column, in order, so that a single cell with a different look
            // shows up.
            for (int c = 0; c < log.cols(); ++c)
                text += (c ? "," : "") + (aspect == "back"
                                              ? ColorName(log.backAt(r, c))
                                              : std::string(log.boldAt(r, c) ? "bold" : "-"));
            return text;
        }
        fail("unknown datalog aspect " + aspect);
    }
    if (what == "wire") {
        std::string text;
        const auto& wire = platform_->bus.wire;
        // Only the traffic since the last look is given, and looking uses it up: a second "print
        // wire" straight after the first is empty.
        for (size_t i = wireSeen_; i < wire.size(); ++i)
            text += (text.empty() ? "" : "|") + wire[i];
        wireSeen_ = wire.size();
        return text;
    }
    if (what == "window") {
        if (w.size() < 3) fail("window NAME");
        used = 3;
        Window& win = window(w[2]);
        // Tells a window that is loaded but out of sight from one that is not loaded at all.
        return win.visible ? "shown" : win.loaded ? "hidden" : "unloaded";
    }
    if (what == "printer") {
        // Every job printed so far, as lines; each job starts with its font.
        isFile = true;
        std::string text;
        const FakePrinter& printer = platform_->fakePrinter;
        for (size_t j = 0; j < printer.jobs.size(); ++j) {
            // CR LF ends each line, because FileLines splits on that pair and would show any other
            // line end as text.
            text += "(job " + std::to_string(j + 1) + ", " + printer.font + ")\r\n";
            for (const std::string& line : printer.jobs[j]) text += line + "\r\n";
        }
        return text;
    }
    if (what == "focus") {
        if (w.size() > 2) {
            used = 3;
            return window(w[2]).focus();
        }
        return v.frmVeskAquire.focus();
    }
    if (what == "grid") {
        if (w.size() < 5 || w[3] != "row") fail("grid CONTROL row N");
        used = 5;
        const ControlRef& ref = control(w[2]);
        auto* grid = std::get_if<Grid*>(&ref.control);
        if (!grid) fail(w[2] + " is not a grid");
        const int r = ToInt(w[4], ok);
        if (!ok || r < 0 || r >= (*grid)->rows()) fail("no row " + w[4] + " in " + w[2]);
        std::string text;
        for (int c = 0; c < (*grid)->cols(); ++c) text += (c ? "," : "") + (*grid)->textAt(r, c);
        return text;
    }
    if (what == "file") {
        if (w.size() < 3) fail("file PATH");
        used = 3;
        isFile = true;
        bool found = false;
        std::string bytes = fileText(w[2], found);
        // doPrint tests for this exact text to tell a missing file from an empty one, so the two
        // must change together.
        return found ? bytes : std::string("(no file)");
    }
    if (what == "folder") {
        if (w.size() < 3) fail("folder PATH");
        used = 3;
        return fs::is_directory(hostPath(w[2])) ? "present" : "absent";
    }
    // Everything else is a state variable, then a control with or without a property. The fixed
    // words above come first, so a variable with one of those names cannot be reached.
    if (auto value = GetVar(v.state, what)) return *value;
    std::string prop;
    const ControlRef& ref = controlAndProperty(what, prop);
    auto value = GetProp(ref, prop.empty() ? DefaultProp(ref) : prop);
    if (!value) fail(ref.name + " has no property " + (prop.empty() ? DefaultProp(ref) : prop));
    return *value;
}

namespace {

// A file as "| " lines; line ends other than CR LF are shown.
std::vector<std::string> FileLines(const std::string& bytes) {
    // Only CR LF ends a line: "a\r\nb\n" gives "a" and then "b\n  (no line end)", with the LF
    // spelt out. An empty file gives no lines.
    std::vector<std::string> lines;
    std::string current;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            lines.push_back(current);
            current.clear();
            ++i;
        } else if (bytes[i] == '\r' || bytes[i] == '\n') {
            current += bytes[i] == '\r' ? "\\r" : "\\n";
        } else {
            current += bytes[i];
        }
    }
    if (!current.empty()) lines.push_back(current + "  (no line end)");
    return lines;
}

}  // namespace

void ScenarioRunner::doPrint(const std::string& line, const Words& w, bool expect) {
    if (w.size() < 2) fail(w[0] + " needs what to look at");
    // "expect no file PATH" has to be caught before subject(), which would take "no" for a
    // variable or a control.
    if (expect && w[1] == "no" && w.size() > 3 && w[2] == "file") {
        bool found = false;
        fileText(w[3], found);
        if (found) fail("expected no file " + w[3]);
        return;
    }
    size_t used = 0;
    bool isFile = false;
    const std::string actual = subject(w, used, isFile);
    std::string label;
    // Rebuilt from the words that named the subject, without the verb, as in "cell 1 2".
    for (size_t i = 1; i < used; ++i) label += (i > 1 ? " " : "") + w[i];
    if (isFile) {
        std::vector<std::string> lines =
            actual == "(no file)" ? std::vector<std::string>{} : FileLines(actual);
        if (!expect) {
            if (actual == "(no file)") say(label + ": no file");
            // Printed in the form block() reads, so that the output can be pasted under an "expect
            // file" line.
            for (const auto& l : lines) say("| " + l);
            return;
        }
        if (actual == "(no file)") fail("expected " + label + ", there is none");
        // The block is taken only for an expectation, after the missing-file check; an empty block
        // therefore expects an existing file without lines.
        const std::vector<std::string> wanted = block();
        // Compared up to the longer side, stopping at the first difference; "(end)" marks the side
        // that has run out.
        for (size_t i = 0; i < std::max(wanted.size(), lines.size()); ++i) {
            const std::string got = i < lines.size() ? lines[i] : "(end)";
            const std::string want = i < wanted.size() ? wanted[i] : "(end)";
            if (got != want)
                fail(label + " line " + std::to_string(i + 1) + ": expected " + Quoted(want) +
                     ", got " + Quoted(got));
        }
        return;
    }
    if (!expect) {
        say(label + " = " + Quoted(actual));
        return;
    }
    if (w.size() <= used) fail("expect " + label + " needs a value");
    std::string error;
    // Taken from the line as written, starting after the words that named the subject.
    const std::string wanted = RestAfter(line, static_cast<int>(used), error);
    if (!error.empty()) fail(error);
    // The actual text is masked before it is compared, so a scenario writes <root> where a value
    // holds the host folder.
    if (masked(actual) != wanted)
        fail("expected " + label + " " + Quoted(wanted) + ", got " + Quoted(masked(actual)));
}

}  // namespace vesk::script
