/*
 * Keeps a scratch folder per process for the drives, fills it with files, and answers the
 * program's dialogs from the fuzz input. Root() makes the folder on first use and registers its
 * removal at exit; ResetRoot and PutFile work inside it, so a target resets first and writes its
 * files after. Both dialog methods share one question counter and one Input, so each answer also
 * shifts the bytes that later reads get.
 */
#include "fuzz_platform.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/fake/sample_cruise.h"

namespace vesk::fuzz {

namespace fs = std::filesystem;

namespace {

// A program that asks this often for one input asks for ever.
constexpr int kMostQuestions = 500;

std::string MakeRoot() {
    std::error_code ec;
    const fs::path base =
        fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path(ec);
    // The process id keeps fuzzers running side by side out of each other's files.
    const fs::path root = base / ("vesk-fuzz-" + std::to_string(getpid()));
    fs::create_directories(root, ec);
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(Root(), ignored);
    });
    return root.string();
}

Answer LeadingOut(Buttons buttons) {
    switch (buttons) {
        case Buttons::OK: return Answer::OK;
        case Buttons::OKCancel: return Answer::Cancel;
        case Buttons::YesNo: return Answer::No;
        // No searches with a dialog, which gets nothing; Cancel may go on to the next file.
        case Buttons::YesNoCancel: return Answer::No;
        case Buttons::RetryCancel: return Answer::Cancel;
    }
    // Reached only by a value outside the enumerators.
    return Answer::OK;
}

std::vector<Answer> Offered(Buttons buttons) {
    switch (buttons) {
        case Buttons::OK: return {Answer::OK};
        case Buttons::OKCancel: return {Answer::OK, Answer::Cancel};
        case Buttons::YesNo: return {Answer::Yes, Answer::No};
        case Buttons::YesNoCancel: return {Answer::Yes, Answer::No, Answer::Cancel};
        case Buttons::RetryCancel: return {Answer::Retry, Answer::Cancel};
    }
    return {Answer::OK};
}

}  // namespace

const std::string& Root() {
    // Never destroyed: the clean-up at exit still needs it.
    static const std::string& root = *new std::string(MakeRoot());
    return root;
}

void ResetRoot() {
    std::error_code ec;
    fs::remove_all(Root(), ec);
    fs::create_directories(Root(), ec);
}

void PutFile(const std::string& underRoot, const std::string& bytes) {
    const fs::path path = fs::path(Root()) / underRoot;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the code under test opens the file.
    std::ofstream(path, std::ios::binary) << bytes;
}

void PutSampleCruise() {
    FUZZ_CHECK(WriteSampleCruise(Root()), "the sample cruise could not be written");
}

Answer AnsweringDialogs::msgBox(const std::string& prompt, Buttons buttons, const std::string&,
                                Icon) {
    ++questions;
    asked.push_back(prompt);
    FUZZ_CHECK(questions <= kMostQuestions, prompt.c_str());
    // From question 251 on the input is ignored, which leaves a loop 250 leading-out answers to
    // end before question 501 aborts the run.
    if (input_.empty() || questions > kMostQuestions / 2) return LeadingOut(buttons);
    const std::vector<Answer> offered = Offered(buttons);
    return offered[input_.byte() % offered.size()];
}

std::optional<std::string> AnsweringDialogs::openFile(const std::string&, const std::string&) {
    ++questions;
    FUZZ_CHECK(questions <= kMostQuestions, "file dialogs without end");
    if (input_.empty() || files.empty() || questions > kMostQuestions / 2) return std::nullopt;
    // One choice more than there are files stands for a cancelled dialog: with two files, byte 5
    // gives 5 % 3 = 2, so nothing is returned.
    const size_t pick = input_.byte() % (files.size() + 1);
    if (pick == files.size()) return std::nullopt;
    return files[pick];
}

}  // namespace vesk::fuzz
