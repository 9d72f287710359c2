#pragma once

#include <string>

namespace zelto {

// Where the engine sends its progress lines and its failure messages.
// The window appends to its log control and shows message boxes; the
// command-line converter prints to standard output and standard error.
class Reporter {
public:
    virtual ~Reporter() = default;
    virtual void AppendLog(const std::string& line) = 0;
    virtual void ShowMessage(const std::string& text) = 0;
    // A warning that does not stop anything: in the log, and where the
    // reporter has one, on its channel for messages as well.
    virtual void Warn(const std::string& line) { AppendLog(line); }
};

}  // namespace zelto
