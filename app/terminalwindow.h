#pragma once

#include "boarddialog.h"
#include "linkrequest.h"
#include "terminalcommandtable.h"

#include <QWidget>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

class QLabel;
class QPlainTextEdit;
class QThread;

namespace zelto {

// Board > Terminal: the line the terminal window opens.
class TerminalLineDialog : public BoardDialog {
    Q_OBJECT

public:
    explicit TerminalLineDialog(QWidget* parent);
    // Asks for the line; false when cancelled.
    bool Ask() { return AskUser(); }

private:
    bool FieldsAccepted() override { return true; }
};

// A terminal on the board's line, as zeltolink term is: the board's output
// in a fixed-pitch view, what is typed or pasted there going to the board
// at its pace. Its buttons are the terminals' commands (TerminalCommandTable:
// a text file typed, a program sent and memory received over the same open
// port, a break, a capture), and it pastes and saves what it shows. The
// line runs on a thread of its own; the window closes the port when it goes.
class TerminalWindow : public QWidget {
    Q_OBJECT

public:
    TerminalWindow(const QString& port, std::int32_t speed, QWidget* parent = nullptr);
    ~TerminalWindow() override;

    // What the view shows, as it would be saved.
    QString Shown() const;
    // Keys for the board, as typed or pasted.
    void TypeKeys(const QString& keys);
    void TypeText(const std::string& text);
    void Send(const link::SendRequest& request);
    void Receive(const link::ReceiveRequest& request);
    void Wake();
    // One of the terminals' commands, as its button does it.
    void Do(link::TerminalCommand command);

signals:
    // The line has stopped: the port went away or could not be opened.
    void LineEnded(const QString& message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Job;
    class Worker;

    void Queue(Job job);
    void Show(const QString& text);
    void Note(const QString& line);
    void AskTypeFile();
    void AskSend();
    void AskReceive();
    void AskCapture();
    void AskSave();
    void Paste();

    QString port_;
    std::int32_t speed_;
    QPlainTextEdit* view_;
    QLabel* status_;
    std::shared_ptr<Worker> worker_;
    QThread* thread_ = nullptr;
    // As the line's side last told.
    bool capturing_ = false;
};

}  // namespace zelto
