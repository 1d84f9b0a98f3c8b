#pragma once

#include <optional>
#include <string>

namespace vesk {

enum class Buttons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel };
enum class Answer { OK, Cancel, Yes, No, Retry };
enum class Icon { None, Critical, Question, Exclamation, Information };

const char* AnswerName(Answer a);
const char* ButtonsName(Buttons b);

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // An empty title shows the program's title.
    virtual Answer msgBox(const std::string& prompt, Buttons buttons, const std::string& title,
                          Icon icon) = 0;
    // `filter` as "Description|pattern"; nothing when the analyst cancels.
    virtual std::optional<std::string> openFile(const std::string& filter,
                                                const std::string& initialFolder) = 0;
};

}  // namespace vesk
