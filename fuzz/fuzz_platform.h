#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "platform/dialogs.h"
#include "platform/fake/fake_platform.h"

namespace vesk::fuzz {

// A property of the code under test that an input broke: the fuzzer keeps the input.
#define FUZZ_CHECK(condition, what)                                                        \
    do {                                                                                   \
        if (!(condition)) {                                                                \
            std::fprintf(stderr, "%s:%d: %s: %s\n", __FILE__, __LINE__, #condition, what); \
            std::abort();                                                                  \
        }                                                                                  \
    } while (0)

// This process's drives, in a folder of its own (on a memory file system when there is one).
const std::string& Root();
// Empties the drives for the next input.
void ResetRoot();
// The bytes exactly as given, at a host path under the root ("C/Vesk/vesk.cfg").
void PutFile(const std::string& underRoot, const std::string& bytes);
// The sample cruise of the tests: vesk.cfg, salt001 with three samples, the analysts file.
void PutSampleCruise();

inline constexpr const char* kSaltFolder = "C:\\MERID\\2019\\1904\\SALT\\";
inline constexpr const char* kSaltHostFolder = "C/MERID/2019/1904/SALT/";

// Every question is answered from the input with one of its buttons; once the input runs
// out, or after too many questions, with the one that leads out (Cancel, No, OK). A file
// dialog gets one of the given paths or nothing.
class AnsweringDialogs : public Dialogs {
public:
    explicit AnsweringDialogs(Input& input) : input_(input) {}
    Answer msgBox(const std::string& prompt, Buttons buttons, const std::string& title,
                  Icon icon) override;
    std::optional<std::string> openFile(const std::string& filter,
                                        const std::string& initialFolder) override;

    std::vector<std::string> files;  // what a file dialog may return
    std::vector<std::string> asked;  // every prompt, in order
    int questions = 0;

private:
    Input& input_;
};

// The test platform on this process's drives, answering from the input.
class FuzzPlatform : public FakePlatform {
public:
    explicit FuzzPlatform(Input& input) : FakePlatform(Root()), answering(input) {}
    Dialogs& dialogs() override { return answering; }
    AnsweringDialogs answering;
};

}  // namespace vesk::fuzz
