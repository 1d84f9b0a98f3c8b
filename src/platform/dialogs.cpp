/*
 * Gives message box answers and button sets as fixed English text, with "?" for a value no case
 * matches.
 */
#include "platform/dialogs.h"

namespace vesk {

// The result points to a string literal, so callers must not free it.
const char* AnswerName(Answer a) {
    switch (a) {
        case Answer::OK: return "OK";
        case Answer::Cancel: return "Cancel";
        case Answer::Yes: return "Yes";
        case Answer::No: return "No";
        case Answer::Retry: return "Retry";
    }
    return "?";
}

const char* ButtonsName(Buttons b) {
    switch (b) {
        case Buttons::OK: return "OK";
        case Buttons::OKCancel: return "OK/Cancel";
        case Buttons::YesNo: return "Yes/No";
        case Buttons::YesNoCancel: return "Yes/No/Cancel";
        case Buttons::RetryCancel: return "Retry/Cancel";
    }
    return "?";
}

}  // namespace vesk
