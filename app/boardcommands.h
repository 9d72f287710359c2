#pragma once

#include "receivefromboarddialog.h"
#include "reporter.h"
#include "selectionstate.h"
#include "sendtoboarddialog.h"

#include <QObject>
#include <QPointer>

namespace zelto {

namespace link {
class BoardLink;
struct LinkOutcome;
}
class BoardProgressDialog;

// The Board menu's two commands. Each asks for the line in its dialog,
// then runs the transfer while the window's event loop goes on, shows its
// progress with Cancel, logs its steps and shows its failure.
class BoardCommands : public QObject {
    Q_OBJECT

public:
    BoardCommands(QWidget& window, Reporter& reporter);
    ~BoardCommands() override;

    // The selection's input file; for a binary image, at its start address.
    void SendToBoard(const SelectionState& selection);
    // The output proposed at first is the selection's output file.
    void ReceiveFromBoard(const SelectionState& selection);

private:
    template <typename Request>
    void Run(const Request& request, const QString& title);
    void Log(const QString& line);
    void ShowProgress(int done, int total);
    void Cancel();
    void Finish(const link::LinkOutcome& outcome);

    QWidget& window_;
    Reporter& reporter_;
    SendToBoardDialog send_;
    ReceiveFromBoardDialog receive_;
    link::BoardLink* link_;
    QPointer<BoardProgressDialog> progress_;
};

}  // namespace zelto
