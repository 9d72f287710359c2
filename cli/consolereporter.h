#pragma once

#include "convert/reporter.h"
#include "progressline.h"

#include <ostream>

namespace zelto {

// Log lines to one stream (standard output), messages to another (standard
// error), one per line; how far a long conversion has got to the progress
// line, if given, which each line printed takes off first.
class ConsoleReporter : public Reporter {
public:
    ConsoleReporter(std::ostream& log, std::ostream& messages, ProgressLine* progress = nullptr)
        : log_(log), messages_(messages), progress_(progress)
    {
    }

    void AppendLog(const std::string& line) override
    {
        ClearProgress();
        log_ << line << '\n';
    }

    void ShowMessage(const std::string& text) override
    {
        ClearProgress();
        log_.flush();
        messages_ << text << std::endl;
    }

    // Once where the log goes with the messages.
    void Warn(const std::string& line) override
    {
        AppendLog(line);
        log_.flush();
        if (&messages_ != &log_)
            messages_ << line << std::endl;
    }

    void Progress(std::int64_t done, std::int64_t total) override
    {
        if (progress_ != nullptr)
            progress_->Update(done, total, ProgressLine::Clock::now());
    }

private:
    void ClearProgress()
    {
        if (progress_ != nullptr)
            progress_->Clear();
    }

    std::ostream& log_;
    std::ostream& messages_;
    ProgressLine* progress_;
};

}  // namespace zelto
