/*
 * Sends a file to a board over a serial line, receives memory from it and opens terminals on it.
 * Sending and receiving go the same way: the dialog's choices fill a request, and Run hands it to
 * the single BoardLink, whose LogLine, Progress and Finished signals then drive the progress
 * dialog and the reporter. The line accepted in one dialog goes through UseLine to the other
 * dialogs already built and to the saved settings, so it is kept even if the transfer then fails.
 */
#include "boardcommands.h"

#include "boardlink.h"
#include "boardprogressdialog.h"
#include "convert/selectioncommands.h"
#include "dialogs.h"
#include "linkrequest.h"
#include "terminalwindow.h"

#include <QDir>
#include <QFileInfo>

#include <initializer_list>
#include <type_traits>

namespace zelto {

BoardCommands::BoardCommands(QWidget& window, Reporter& reporter)
    : QObject(&window),
      window_(window),
      reporter_(reporter),
      line_(LoadLine()),
      link_(new link::BoardLink(this))
{
    connect(link_, &link::BoardLink::LogLine, this,
            [this](const QString& line) { RunHandler([&] { Log(line); }); });
    connect(link_, &link::BoardLink::Progress, this,
            [this](int done, int total) { RunHandler([&] { ShowProgress(done, total); }); });
    connect(link_, &link::BoardLink::Finished, this,
            [this](const link::LinkOutcome& outcome) { RunHandler([&] { Finish(outcome); }); });
}

// Defaulted here, not in the header, because the header only declares TerminalLineDialog and
// unique_ptr needs the complete type to delete it.
BoardCommands::~BoardCommands() = default;

void BoardCommands::SendToBoard(const SelectionState& selection)
{
    if (selection.InputFileName.empty()) {
        reporter_.ShowMessage("Please select an input file");
        return;
    }
    const bool tape = KindOfTag(selection.InputExtension).carriesAddresses;
    // Stays empty for a tape, whose records carry their own addresses, so the dialog gets a start
    // address only for other kinds of file.
    std::optional<std::uint16_t> start;
    if (!tape)
        start = static_cast<std::uint16_t>(selection.StartAddr);
    const auto choices = Built(send_).Ask(QString::fromStdString(selection.InputFileName), start);
    if (!choices)
        return;
    UseLine(choices->port, choices->speed);
    link::SendRequest request;
    request.port = choices->port.toStdString();
    request.baud = choices->speed;
    request.file = selection.InputFileName;
    request.startAddr = selection.StartAddr;
    // Without a go address from the dialog the request's goAddr is left as it was built.
    if (choices->go)
        request.goAddr = *choices->go;
    request.verify = choices->verify;
    request.charDelayMs = choices->charDelayMs;
    request.monitorOnly = choices->monitorOnly;
    Run(request, QStringLiteral("Send to board"));
}

void BoardCommands::ReceiveFromBoard(const SelectionState& selection)
{
    // Beside the output chosen with File > Save, else in the working folder.
    const auto choices = Built(receive_).Ask(
        selection.OutputFileName.empty() ? QDir::currentPath()
                                         : QFileInfo(QString::fromStdString(selection.OutputFileName)).absolutePath());
    if (!choices)
        return;
    UseLine(choices->port, choices->speed);
    link::ReceiveRequest request;
    request.port = choices->port.toStdString();
    request.baud = choices->speed;
    request.ranges = {{choices->from, choices->to}};
    request.output = choices->output.toStdString();
    request.monitorOnly = choices->monitorOnly;
    Run(request, QStringLiteral("Receive from board"));
}

void BoardCommands::OpenTerminal()
{
    TerminalLineDialog& dialog = Built(terminal_);
    if (!dialog.Ask())
        return;
    UseLine(dialog.Port(), dialog.Speed());
    auto* terminal = new TerminalWindow(dialog.Port(), dialog.Speed(), &window_);
    terminal->show();
}

template <typename Dialog>
Dialog& BoardCommands::Built(std::unique_ptr<Dialog>& dialog)
{
    // A dialog built late takes its line from line_; one already built gets each change through
    // UseLine. With no line known yet it keeps its own defaults.
    if (!dialog) {
        dialog = std::make_unique<Dialog>(&window_);
        if (line_)
            dialog->SetLine(line_->port, line_->speed);
    }
    return *dialog;
}

void BoardCommands::UseLine(const QString& port, std::int32_t speed)
{
    line_ = SavedLine{port, speed};
    SaveLine(*line_);
    // Dialogs not yet built are null here and are skipped; Built gives them line_ when their turn
    // comes.
    for (BoardDialog* dialog : std::initializer_list<BoardDialog*>{send_.get(), receive_.get(), terminal_.get()}) {
        if (dialog)
            dialog->SetLine(port, speed);
    }
}

template <typename Request>
void BoardCommands::Run(const Request& request, const QString& title)
{
    // A request made during a transfer stops here, before progress_ is replaced, so the running
    // transfer keeps its dialog.
    if (link_->IsBusy())
        return;
    // Shown once the link talks to the board: a tape refused before that
    // only shows its message.
    progress_ = new BoardProgressDialog(&window_, title);
    connect(progress_, &BoardProgressDialog::CancelRequested, this, [this] { RunHandler([this] { Cancel(); }); });
    // Started last, so that signals emitted during the start already find progress_ set and Cancel
    // connected. Only the branch for the actual request type is compiled.
    if constexpr (std::is_same_v<Request, link::SendRequest>)
        link_->StartSend(request);
    else
        link_->StartReceive(request);
}

void BoardCommands::Log(const QString& line)
{
    if (progress_) {
        progress_->ShowStep(line);
        progress_->show();
    }
    reporter_.AppendLog(line.toStdString());
}

void BoardCommands::ShowProgress(int done, int total)
{
    if (!progress_)
        return;
    progress_->show();
    progress_->ShowProgress(done, total);
}

void BoardCommands::Cancel()
{
    link_->Cancel();
}

void BoardCommands::Finish(const link::LinkOutcome& outcome)
{
    // deleteLater frees the dialog once control is back in the event loop, and the QPointer then
    // turns null by itself. An end that is neither Cancelled nor Failed adds nothing here.
    if (progress_) {
        progress_->hide();
        progress_->deleteLater();
    }
    // A cancel is the user's own doing: the log tells where it stopped.
    if (outcome.end == link::LinkEnd::Cancelled)
        reporter_.AppendLog(outcome.message);
    else if (outcome.end == link::LinkEnd::Failed)
        reporter_.ShowMessage(outcome.message);
}

}  // namespace zelto
