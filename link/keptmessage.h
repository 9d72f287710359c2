#pragma once

#include "reporter.h"

#include <optional>
#include <string>

namespace zelto::link {

// Keeps the engine's message, for the link to report as its own failure;
// the engine's steps on scratch files are no news to the user.
class KeptMessage : public Reporter {
public:
    void AppendLog(const std::string&) override {}
    void ShowMessage(const std::string& text) override
    {
        if (!message)
            message = text;
    }

    std::optional<std::string> message;
};

}  // namespace zelto::link
