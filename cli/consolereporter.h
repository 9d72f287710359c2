#pragma once

#include "convert/reporter.h"

#include <ostream>

namespace zelto {

// Log lines to one stream (standard output), messages to another (standard
// error), one per line.
class ConsoleReporter : public Reporter {
public:
    ConsoleReporter(std::ostream& log, std::ostream& messages) : log_(log), messages_(messages) {}

    void AppendLog(const std::string& line) override { log_ << line << '\n'; }

    void ShowMessage(const std::string& text) override
    {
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

private:
    std::ostream& log_;
    std::ostream& messages_;
};

}  // namespace zelto
