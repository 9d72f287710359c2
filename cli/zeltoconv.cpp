// zeltoconv: the window's Convert for scripts. It chooses INPUT and OUTPUT
// as File > Open and File > Save would, optionally enters a start address,
// and converts, printing the log lines that the window would show.

#include "commandlinewords.h"
#include "consolereporter.h"
#include "convert/conversionoptions.h"
#include "convert/imageconversion.h"
#include "convert/selectioncommands.h"
#include "convert/startaddress.h"
#include "convert/version.h"
#include "convert/decimaladdressnote.h"
#include "files/standardstreams.h"
#include "files/unfinishedoutputs.h"
#include "formats/filekinds.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int ExitFinished = 0;
// Also the status for an exception that reaches main and for a log that could not be written.
constexpr int ExitMessage = 1;
constexpr int ExitUsage = 2;

constexpr const char* UsageText =
    "Usage: zeltoconv [--start ADDR] [--fill BYTE] [--id ID] [--speed 1|2|3] [--] INPUT OUTPUT\n"
    "       zeltoconv --list FILE\n"
    "       zeltoconv --help | --version\n"
    "\n"
    "Converts a program between the kinds of file below, each known by its\n"
    "extension: INPUT's kind decides how it is read, OUTPUT's how it is\n"
    "written. A raw binary and a paper tape go between each other as the\n"
    "KIM-1 paper tape converter does: .pap reads a tape, a raw binary writes\n"
    "one. INPUT and OUTPUT need different extensions.\n"
    "\n"
    "Kinds:\n"
    "@KINDS@"
    "\n"
    "  --start ADDR, --start=ADDR\n"
    "                    address of a raw binary's first byte: $0200, 0x200,\n"
    "                    x200, 512, &1000 or %1000000000 (default $0200);\n"
    "                    without a prefix it is decimal, so 0300 is $012C; the\n"
    "                    other kinds carry their addresses\n"
    "  --fill BYTE, --fill=BYTE\n"
    "                    fill the gaps between blocks with BYTE when OUTPUT is\n"
    "                    a kind of one run (a raw binary, PRG, MAME cassette);\n"
    "                    without it a program of several blocks is refused there\n"
    "  --id ID, --id=ID\n"
    "                    the record to read from a recording (default: every\n"
    "                    good one), and the ID of the first cassette record\n"
    "                    written (default: the one read, else 01); 1 to 254, in\n"
    "                    the notations of --start: $7F, 0x7F or 127\n"
    "  --speed N, --speed=N\n"
    "                    a recording written at 1, 2 or 3 times the board's own\n"
    "                    speed (default 1)\n"
    "  --list FILE\n"
    "                    list what FILE holds: a recording's records (ID,\n"
    "                    addresses, length, speed, place and checksum), any\n"
    "                    other kind's blocks and the start address it names\n"
    "  --                ends the options, for an INPUT or OUTPUT that begins with -\n"
    "  --help            show this text\n"
    "  --version         show the version\n"
    "\n"
    "Exit status: 0 converted (or, for --list, every record good), 1 a\n"
    "conversion message was shown, 2 usage error or rejected start address,\n"
    "fill byte or ID.\n";

// The usage text with the table of kinds in its place.
std::string Usage()
{
    std::string kinds;
    for (const zelto::KindOfFile& kind : zelto::FileKinds()) {
        std::string line = "  ";
        // Appended piece by piece: MinGW's GCC 12 warns wrongly of overlaps
        // in a chain of + here.
        for (const std::string& tag : kind.tags) {
            // The line begins with two blanks, so a length above 2 means that a tag is already
            // there and needs a blank before the next.
            if (line.size() > 2)
                line += ' ';
            line += zelto::ExtensionText(tag);
        }
        // The description in its column, or on a line of its own below
        // extensions too many for it.
        if (line.size() >= 22)
            line += "\n" + std::string(22, ' ');
        else
            line.resize(22, ' ');
        // With the description column at 22, a line of 6 characters gets 16 blanks, while one of
        // 22 or more breaks and starts the next line with 22 blanks. A line of exactly 22 breaks
        // too, as nothing would separate it from the description.
        kinds += line + kind.description;
        if (kind.kind == zelto::FileKind::Binary)
            kinds += ", and every extension not named here";
        kinds += '\n';
    }
    std::string text = UsageText;
    // The 7 is the length of the placeholder. The placeholder must stay in UsageText, since
    // replace throws when find does not find it.
    text.replace(text.find("@KINDS@"), 7, kinds);
    return text;
}

// Values are kept as the text typed and checked later. An option not given is nullopt, which
// differs from one given empty, as in "--fill=".
struct Arguments {
    std::optional<std::string> start;
    std::optional<std::string> fill;
    std::optional<std::string> id;
    std::optional<std::string> speed;
    bool list = false;
    std::vector<std::string> files;
    bool help = false;
    bool version = false;
};

// The options that take a value: the word, what its value is, and where
// the value goes.
struct ValueOption {
    const char* word;
    const char* what;
    // A pointer to the member that takes the value, so one loop can serve all four options.
    std::optional<std::string> Arguments::*value;
};
constexpr ValueOption StartOption{"--start", "an address", &Arguments::start};
constexpr ValueOption FillOption{"--fill", "a byte", &Arguments::fill};
constexpr ValueOption IdOption{"--id", "an ID", &Arguments::id};
constexpr ValueOption SpeedOption{"--speed", "1, 2 or 3", &Arguments::speed};

void PrintValueMissing(const ValueOption& option)
{
    std::cerr << "zeltoconv: " << option.word << " needs " << option.what << '\n';
}

// Three results, because the caller must tell a word it should go on examining from an option that
// has already failed and been reported.
enum class OptionTaken { NotAValueOption, Taken, ValueMissing };

// Takes words[i] into arguments when it is an option with a value, given
// after it or after its '='; a missing value is printed.
OptionTaken TakeValueOption(const std::vector<std::string>& words, std::size_t& i, Arguments& arguments)
{
    const std::string& word = words[i];
    for (const ValueOption& option : {StartOption, FillOption, IdOption, SpeedOption}) {
        const std::string name = option.word;
        if (word == name) {
            if (i + 1 == words.size()) {
                PrintValueMissing(option);
                return OptionTaken::ValueMissing;
            }
            // Moves the caller's index too, so the value is not examined as a word of its own. The
            // next word is taken whatever it looks like: "--id --list" makes "--list" the ID text.
            arguments.*option.value = words[++i];
            return OptionTaken::Taken;
        }
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. "--start=512" gives "512", and "--start=" an empty text.
        if (word.rfind(name + "=", 0) == 0) {
            arguments.*option.value = word.substr(name.size() + 1);
            return OptionTaken::Taken;
        }
    }
    return OptionTaken::NotAValueOption;
}

// Returns nothing and prints why when the words do not form a call.
std::optional<Arguments> ParseArguments(const std::vector<std::string>& words)
{
    Arguments arguments;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // Words shorter than two characters count as files, so a lone "-" is a file name and not
        // an unknown option.
        if (optionsEnded || word.size() < 2 || word[0] != '-') {
            arguments.files.push_back(word);
        } else if (word == "--") {
            optionsEnded = true;
        } else if (word == "--help" || word == "-h") {
            arguments.help = true;
        } else if (word == "--version") {
            arguments.version = true;
        } else if (word == "--list") {
            // A plain flag: its FILE is collected with the other file words, so the option may
            // stand before or after it.
            arguments.list = true;
        } else if (const OptionTaken taken = TakeValueOption(words, i, arguments);
                   taken != OptionTaken::NotAValueOption) {
            if (taken == OptionTaken::ValueMissing)
                return std::nullopt;
        } else {
            std::cerr << "zeltoconv: unknown option " << word << '\n';
            return std::nullopt;
        }
    }
    // Help and version need no files, so they leave before the counts are checked. The loop has
    // already seen all the words, so an unknown option beside --help is still an error.
    if (arguments.help || arguments.version)
        return arguments;
    if (arguments.list) {
        if (arguments.files.size() != 1 || arguments.start || arguments.fill || arguments.id || arguments.speed) {
            std::cerr << "zeltoconv: --list takes a FILE and nothing else\n";
            return std::nullopt;
        }
        return arguments;
    }
    if (arguments.files.size() != 2) {
        std::cerr << "zeltoconv: expected INPUT and OUTPUT\n";
        return std::nullopt;
    }
    // The number parser would take an empty text as 0.
    for (const ValueOption& option : {FillOption, IdOption}) {
        const std::optional<std::string>& value = arguments.*option.value;
        if (value && value->empty()) {
            PrintValueMissing(option);
            return std::nullopt;
        }
    }
    // Compared as text, so "01" or "2x" is refused, and Convert can turn what is left into a
    // number without a check. An empty "--speed=" fails here as well.
    if (arguments.speed && *arguments.speed != "1" && *arguments.speed != "2" && *arguments.speed != "3") {
        std::cerr << "zeltoconv: --speed must be 1, 2 or 3, not " << *arguments.speed << '\n';
        return std::nullopt;
    }
    return arguments;
}

int Convert(const Arguments& arguments)
{
    zelto::SelectionState selection;
    // An output that is standard output keeps the log out of its bytes.
    std::ostream& log = zelto::IsStandardOutput(arguments.files[1]) ? std::cerr : std::cout;
    // Declared before the reporter, which holds a pointer to it, and so destroyed after it.
    zelto::ProgressLine progress(std::cerr, zelto::StandardErrorIsTerminal(), zelto::ProgressLine::Clock::now());
    zelto::ConsoleReporter reporter(log, std::cerr, &progress);
    // Input first, then output, as in the window, and the start address after both, so that it is
    // entered on top of whatever the selections have set.
    zelto::SelectInputFile(selection, arguments.files[0], reporter);
    zelto::SelectOutputFile(selection, arguments.files[1], reporter);
    if (arguments.start) {
        if (!zelto::ApplyStartAddressText(selection, *arguments.start, reporter))
            return ExitUsage;
        // Made from the text as typed together with the address it became, since the number alone
        // does not show whether a prefix was given.
        if (const auto note = zelto::DecimalAddressNote("zeltoconv", *arguments.start, selection.StartAddr))
            std::cerr << *note << '\n';
    }
    zelto::ConversionOptions options;
    // Passed on because the address itself does not tell whether the user entered it or it is the
    // default.
    options.startGiven = arguments.start.has_value();
    if (arguments.fill && !zelto::ApplyFillText(options, *arguments.fill, reporter))
        return ExitUsage;
    if (arguments.id && !zelto::ApplyCassetteIdText(options, *arguments.id, reporter))
        return ExitUsage;
    // stoi cannot throw here: ParseArguments lets nothing but "1", "2" and "3" through.
    if (arguments.speed)
        options.speed = std::stoi(*arguments.speed);
    return zelto::ConvertSelection(selection, reporter, options).finished ? ExitFinished : ExitMessage;
}

int Run(const std::vector<std::string>& words)
{
    const std::optional<Arguments> arguments = ParseArguments(words);
    if (!arguments) {
        std::cerr << Usage();
        return ExitUsage;
    }
    // Checked before --version, so help wins when both are given.
    if (arguments->help) {
        std::cout << Usage();
        return ExitFinished;
    }
    if (arguments->version) {
        std::cout << zelto::VersionText << '\n';
        return ExitFinished;
    }
    // The listing itself is the output here, so it goes to standard output and the progress to
    // standard error.
    if (arguments->list) {
        zelto::ProgressLine progress(std::cerr, zelto::StandardErrorIsTerminal(), zelto::ProgressLine::Clock::now());
        zelto::ConsoleReporter reporter(std::cout, std::cerr, &progress);
        return zelto::ListFile(arguments->files[0], reporter) ? ExitFinished : ExitMessage;
    }
    return Convert(*arguments);
}

}  // namespace

int main(int argc, char** argv)
{
    // Comes before anything is opened or printed, so that the rest of the program can count on the
    // standard streams.
    zelto::EnsureStandardStreamsOpen();
    zelto::RemoveUnfinishedOutputsOnStop();
    int status = ExitMessage;
    try {
        status = Run(zelto::CommandLineWords(argc, argv));
    } catch (const std::exception& error) {
        // Brings the log lines already written out ahead of the error, so the two appear in order
        // on a terminal.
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
