#pragma once

#include "convert/reporter.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zelto::test {

// Keeps what the engine reports, for the tests to compare.
class RecordingReporter : public Reporter {
public:
    void AppendLog(const std::string& line) override { log.push_back(line); }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void Progress(std::int64_t done, std::int64_t total) override { progress.emplace_back(done, total); }

    std::vector<std::string> log;
    std::vector<std::string> messages;
    // Each done and total told, in order.
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
};

}  // namespace zelto::test
