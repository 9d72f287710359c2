#pragma once

#include "linkobserver.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zelto::test {

// What a send or a receive told, and a cancel asked for at a count of
// progress.
class RecordingObserver : public zelto::link::LinkObserver {
public:
    void Log(const std::string& line) override { log.push_back(line); }
    void Progress(int done, int total) override
    {
        lastProgress = {done, total};
        progress.emplace_back(done, total);
        if (cancelAfter && done == *cancelAfter)
            cancel = true;
    }
    bool CancelRequested() override { return cancel; }

    bool Logged(const std::string& part) const
    {
        return std::any_of(log.begin(), log.end(), [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }

    std::vector<std::string> log;
    // Whether every step of the progress lay within its total.
    bool ProgressWithinTotal() const
    {
        return std::all_of(progress.begin(), progress.end(),
                           [](const std::pair<int, int>& step) { return step.first >= 0 && step.first <= step.second; });
    }

    std::pair<int, int> lastProgress{};
    std::vector<std::pair<int, int>> progress;
    std::optional<int> cancelAfter;
    bool cancel = false;
};

}  // namespace zelto::test
