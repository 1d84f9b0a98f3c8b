#pragma once

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace vesk {
class FakePlatform;
class Window;
struct Vesk;
struct ControlRef;
class SerialTranscript;
class TranscribingPlatform;
}  // namespace vesk

namespace vesk::script {

// Runs one scenario on the test platform and writes its transcript.
class ScenarioRunner {
public:
    explicit ScenarioRunner(std::ostream& out);
    ~ScenarioRunner();

    // 0 when every step ran and every expectation held; otherwise 1, with the line named
    // by its origin ("name.vsk:12").
    int run(const std::vector<std::string>& lines, const std::vector<std::string>& origins);
    // Where the scenario's drives live (kept when `keep` is set).
    const std::string& root() const { return root_; }
    bool keep = false;
    // Without the run watch and the serial transcript.
    bool plain = false;

private:
    using Words = std::vector<std::string>;
    void step(const std::string& line, const Words& w);
    std::vector<std::string> block();  // the "| " lines that follow the current one
    void fail(const std::string& message);
    void say(const std::string& text);
    std::string masked(std::string text) const;
    void windowChanges();

    Vesk& program();
    Window& window(const std::string& name);
    const ControlRef* findControl(const std::string& qualified, Window** owner);
    const ControlRef& control(const std::string& qualified, Window** owner = nullptr);
    const ControlRef& controlAndProperty(const std::string& qualified, std::string& prop,
                                         Window** owner = nullptr);
    std::string hostPath(const std::string& path);
    std::string fileText(const std::string& path, bool& found);

    void doAnswer(const std::string& line, const Words& w);
    void doFault(const Words& w);
    void doInstrument(const Words& w);
    void doThermometer(const Words& w);
    void doKey(const Words& w);
    void doPrint(const std::string& line, const Words& w, bool expect);
    std::string subject(const Words& w, size_t& used, bool& isFile);
    void doTick(int count);
    void startProgram();
    void stopProgram();

    std::ostream& out_;
    std::string root_;
    std::unique_ptr<FakePlatform> platform_;
    std::unique_ptr<SerialTranscript> transcript_;
    std::unique_ptr<TranscribingPlatform> watched_;
    std::unique_ptr<Vesk> vesk_;
    std::map<std::string, std::vector<std::string>> texts_;
    std::map<std::string, bool> shown_;
    const std::vector<std::string>* lines_ = nullptr;
    const std::vector<std::string>* origins_ = nullptr;
    size_t at_ = 0;  // index of the line being run
    size_t wireSeen_ = 0;
};

}  // namespace vesk::script
