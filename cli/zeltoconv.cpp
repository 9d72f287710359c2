// zeltoconv: the window's Convert for scripts. It chooses INPUT and OUTPUT
// as File > Open and File > Save would, optionally enters a start address,
// and converts, printing the log lines that the window would show.

#include "commandlinewords.h"
#include "consolereporter.h"
#include "decimaladdressnote.h"
#include "startaddress.h"
#include "selectioncommands.h"
#include "standardstreams.h"
#include "version.h"

#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int ExitFinished = 0;
constexpr int ExitMessage = 1;
constexpr int ExitUsage = 2;

constexpr const char* UsageText =
    "Usage: zeltoconv [--start ADDR] [--] INPUT OUTPUT\n"
    "       zeltoconv --help | --version\n"
    "\n"
    "Converts a binary image to KIM-1 paper tape, or a paper tape (.pap) back\n"
    "to a binary image. The direction follows INPUT's extension: .pap reads a\n"
    "tape, anything else writes one. INPUT and OUTPUT need different extensions.\n"
    "\n"
    "  --start ADDR, --start=ADDR\n"
    "                address of the image's first byte when writing a tape:\n"
    "                $0200, 0x200, x200, 512, &1000 or %1000000000 (default $0200);\n"
    "                without a prefix it is decimal, so 0300 is $012C\n"
    "  --            ends the options, for an INPUT or OUTPUT that begins with -\n"
    "  --help        show this text\n"
    "  --version     show the version\n"
    "\n"
    "Exit status: 0 converted, 1 a conversion message was shown, 2 usage error\n"
    "or rejected start address.\n";

struct Arguments {
    std::optional<std::string> start;
    std::vector<std::string> files;
    bool help = false;
    bool version = false;
};

// Returns nothing and prints why when the words do not form a call.
std::optional<Arguments> ParseArguments(const std::vector<std::string>& words)
{
    Arguments arguments;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (optionsEnded || word.size() < 2 || word[0] != '-') {
            arguments.files.push_back(word);
        } else if (word == "--") {
            optionsEnded = true;
        } else if (word == "--help" || word == "-h") {
            arguments.help = true;
        } else if (word == "--version") {
            arguments.version = true;
        } else if (word == "--start") {
            if (i + 1 == words.size()) {
                std::cerr << "zeltoconv: --start needs an address\n";
                return std::nullopt;
            }
            arguments.start = words[++i];
        } else if (word.rfind("--start=", 0) == 0) {
            arguments.start = word.substr(8);
        } else {
            std::cerr << "zeltoconv: unknown option " << word << '\n';
            return std::nullopt;
        }
    }
    if (!arguments.help && !arguments.version && arguments.files.size() != 2) {
        std::cerr << "zeltoconv: expected INPUT and OUTPUT\n";
        return std::nullopt;
    }
    return arguments;
}

int Convert(const Arguments& arguments)
{
    zelto::SelectionState selection;
    zelto::ConsoleReporter reporter(std::cout, std::cerr);
    zelto::SelectInputFile(selection, arguments.files[0], reporter);
    zelto::SelectOutputFile(selection, arguments.files[1], reporter);
    if (arguments.start) {
        if (!zelto::ApplyStartAddressText(selection, *arguments.start, reporter))
            return ExitUsage;
        if (const auto note = zelto::DecimalAddressNote("zeltoconv", *arguments.start, selection.StartAddr))
            std::cerr << *note << '\n';
    }
    return zelto::ConvertSelection(selection, reporter).finished ? ExitFinished : ExitMessage;
}

int Run(const std::vector<std::string>& words)
{
    const std::optional<Arguments> arguments = ParseArguments(words);
    if (!arguments) {
        std::cerr << UsageText;
        return ExitUsage;
    }
    if (arguments->help) {
        std::cout << UsageText;
        return ExitFinished;
    }
    if (arguments->version) {
        std::cout << zelto::VersionText << '\n';
        return ExitFinished;
    }
    return Convert(*arguments);
}

}  // namespace

int main(int argc, char** argv)
{
    zelto::EnsureStandardStreamsOpen();
    int status = ExitMessage;
    try {
        status = Run(zelto::CommandLineWords(argc, argv));
    } catch (const std::exception& error) {
        std::cout.flush();
        std::cerr << error.what() << '\n';
        return ExitMessage;
    }
    // A log that could not be printed must not pass for a finished run.
    if (!std::cout.flush()) {
        std::cerr << "zeltoconv: error writing to standard output\n";
        return ExitMessage;
    }
    return status;
}
