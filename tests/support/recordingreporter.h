#pragma once

#include "convert/reporter.h"

#include <string>
#include <vector>

namespace zelto::test {

// Keeps what the engine reports, for the tests to compare.
class RecordingReporter : public Reporter {
public:
    void AppendLog(const std::string& line) override { log.push_back(line); }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }

    std::vector<std::string> log;
    std::vector<std::string> messages;
};

}  // namespace zelto::test
