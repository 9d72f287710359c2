/*
 * Turns the words into one action in two passes: a search for help or version, then a walk that
 * parts options from files.
 */
#include "windowarguments.h"

#include <algorithm>

namespace zelto {

WindowArguments ParseWindowArguments(const std::vector<std::string>& words)
{
    WindowArguments arguments;
    // Help and version win over whatever else is there, as in the other programs.
    const auto optionsEnd = std::find(words.begin(), words.end(), "--");
    // Without a "--" the search covers all words; after one, "--help" is a file name.
    const auto asks = [&](const char* word) { return std::find(words.begin(), optionsEnd, word) != optionsEnd; };
    if (asks("--help") || asks("-h")) {
        arguments.action = WindowArguments::Action::PrintHelp;
        return arguments;
    }
    if (asks("--version")) {
        arguments.action = WindowArguments::Action::PrintVersion;
        return arguments;
    }
    std::vector<std::string> files;
    for (auto word = words.begin(); word != words.end(); ++word) {
        // Only the first "--" is dropped: "-- --" gives a file named "--".
        if (word == optionsEnd)
            continue;
        // A lone "-" passes as a file name, as does anything after "--".
        if (word < optionsEnd && word->size() > 1 && word->front() == '-') {
            arguments.action = WindowArguments::Action::UsageError;
            arguments.problem = "unknown option " + *word;
            return arguments;
        }
        files.push_back(*word);
    }
    // An empty word is refused too, so input never holds an empty name.
    if (files.size() > 1 || (files.size() == 1 && files.front().empty())) {
        arguments.action = WindowArguments::Action::UsageError;
        arguments.problem = "expected one FILE";
        return arguments;
    }
    if (!files.empty())
        arguments.input = files.front();
    return arguments;
}

}  // namespace zelto
