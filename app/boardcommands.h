#pragma once

#include "convert/reporter.h"
#include "convert/selectionstate.h"
#include "boardsettings.h"
#include "receivefromboarddialog.h"
#include "sendtoboarddialog.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>
#include <string>

namespace zelto {

namespace link {
class BoardLink;
struct LinkOutcome;
struct SendRequest;
}
class BoardProgressDialog;
class TerminalLineDialog;

// The Board menu's commands. Each asks for the line in its dialog; a
// transfer then runs while the window's event loop goes on, shows its
// progress with Cancel, logs its steps and shows its failure.
class BoardCommands : public QObject {
    Q_OBJECT

public:
    BoardCommands(QWidget& window, Reporter& reporter);
    ~BoardCommands() override;

    // The selection's input file; for a binary image, at its start address.
    void SendToBoard(const SelectionState& selection);
    // The output proposed is a new file beside the selection's output file.
    void ReceiveFromBoard(const SelectionState& selection);
    // Opens a terminal window on the line chosen.
    void OpenTerminal();

private:
    template <typename Request>
    void Run(const Request& request, const QString& title);
    void Log(const QString& line);
    void ShowProgress(int done, int total);
    void Cancel();
    void Finish(const link::LinkOutcome& outcome);
    // Each dialog is built when first asked for, starting from the line
    // that any of them last used, in this run or an earlier one.
    template <typename Dialog>
    Dialog& Built(std::unique_ptr<Dialog>& dialog);
    void UseLine(const QString& port, std::int32_t speed);

    QWidget& window_;
    Reporter& reporter_;
    std::unique_ptr<SendToBoardDialog> send_;
    std::unique_ptr<ReceiveFromBoardDialog> receive_;
    std::unique_ptr<TerminalLineDialog> terminal_;
    std::optional<SavedLine> line_;
    link::BoardLink* link_;
    QPointer<BoardProgressDialog> progress_;
};

}  // namespace zelto
