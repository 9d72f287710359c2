#pragma once

#include "files/progressobserver.h"

#include <string>

namespace zelto {

// Where the engine sends its progress lines and its failure messages.
// The window appends to its log control and shows message boxes; the
// command-line converter prints to standard output and standard error.
// How far a long conversion has got goes here too, for a reporter that
// shows it.
class Reporter : public ProgressObserver {
public:
    virtual ~Reporter() = default;
    virtual void AppendLog(const std::string& line) = 0;
    virtual void ShowMessage(const std::string& text) = 0;
    // A warning that does not stop anything: in the log, and where the
    // reporter has one, on its channel for messages as well.
    virtual void Warn(const std::string& line) { AppendLog(line); }
    void Progress(std::int64_t, std::int64_t) override {}
};

}  // namespace zelto
