// zeltolink: sends a program to a KIM-1 over its serial line and reads its
// memory back, printing the log lines that the window's Board menu shows.

#include "boardaddress.h"
#include "commandlinewords.h"
#include "convert/selectioncommands.h"
#include "convert/version.h"
#include "files/standardstreams.h"
#include "files/unfinishedoutputs.h"
#include "lowlatency.h"
#include "porttransfer.h"
#include "progressbar.h"
#include "serialports.h"
#include "stopsignals.h"
#include "terminalcommands.h"

#include <QCoreApplication>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int ExitDone = 0;
// Also given when no port could be chosen and when standard output could not be written, not just
// for a failed transfer.
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

constexpr const char* UsageText =
    "Usage: zeltolink send [--port PORT] [--baud RATE] [--start ADDR] [--go ADDR]\n"
    "                      [--no-verify] [--monitor] [--char-delay MS] [--any-memory]\n"
    "                      [--term [--capture FILE]] FILE\n"
    "       zeltolink receive [--port PORT] [--baud RATE] [--monitor]\n"
    "                         --from ADDR --to ADDR [--from ADDR --to ADDR]... OUTPUT\n"
    "       zeltolink term [--port PORT] [--baud RATE] [--wake] [--capture FILE]\n"
    "       zeltolink type [--port PORT] [--baud RATE] [--wake] [--capture FILE]\n"
    "                      [--line-wait MS] FILE\n"
    "       zeltolink ports\n"
    "       zeltolink --help | --version\n"
    "\n"
    "Loads a program into a KIM-1 (or a board with its monitor) over its serial\n"
    "line in TTY mode, or reads the board's memory back.\n"
    "\n"
    "  send      loads FILE, of any kind zeltoconv reads (a tape, Intel HEX,\n"
    "            S-records, PRG, a recording, a MAME cassette), each block at its\n"
    "            own address, a raw binary image at --start, through the fast\n"
    "            loader that it puts into the stack page for the while (each block\n"
    "            checked by the board's CRC), or through the monitor's loader,\n"
    "            each block then read back and compared\n"
    "  receive   reads the memory from --from to --to (both included) into\n"
    "            OUTPUT, of any kind zeltoconv writes; several ranges, each a\n"
    "            block, for a kind that holds blocks (.pap, .hex, .srec, a\n"
    "            recording)\n"
    "  term      a terminal on the board's line: keys and pastes go to the board\n"
    "            at its pace; Ctrl-] h lists the terminal's commands\n"
    "  type      types the text FILE into the board at its pace, what the board\n"
    "            prints going to standard output\n"
    "  ports     lists the serial ports with their descriptions\n"
    "\n"
    "  --port PORT      the board's port (default: the only one present)\n"
    "  --baud RATE      the board's baud rate (default 9600)\n"
    "  --start ADDR     address of a binary image's first byte (default $0200)\n"
    "  --go ADDR        start the program at ADDR after a good load\n"
    "  --no-verify      skip the monitor's read-back after the load\n"
    "  --monitor        use the monitor's own loader and dump alone, not the fast\n"
    "                   loader\n"
    "  --char-delay MS  milliseconds added to every gap, for unusual clones\n"
    "  --any-memory     load over the monitor's ROM, the I/O and the cells the monitor\n"
    "                   works with all the same, for a board whose memory differs\n"
    "  --from ADDR, --to ADDR  a range to receive; again for another\n"
    "  --term           after the send, stay on the line as term\n"
    "  --wake           wake the board (DEL) first; else nothing is sent unasked\n"
    "  --capture FILE   append what the board prints to FILE\n"
    "  --line-wait MS   how long a line end waits for the board to answer\n"
    "                   (default 100)\n"
    "\n"
    "ADDR is hexadecimal, as the board's monitor shows it: 0200, $0200 or 0x0200.\n"
    "An OUTPUT that is standard output (/dev/stdout) gets the data alone: the log\n"
    "then goes to standard error.\n"
    "Ctrl+C, SIGTERM and SIGHUP stop a send or a receive with the board back at\n"
    "its prompt and no OUTPUT written; a second one ends zeltolink at once.\n"
    "Exit status: 0 done, 1 a failure or a stop (its message on standard error),\n"
    "2 usage error or rejected address.\n";

// Options that take a value, and those that do not.
const std::vector<std::string> ValueOptions = {"--port", "--baud",   "--start",   "--go",       "--char-delay",
                                               "--from", "--to",     "--capture", "--line-wait"};
// Options without a value, and the commands that take them.
const std::map<std::string, std::vector<std::string>> FlagOptions = {
    {"--no-verify", {"send"}}, {"--monitor", {"send", "receive"}}, {"--any-memory", {"send"}}, {"--term", {"send"}}, {"--wake", {"term", "type"}}};

// What ParseArguments has found, before numbers and addresses are parsed; Run does that, with a
// message of its own for each option.
struct Arguments {
    std::string command;
    // The last value of each option; --from and --to may come again, each
    // pair a range.
    std::map<std::string, std::string> values;
    // Kept beside values, which holds just the last one given. The two lists are paired by
    // position, so the second --from belongs to the second --to wherever they stand among the
    // words.
    std::vector<std::string> froms;
    std::vector<std::string> tos;
    std::set<std::string> flags;
    std::vector<std::string> files;
};

bool IsValueOption(const std::string& word)
{
    return std::find(ValueOptions.begin(), ValueOptions.end(), word) != ValueOptions.end();
}

// Sorts the words into command, values, flags and files in one pass, then checks them against what
// the command takes. Returns nothing after printing why, and Run adds the usage text.
std::optional<Arguments> ParseArguments(const std::vector<std::string>& words)
{
    Arguments arguments;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        const std::size_t equals = word.find('=');
        // Without a '=' find gives npos and the name is the whole word; "--baud=2400" gives the
        // name "--baud".
        const std::string name = word.substr(0, equals);
        if (optionsEnded || word.size() < 2 || word[0] != '-') {
            // The first plain word is the command and later ones are files, so options may stand
            // before the command as well: "--baud 2400 term" works.
            if (arguments.command.empty())
                arguments.command = word;
            else
                arguments.files.push_back(word);
        } else if (word == "--") {
            optionsEnded = true;
        } else if (word == "--help" || word == "-h" || word == "--version") {
            // Stored as the command and returned at once, without looking at the words after it or
            // at the checks below.
            arguments.command = word;
            return arguments;
        } else if (FlagOptions.count(word)) {
            arguments.flags.insert(word);
        } else if (IsValueOption(name)) {
            // A value may follow the '=' or be the next word; it is missing only when there is no
            // '=' and no word is left. "--port=" gives an empty value.
            if (equals == std::string::npos && i + 1 == words.size()) {
                std::cerr << "zeltolink: " << name << " needs a value\n";
                return std::nullopt;
            }
            // Taking the next word also moves the index past it, so it is not read as a command or
            // file.
            const std::string value = equals != std::string::npos ? word.substr(equals + 1) : words[++i];
            arguments.values[name] = value;
            if (name == "--from")
                arguments.froms.push_back(value);
            else if (name == "--to")
                arguments.tos.push_back(value);
        } else {
            std::cerr << "zeltolink: unknown option " << word << '\n';
            return std::nullopt;
        }
    }
    // The value options that each command takes; flags are checked against FlagOptions instead. A
    // new value option must be entered both here and in ValueOptions, or it is refused.
    const std::map<std::string, std::vector<std::string>> allowed = {
        {"send", {"--port", "--baud", "--start", "--go", "--char-delay", "--capture"}},
        {"receive", {"--port", "--baud", "--from", "--to"}},
        {"term", {"--port", "--baud", "--capture"}},
        {"type", {"--port", "--baud", "--capture", "--line-wait"}},
        {"ports", {}},
    };
    const auto command = allowed.find(arguments.command);
    if (command == allowed.end()) {
        std::cerr << (arguments.command.empty() ? "zeltolink: expected send, receive, term, type or ports\n"
                                                : "zeltolink: unknown command " + arguments.command + "\n");
        return std::nullopt;
    }
    // Done after the loop because the command may come later than its options.
    for (const auto& [name, value] : arguments.values) {
        if (std::find(command->second.begin(), command->second.end(), name) == command->second.end()) {
            std::cerr << "zeltolink: " << arguments.command << " takes no " << name << '\n';
            return std::nullopt;
        }
    }
    for (const std::string& flag : arguments.flags) {
        // at() cannot throw: only words found in FlagOptions were put among the flags.
        const std::vector<std::string>& commands = FlagOptions.at(flag);
        if (std::find(commands.begin(), commands.end(), arguments.command) == commands.end()) {
            std::cerr << "zeltolink: " << arguments.command << " takes no " << flag << '\n';
            return std::nullopt;
        }
    }
    // Capturing belongs to the terminal that follows the send, so without --term there would be
    // nothing to write to the file.
    if (arguments.command == "send" && arguments.values.count("--capture") && !arguments.flags.count("--term")) {
        std::cerr << "zeltolink: send takes --capture only with --term\n";
        return std::nullopt;
    }
    // The ports and term commands take no file; send, receive and type take exactly one.
    const std::size_t files = arguments.command == "ports" || arguments.command == "term" ? 0 : 1;
    if (arguments.files.size() != files) {
        std::cerr << (files == 0                     ? "zeltolink: " + arguments.command + " takes no file\n"
                      : arguments.command == "receive" ? std::string("zeltolink: expected one OUTPUT\n")
                                                       : std::string("zeltolink: expected one FILE\n"));
        return std::nullopt;
    }
    // At least one range, and as many ends as starts. Run relies on this when it reads tos with
    // the index of froms.
    if (arguments.command == "receive" && (arguments.froms.empty() || arguments.froms.size() != arguments.tos.size())) {
        std::cerr << "zeltolink: receive needs --from and --to, a --to for each --from\n";
        return std::nullopt;
    }
    return arguments;
}

// The address that option gives, in the board's notation; nothing, with
// the message on standard error, when it is none.
std::optional<std::int32_t> ParseAddress(const std::string& option, const std::string& text)
{
    const std::optional<std::uint16_t> address = zelto::link::ParseBoardAddress(text);
    if (!address)
        std::cerr << "zeltolink: " << option << " takes " << zelto::link::BoardAddressForm << ", not '" << text
                  << "'\n";
    // Widened from 16 to 32 bits, so the result is 0 to 65535; an empty result stays empty.
    return address;
}

// The type follows from the limits: 50 and 115200 parse an int, 0.0 and 1000.0 a double. Both
// limits are included.
template <typename Number>
std::optional<Number> ParseNumber(const std::string& text, Number lowest, Number highest)
{
    Number number{};
    const char* end = text.data() + text.size();
    // from_chars does not depend on the locale, skips no blanks and takes no leading '+'. It stops
    // at the first character that does not fit, so "96x" leaves stop before end and is refused.
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    // Written so that a NaN is refused too.
    if (text.empty() || error != std::errc() || stop != end || !(number >= lowest && number <= highest))
        return std::nullopt;
    return number;
}

int ListPorts()
{
    const std::vector<zelto::link::SerialPortEntry> ports = zelto::link::AvailableSerialPorts();
    if (ports.empty())
        std::cout << "No serial ports found\n";
    // The first port found with a timer above 1 ms; it serves as the example in the advice, which
    // is printed once however many slow ports there are.
    std::optional<std::string> slowPort;
    for (const zelto::link::SerialPortEntry& port : ports) {
        std::string description = port.description;
        if (port.latencyTimerMs) {
            // The comma is put in only when there is a description to follow. "USB serial" with a
            // timer of 16 becomes "USB serial, latency timer 16 ms"; without a description the
            // timer stands alone.
            description += (description.empty() ? "" : ", ") + std::string("latency timer ") +
                           std::to_string(*port.latencyTimerMs) + " ms";
            if (*port.latencyTimerMs > 1 && !slowPort)
                slowPort = port.name;
        }
        std::cout << port.name << (description.empty() ? "" : "  " + description) << '\n';
    }
    if (slowPort)
        std::cout << "A latency timer above 1 ms holds each answer from the board that long. zeltolink sets the "
                     "driver's low-latency flag for a transfer, which most drivers take to lower it; to lower it "
                     "for good, "
                  << zelto::link::LatencyAdvice(*slowPort) << ".\n";
    return ExitDone;
}

// The port named, or else the only one present; nothing, with the message
// on standard error, when there is none or there are several.
std::optional<std::string> ChosenPort(const std::optional<std::string>& named)
{
    // A named port is taken as it is, without looking whether it is among those present; opening
    // it will tell.
    if (named)
        return named;
    const zelto::link::PortChoice choice = zelto::link::OnlySerialPort(zelto::link::AvailableSerialPorts());
    if (!choice.port)
        std::cerr << choice.message << '\n';
    return choice.port;
}

// The log lines on standard output (or on standard error, when the data
// goes to standard output) and, on a terminal, a progress bar on standard
// error; a stop signal is the user's cancel.
class ConsoleObserver : public zelto::link::LinkObserver {
public:
    // showProgress_ is settled once, at the start, so a standard error that goes to a file gets no
    // bar.
    explicit ConsoleObserver(std::ostream& log = std::cout)
        : log_(log), showProgress_(zelto::StandardErrorIsTerminal())
    {
    }

    void Log(const std::string& line) override
    {
        if (progressShown_) {
            // Wipes the bar with 60 blanks and returns to the start of the line, so that the log
            // line does not run into it. A bar must therefore not be longer than 60 characters.
            std::cerr << '\r' << std::string(60, ' ') << '\r' << std::flush;
            progressShown_ = false;
        }
        log_ << line << std::endl;
    }

    void Progress(int done, int total) override
    {
        // A total of 0 gives no share to draw.
        if (!showProgress_ || total == 0)
            return;
        // The carriage return without a line end draws the new bar over the old one.
        std::cerr << '\r' << zelto::ProgressBarText(done, total) << std::flush;
        progressShown_ = true;
    }

    // Asked by the transfer as it goes on, so a signal stops it at the link's next look and not in
    // the middle of a step.
    bool CancelRequested() override { return zelto::StopSignalled(); }

    // Reports the end of the run, once, and returns the exit status.
    int End(const zelto::link::LinkOutcome& outcome)
    {
        // Leaves the last bar standing and moves below it, so that what follows starts on a line
        // of its own.
        if (progressShown_)
            std::cerr << '\n';
        progressShown_ = false;
        // Checked before the outcome: when the log could not be written, the run counts as failed
        // even if the transfer was done.
        if (!std::cout.flush()) {
            std::cerr << "zeltolink: error writing to standard output\n";
            return ExitFailure;
        }
        if (outcome.end == zelto::link::LinkEnd::Done)
            return ExitDone;
        std::cerr << outcome.message << std::endl;
        return ExitFailure;
    }

private:
    std::ostream& log_;
    bool showProgress_;
    bool progressShown_ = false;
};

// Shared by send with --term, term and type. The port and baud are handed in because Run has
// chosen and checked them; lineWait keeps its default.
zelto::TerminalOptions TerminalOptionsOf(const Arguments& arguments, const std::string& port, int baud)
{
    zelto::TerminalOptions options;
    options.port = port;
    options.baud = baud;
    options.wake = arguments.flags.count("--wake") != 0;
    if (const auto capture = arguments.values.find("--capture"); capture != arguments.values.end())
        options.capture = capture->second;
    return options;
}

// Goes from parsing through the checks of all values to the choice of the port and the transfer.
// QCoreApplication keeps a reference to argc, which as a parameter lives as long as it does.
int Run(int argc, char** argv)
{
    // Qt Serial Port wants an application object; its blocking calls need
    // no event loop.
    QCoreApplication application(argc, argv);
    const std::optional<Arguments> arguments = ParseArguments(zelto::CommandLineWords(argc, argv));
    if (!arguments) {
        std::cerr << UsageText;
        return ExitUsage;
    }
    // Comes before anything reads files, since ParseArguments returned these commands without
    // checking the count.
    if (arguments->command == "--help" || arguments->command == "-h") {
        std::cout << UsageText;
        return ExitDone;
    }
    if (arguments->command == "--version") {
        std::cout << zelto::VersionText << '\n';
        return ExitDone;
    }
    if (arguments->command == "ports")
        return ListPorts();

    // Tells an option not given (nothing) from one given empty, so that "--baud=" is refused by
    // its parser rather than taken as the default.
    const auto value = [&](const std::string& name) -> std::optional<std::string> {
        const auto found = arguments->values.find(name);
        return found == arguments->values.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
    // Every argument is checked before the ports are looked at: a usage
    // error stays one whatever ports there are.
    int baud = zelto::link::DefaultBaud;
    if (const std::optional<std::string> text = value("--baud")) {
        const std::optional<int> rate = ParseNumber(*text, 50, 115200);
        if (!rate) {
            std::cerr << "zeltolink: --baud takes a rate from 50 to 115200, not " << *text << '\n';
            return ExitUsage;
        }
        baud = *rate;
    }

    if (arguments->command == "send") {
        zelto::link::SendRequest request;
        request.baud = baud;
        request.file = arguments->files[0];
        request.verify = !arguments->flags.count("--no-verify");
        request.anyMemory = arguments->flags.count("--any-memory") != 0;
        request.monitorOnly = arguments->flags.count("--monitor") != 0;
        // Without --start the request keeps the address it was made with.
        if (const std::optional<std::string> text = value("--start")) {
            const std::optional<std::int32_t> start = ParseAddress("--start", *text);
            if (!start)
                return ExitUsage;
            request.startAddr = *start;
        }
        if (const std::optional<std::string> text = value("--go")) {
            request.goAddr = ParseAddress("--go", *text);
            // Here nothing means a rejected text, already reported; a missing --go does not get
            // this far and leaves goAddr unset.
            if (!request.goAddr)
                return ExitUsage;
        }
        if (const std::optional<std::string> text = value("--char-delay")) {
            // A double, so that a part of a millisecond such as 0.5 can be given.
            const std::optional<double> delay = ParseNumber(*text, 0.0, 1000.0);
            if (!delay) {
                std::cerr << "zeltolink: --char-delay takes milliseconds from 0 to 1000, not " << *text << '\n';
                return ExitUsage;
            }
            request.charDelayMs = *delay;
        }
        const std::optional<std::string> port = ChosenPort(value("--port"));
        if (!port)
            return ExitFailure;
        request.port = *port;
        ConsoleObserver observer;
        // Done before the port is opened, so a file that cannot be loaded is refused without the
        // board hearing anything. The log lines of this step go through the same observer as the
        // transfer's.
        const zelto::link::PreparedSend prepared = zelto::link::PrepareSend(request, observer);
        if (!prepared.tape)
            return observer.End(prepared.refusal);
        // A file that carries its addresses is not moved by --start.
        if (value("--start") && zelto::KindOfPath(request.file).carriesAddresses)
            std::cerr << "zeltolink: note: --start is not used for " << zelto::KindOfPath(request.file).description
                      << "; " << request.file << " loads at " << zelto::RangesText(prepared.tape->image) << '\n';
        // From here on a stop signal just sets what CancelRequested reads. Until now nothing has
        // been sent, so there was no board to bring back to its prompt.
        zelto::CatchStopSignals();
        if (arguments->flags.count("--term"))
            return zelto::RunSendThenTerminal(
                TerminalOptionsOf(*arguments, request.port, baud),
                [&](zelto::link::SerialLine& line) {
                    return zelto::link::SendPrepared(line, request, prepared, observer);
                },
                [&](const zelto::link::LinkOutcome& outcome) { return observer.End(outcome); });
        // End turns the outcome into the exit status, as the lambda above does for the send with a
        // terminal after it.
        return observer.End(zelto::link::SendOverPort(request, prepared, observer));
    }

    if (arguments->command == "term" || arguments->command == "type") {
        // The port stays empty until --line-wait has been checked, so a wrong value is a usage
        // error even with no port present.
        zelto::TerminalOptions options = TerminalOptionsOf(*arguments, "", baud);
        if (const std::optional<std::string> text = value("--line-wait")) {
            const std::optional<int> wait = ParseNumber(*text, 0, 60000);
            if (!wait) {
                std::cerr << "zeltolink: --line-wait takes milliseconds from 0 to 60000, not " << *text << '\n';
                return ExitUsage;
            }
            // Milliseconds to microseconds: 100 becomes 100000, the default of TerminalOptions.
            options.lineWait = zelto::link::Micros{*wait * 1000LL};
        }
        const std::optional<std::string> port = ChosenPort(value("--port"));
        if (!port)
            return ExitFailure;
        options.port = *port;
        if (arguments->command == "term")
            return zelto::RunTerminal(options);
        return zelto::RunType(options, arguments->files[0]);
    }

    // What is left is receive: ParseArguments lets no other command through, and the others have
    // returned above.
    zelto::link::ReceiveRequest request;
    request.baud = baud;
    request.output = arguments->files[0];
    request.monitorOnly = arguments->flags.count("--monitor") != 0;
    for (std::size_t i = 0; i < arguments->froms.size(); ++i) {
        // The pair is parsed in the order given, and the first wrong address ends the run before
        // any port is looked at.
        const std::optional<std::int32_t> from = ParseAddress("--from", arguments->froms[i]);
        if (!from)
            return ExitUsage;
        const std::optional<std::int32_t> to = ParseAddress("--to", arguments->tos[i]);
        if (!to)
            return ExitUsage;
        // Equal addresses are allowed: both ends are included, so --from 0200 --to 0200 reads one
        // byte.
        if (*from > *to) {
            std::cerr << "zeltolink: --from must not lie above --to\n";
            return ExitUsage;
        }
        request.ranges.push_back({*from, *to});
    }
    // Checks the request as a whole once all ranges are in, which the loop could not do pair by
    // pair; a problem here is still a usage error, status 2.
    if (const std::optional<std::string> problem = zelto::link::RequestProblem(request)) {
        std::cerr << "zeltolink: " << *problem << '\n';
        return ExitUsage;
    }
    const std::optional<std::string> port = ChosenPort(value("--port"));
    if (!port)
        return ExitFailure;
    request.port = *port;
    // Log lines mixed into the data would spoil it, so they move to standard error when OUTPUT is
    // standard output.
    ConsoleObserver observer(zelto::IsStandardOutput(request.output) ? std::cerr : std::cout);
    // Set before the port is opened, so a signal during the receive ends it through the observer
    // and the outcome is still reported by End.
    zelto::CatchStopSignals();
    return observer.End(zelto::link::ReceiveOverPort(request, observer));
}

}  // namespace

int main(int argc, char** argv)
{
    zelto::EnsureStandardStreamsOpen();
    // The stop signals that the link catches end a transfer; the others,
    // and a file-size limit, leave no half-written output behind.
    zelto::RemoveUnfinishedOutputsOnStop();
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        // Puts out the log lines printed so far before the error that ended the run.
        std::cout.flush();
        std::cerr << error.what() << '\n';
        return ExitFailure;
    }
}
