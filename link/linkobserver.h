#pragma once

#include <string>

namespace zelto::link {

// What a send or a receive tells while it runs, and how it learns that the
// user wants it to stop.
class LinkObserver {
public:
    virtual ~LinkObserver() = default;
    virtual void Log(const std::string& line) = 0;
    // Records done of total, for a progress bar.
    virtual void Progress(int done, int total) = 0;
    virtual bool CancelRequested() = 0;
};

}  // namespace zelto::link
