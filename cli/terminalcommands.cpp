/*
 * Runs the interactive terminal, the typing of a file, and a send that is followed by the
 * terminal. The three entry points open the capture file first, then hand a lambda to OnPort,
 * which opens the port and turns a LinkFailure into a message and status 1. Terminal's loop moves
 * keys from the host terminal through the escape filter to the session, and what the board prints
 * comes back through ConsoleScreen to standard output and the capture. Commands run inside that
 * loop and block it; keys typed during a transfer, or left after an answer, wait in keptKeys_ for
 * the next pass.
 */
#include "terminalcommands.h"

#include "boardaddress.h"
#include "capturefile.h"
#include "convert/selectioncommands.h"
#include "convert/selectionstate.h"
#include "escapekeys.h"
#include "files/filemessages.h"
#include "formats/hextext.h"
#include "hostterminal.h"
#include "linetransfer.h"
#include "linktiming.h"
#include "serialportline.h"
#include "tapeimage.h"
#include "terminalcommandtable.h"
#include "terminalsession.h"

#include <iostream>

namespace zelto {

namespace {

using link::Micros;

// The exit statuses are the same as zeltolink's own, since RunTerminal and RunType hand theirs
// straight to its main.
constexpr int ExitDone = 0;
constexpr int ExitFailure = 1;
constexpr std::uint8_t CtrlC = 0x03;
constexpr std::uint8_t Escape = 0x1B;
// What a host terminal's erase key sends: BS, or DEL as most do.
constexpr std::uint8_t Backspace = 0x08;
constexpr std::uint8_t EraseDel = 0x7F;
// How long the terminal runs the line between two looks at the keyboard.
constexpr Micros KeySlice{10000};

// Standard output, and the capture file when one is open; zeltolink's own
// notes go to standard output only, each on a line of its own.
class ConsoleScreen : public link::TerminalScreen {
public:
    void Show(const std::string& text) override
    {
        std::cout << text << std::flush;
        // Remembers whether the cursor stands at the start of a line, so that Line knows if it
        // must break off the board's text first. text must not be empty here, because back() reads
        // its last character.
        atLineStart_ = text.back() == '\n';
        capture.Append(text);
    }

    // A line of zeltolink's own, such as a send's log line.
    void Line(const std::string& text)
    {
        // After the board has printed "READY" without a line end, a note comes out as a line end,
        // the note and a line end; right after another note no blank line is put between.
        std::cout << (atLineStart_ ? "" : "\n") << text << '\n' << std::flush;
        atLineStart_ = true;
    }
    // What the terminal itself says.
    void Note(const std::string& text) { Line("*** " + text); }

    // Open to the code around the screen, which opens, flushes and closes it; Show appends without
    // asking whether a file is open.
    link::CaptureFile capture;

private:
    bool atLineStart_ = true;
};

// What a send in the terminal tells, as notes; Ctrl+C stops it (or the
// typing of a file), and other keys typed meanwhile are kept for the board.
class NotedSend : public link::LinkObserver {
public:
    NotedSend(ConsoleScreen& screen, HostTerminal& host, std::string& keptKeys)
        : screen_(screen), host_(host), keptKeys_(keptKeys)
    {
    }

    void Log(const std::string& line) override { screen_.Line(line); }
    void Progress(int, int) override {}
    bool CancelRequested() override
    {
        // A wait of 0 makes this a poll, so the transfer is not held up. The whole batch is gone
        // through even after a Ctrl+C, so "ab", Ctrl+C, "cd" cancels and keeps "abcd".
        for (const char key : host_.ReadKeys(std::chrono::milliseconds(0))) {
            if (static_cast<std::uint8_t>(key) == CtrlC)
                cancelled_ = true;
            else
                keptKeys_ += key;
        }
        // Stays true once set: a later poll that finds no keys still reports the cancel.
        return cancelled_;
    }

private:
    ConsoleScreen& screen_;
    HostTerminal& host_;
    // The terminal's own keptKeys_, so what is collected here is still there after the send object
    // is gone.
    std::string& keptKeys_;
    bool cancelled_ = false;
};

class Terminal {
public:
    // The options, screen, host and line are held by reference and must outlive the terminal.
    Terminal(link::SerialLine& line, const TerminalOptions& options, ConsoleScreen& screen, HostTerminal& host)
        : line_(line), options_(options), screen_(screen), host_(host),
          session_(line, link::TimingFor(options.baud), options.port, screen)
    {
        session_.Typer().SetLineAnswerWait(options.lineWait);
    }

    // Until Ctrl-] q, or until standard input has ended and the board is
    // quiet. Throws LinkFailure when the port goes away.
    void Run()
    {
        screen_.Note("Terminal on " + options_.port + " at " + std::to_string(options_.baud) +
                     " baud; Ctrl-] h lists the commands, Ctrl-] q quits");
        if (options_.wake)
            Wake();
        for (;;) {
            std::string keys;
            // The swap puts kept keys ahead of newly read ones and leaves keptKeys_ empty, so that
            // what a command keeps during this pass is typed in the next one and not twice.
            keys.swap(keptKeys_);
            keys += host_.ReadKeys(std::chrono::milliseconds(0));
            for (const char key : keys) {
                const link::EscapedKey escaped = escape_.Feed(static_cast<std::uint8_t>(key));
                if (escaped.kind == link::EscapedKey::Kind::ToBoard)
                    session_.Typer().Type(std::string(1, static_cast<char>(escaped.key)));
                else if (escaped.kind == link::EscapedKey::Kind::Command && !Command(escaped.key))
                    return;
            }
            // Type was only given the keys; the line is run here, for 10000 microseconds a pass.
            // The keyboard is thus looked at about 100 times a second while no command blocks the
            // loop.
            session_.RunUntil(line_.Now() + KeySlice);
            if (session_.TakeMissedEcho())
                screen_.Note(link::MissedEchoNote(options_.port));
            // Flushing on each pass brings out a write failure, such as a full disk, while the
            // terminal runs. It ends the capture but not the terminal.
            if (const std::optional<std::string> failure = screen_.capture.Flush())
                StopCapture(*failure);
            // All three must hold: input that has ended may still have left kept keys, and keys
            // already handed over may still be on their way to the board or be waiting for its
            // answer.
            if (host_.Ended() && keptKeys_.empty() && session_.Settled())
                return;
        }
    }

private:
    // False for quit.
    bool Command(std::uint8_t letter)
    {
        const std::optional<link::TerminalCommand> command = link::TerminalCommandOfKey(static_cast<char>(letter));
        if (!command) {
            // An unknown letter is noted and dropped; it does not go to the board.
            screen_.Note(std::string("Ctrl-] ") + static_cast<char>(letter) + " is no command; Ctrl-] h lists them");
            return true;
        }
        switch (*command) {
        case link::TerminalCommand::Quit:
            return false;
        case link::TerminalCommand::Help:
            screen_.Note(link::EscapeHelpText());
            break;
        case link::TerminalCommand::Wake:
            Wake();
            break;
        case link::TerminalCommand::Break:
            screen_.Note(link::BreakNote(line_.SendBreak()));
            break;
        case link::TerminalCommand::Capture:
            ToggleCapture();
            break;
        case link::TerminalCommand::TypeFile:
            TypeFile();
            break;
        case link::TerminalCommand::SendProgram:
            SendFile();
            break;
        case link::TerminalCommand::ReceiveMemory:
            ReceiveMemory();
            break;
        }
        return true;
    }

    void Wake()
    {
        try {
            session_.Wake();
        } catch (const link::LinkFailure& failure) {
            // A board that does not answer is worth a note, and the user can try again. With the
            // port gone the exception goes on to OnPort, which ends the program with status 1.
            if (line_.Gone())
                throw;
            screen_.Note(failure.what());
        }
    }

    void ToggleCapture()
    {
        if (screen_.capture.IsOpen()) {
            // Copied before Close, so that the note does not depend on what Path gives for a
            // closed file.
            const std::string path = screen_.capture.Path();
            if (const std::optional<std::string> failure = screen_.capture.Close())
                screen_.Note(*failure);
            screen_.Note(link::CaptureStoppedNote(path));
            return;
        }
        // A file named in the options is taken again without a question, so switching the capture
        // off and on continues in the same file. Otherwise a cancelled or empty answer leaves it
        // off.
        const std::optional<std::string> path = options_.capture ? options_.capture : Ask("Capture to file: ");
        if (path && !path->empty())
            StartCapture(*path);
    }

    void TypeFile()
    {
        const std::optional<std::string> path = Ask("Text file to type: ");
        if (!path || path->empty())
            return;
        const link::TextFile file = link::ReadTextFile(*path);
        if (file.failure) {
            screen_.Note(*file.failure);
            return;
        }
        // Used for its CancelRequested alone, which TypeWhole gets as a callback.
        NotedSend stop(screen_, host_, keptKeys_);
        if (const std::optional<std::string> failure =
                session_.TypeWhole(file.text, [&] { return stop.CancelRequested(); }))
            screen_.Note(*failure);
    }

    void SendFile()
    {
        const std::optional<std::string> path = Ask("Program file to send: ");
        if (!path || path->empty())
            return;
        link::SendRequest request;
        request.port = options_.port;
        request.baud = options_.baud;
        request.file = *path;
        // The address is asked for only when the file's kind does not carry its own, as with a raw
        // binary.
        if (!KindOfPath(*path).carriesAddresses) {
            const std::optional<std::string> text =
                Ask("Load address [" + Hex4Text(static_cast<std::uint16_t>(link::DefaultLoadAddr)) + "]: ");
            if (!text)
                return;
            // An empty answer keeps the start address that a fresh SendRequest has, while a
            // cancelled one has already given up the send above.
            if (!text->empty()) {
                const std::optional<std::uint16_t> address = link::ParseBoardAddress(*text);
                if (!address) {
                    screen_.Note(link::BoardAddressRequest());
                    return;
                }
                request.startAddr = *address;
            }
        }
        NotedSend observer(screen_, host_, keptKeys_);
        // Works on the line that the terminal already holds. The loop in Run stands still until it
        // returns.
        Tell(link::SendOnLine(line_, request, observer));
    }

    void ReceiveMemory()
    {
        const std::optional<std::string> text =
            Ask(std::string("Receive from and to (both included) [") + link::ProposedBoardRange + "]: ");
        if (!text)
            return;
        // An empty answer takes the range shown in the brackets, parsed like a typed one.
        const std::optional<link::BoardRange> range =
            link::ParseBoardRange(text->empty() ? std::string(link::ProposedBoardRange) : *text);
        if (!range) {
            screen_.Note(link::BoardRangeRequest());
            return;
        }
        const std::optional<std::string> path = Ask("Receive into file: ");
        if (!path || path->empty())
            return;
        link::ReceiveRequest request;
        request.port = options_.port;
        request.baud = options_.baud;
        request.ranges = {*range};
        request.output = *path;
        NotedSend observer(screen_, host_, keptKeys_);
        Tell(link::ReceiveOnLine(line_, request, observer));
    }

    // A send's or a receive's failure as a note; a port gone ends the
    // terminal.
    void Tell(const link::LinkOutcome& outcome)
    {
        if (outcome.end == link::LinkEnd::Done)
            return;
        // Thrown rather than noted, since a terminal without its port has nothing left to do; it
        // passes through Command and Run up to OnPort.
        if (line_.Gone())
            throw link::LinkFailure(outcome.message);
        screen_.Note(outcome.message);
    }

    // A line typed at the keyboard, shown as it is typed; nothing when
    // Ctrl+C, Esc or Ctrl-] cancels it or standard input ends.
    std::optional<std::string> Ask(const std::string& question)
    {
        screen_.Note(question);
        std::string answer;
        for (;;) {
            // Reads the host terminal directly, past the escape filter, so letters typed here are
            // neither commands nor input for the board.
            std::string keys = host_.ReadKeys(std::chrono::milliseconds(100));
            if (host_.Ended())
                return std::nullopt;
            for (std::size_t i = 0; i < keys.size(); ++i) {
                const auto key = static_cast<std::uint8_t>(keys[i]);
                if (key == '\r' || key == '\n' || key == CtrlC || key == Escape || key == link::EscapeKey) {
                    std::cout << '\n' << std::flush;
                    // What follows the ending key in the same batch is not part of the answer.
                    // "A.PAP", Return, "G" gives the answer "A.PAP" and keeps "G" for the board.
                    keptKeys_ += keys.substr(i + 1);
                    if (key == '\r' || key == '\n')
                        return answer;
                    return std::nullopt;
                }
                if (key == EraseDel || key == Backspace) {
                    if (!answer.empty()) {
                        answer.pop_back();
                        // Steps back, overwrites the character with a blank and steps back again,
                        // as \b alone moves the cursor without erasing.
                        std::cout << "\b \b";
                    }
                } else if (key >= 0x20) {
                    answer += static_cast<char>(key);
                    std::cout << static_cast<char>(key);
                }
            }
            std::cout << std::flush;
        }
    }

    void StartCapture(const std::string& path)
    {
        if (const std::optional<std::string> failure = screen_.capture.Open(path))
            screen_.Note(*failure);
        else
            NoteCapture();
    }

public:
    // Public because TerminalOnLine calls it for a capture that was opened before the terminal
    // existed.
    void NoteCapture() { screen_.Note(link::CapturingNote(screen_.capture.Path())); }

private:
    void StopCapture(const std::string& failure)
    {
        // The result of Close is left aside: the failure that led here is the one to be told.
        screen_.capture.Close();
        screen_.Note(link::CaptureFailedNote(failure));
    }

    link::SerialLine& line_;
    const TerminalOptions& options_;
    ConsoleScreen& screen_;
    HostTerminal& host_;
    link::TerminalSession session_;
    // Kept for the terminal's whole life, so a Ctrl-] at the end of one batch still counts for the
    // letter that begins the next.
    link::EscapeKeys escape_;
    std::string keptKeys_;
};

// Opens the capture that the options name, before the port: false, with
// the message on standard error, when it cannot be.
bool OpenCapture(const TerminalOptions& options, ConsoleScreen& screen)
{
    if (!options.capture)
        return true;
    const std::optional<std::string> failure = screen.capture.Open(*options.capture);
    if (failure)
        std::cerr << *failure << '\n';
    return !failure;
}

// Runs the terminal on an open line, the host terminal set for it; the
// exit status.
int TerminalOnLine(link::SerialLine& line, const TerminalOptions& options, ConsoleScreen& screen)
{
    // Declared before the terminal that refers to it, and destroyed on the way out before OnPort
    // prints a failure.
    HostTerminal host;
    Terminal terminal(line, options, screen, host);
    if (screen.capture.IsOpen())
        terminal.NoteCapture();
    terminal.Run();
    // Closing can bring out a last write failure, and an incomplete capture must not end with
    // status 0.
    if (const std::optional<std::string> failure = screen.capture.Close()) {
        std::cerr << *failure << '\n';
        return ExitFailure;
    }
    return ExitDone;
}

// Runs body on the opened port, turning the port's failure into its
// message and status 1.
template <typename Body>
int OnPort(const TerminalOptions& options, Body body)
{
    try {
        link::SerialPortLine line(options.port, options.baud);
        // A port that cannot be opened is reported by OpenFailure, not by an exception;
        // LinkFailure is for what goes wrong afterwards.
        if (!line.OpenFailure().empty()) {
            std::cerr << line.OpenFailure() << '\n';
            return ExitFailure;
        }
        return body(line);
    } catch (const link::LinkFailure& failure) {
        std::cout.flush();
        // Begins with a line end because the board's text may have stopped in the middle of a
        // line.
        std::cerr << "\n" << failure.what() << std::endl;
        return ExitFailure;
    }
}

}  // namespace

int RunTerminal(const TerminalOptions& options)
{
    // Lives outside OnPort, so it outlasts the line and the session that write to it.
    ConsoleScreen screen;
    if (!OpenCapture(options, screen))
        return ExitFailure;
    return OnPort(options, [&](link::SerialLine& line) { return TerminalOnLine(line, options, screen); });
}

int RunType(const TerminalOptions& options, const std::string& file)
{
    // The file is read whole before the board hears anything.
    const link::TextFile text = link::ReadTextFile(file);
    if (text.failure) {
        std::cerr << *text.failure << '\n';
        return ExitFailure;
    }
    ConsoleScreen screen;
    if (!OpenCapture(options, screen))
        return ExitFailure;
    return OnPort(options, [&](link::SerialLine& line) {
        link::TerminalSession session(line, link::TimingFor(options.baud), options.port, screen);
        session.Typer().SetLineAnswerWait(options.lineWait);
        // Without a terminal to go back to, a failed wake is not caught here: it leaves through
        // OnPort with status 1.
        if (options.wake)
            session.Wake();
        std::optional<std::string> failure = session.TypeWhole(text.text);
        // Close runs even when the typing failed, but the typing's failure is the one told when
        // there are two.
        if (const std::optional<std::string> captureFailure = screen.capture.Close(); captureFailure && !failure)
            failure = captureFailure;
        std::cout.flush();
        if (failure) {
            std::cerr << '\n' << *failure << '\n';
            return ExitFailure;
        }
        return ExitDone;
    });
}

int RunSendThenTerminal(const TerminalOptions& options,
                        const std::function<link::LinkOutcome(link::SerialLine& line)>& send,
                        const std::function<int(const link::LinkOutcome& outcome)>& end)
{
    ConsoleScreen screen;
    if (!OpenCapture(options, screen))
        return ExitFailure;
    return OnPort(options, [&](link::SerialLine& line) {
        const link::LinkOutcome outcome = send(line);
        // Reports the outcome before the terminal starts, so the send's result stands above what
        // the program prints.
        const int status = end(outcome);
        if (outcome.end != link::LinkEnd::Done)
            return status;
        return TerminalOnLine(line, options, screen);
    });
}

}  // namespace zelto
