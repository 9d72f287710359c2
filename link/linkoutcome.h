#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace zelto::link {

// How a send or a receive ended.
enum class LinkEnd { Done, Failed, Cancelled };

// The one result of a send or a receive: how it ended and, unless it is
// done, its one-line message (for a cancel, where it stopped).
struct LinkOutcome {
    LinkEnd end = LinkEnd::Done;
    std::string message;

    static LinkOutcome Done() { return {}; }
    static LinkOutcome Failed(std::string message) { return {LinkEnd::Failed, std::move(message)}; }
    static LinkOutcome Cancelled(std::string message) { return {LinkEnd::Cancelled, std::move(message)}; }

    bool operator==(const LinkOutcome&) const = default;
};

// Ends the dialogue from wherever it is with its outcome; the run that
// started the dialogue returns that outcome, and nothing else sees it.
class LinkStop : public std::runtime_error {
public:
    explicit LinkStop(LinkOutcome outcome) : std::runtime_error(outcome.message), outcome_(std::move(outcome)) {}
    const LinkOutcome& Outcome() const { return outcome_; }

private:
    LinkOutcome outcome_;
};

// The board or the line failed: the dialogue cannot go on. Its text is the
// one-line message for the user.
class LinkFailure : public LinkStop {
public:
    explicit LinkFailure(std::string message) : LinkStop(LinkOutcome::Failed(std::move(message))) {}
};

// The user asked to stop; the text says where the dialogue stopped.
class LinkCancelled : public LinkStop {
public:
    explicit LinkCancelled(std::string message) : LinkStop(LinkOutcome::Cancelled(std::move(message))) {}
};

}  // namespace zelto::link
