#pragma once

#include "linkoutcome.h"

#include <ostream>

namespace zelto::link {

// Found by the test framework beside the type, for readable failures.
inline void PrintTo(const LinkOutcome& outcome, std::ostream* out)
{
    *out << (outcome.end == LinkEnd::Done ? "Done" : outcome.end == LinkEnd::Failed ? "Failed" : "Cancelled");
    if (!outcome.message.empty())
        *out << ": " << outcome.message;
}

}  // namespace zelto::link
