/*
 * Runs a terminal on a serial line in a thread of its own, so that waiting for the board does not
 * hold up the window. The window turns keys, pastes and button commands into Jobs, and the Worker
 * takes them in order between short slices of the session. Text from the board and notes about the
 * line come back as queued calls on the window's thread, where the widgets are changed. The Worker
 * holds a bare pointer to the window, so the destructor stops the thread and waits for it before
 * the window goes.
 */
#include "terminalwindow.h"

#include "boardaddress.h"
#include "capturefile.h"
#include "convert/selectioncommands.h"
#include "convert/selectionstate.h"
#include "dialogs.h"
#include "files/filemessages.h"
#include "formats/hextext.h"
#include "linetransfer.h"
#include "linkobserver.h"
#include "linktiming.h"
#include "serialportline.h"
#include "tapeimage.h"
#include "terminalcommandtable.h"
#include "terminalsession.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QThread>
#include <QVBoxLayout>

#include <functional>

namespace zelto {

namespace {

// How long the line runs between two looks for new work.
constexpr link::Micros WorkSlice{10000};

// Latin-1 gives each byte exactly one character, so no byte the board sends can be invalid, as it
// could be in UTF-8. AskSave turns the characters back into the same bytes.
QString FromBoard(const std::string& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

TerminalLineDialog::TerminalLineDialog(QWidget* parent)
    : BoardDialog(parent, QStringLiteral("TerminalLineDialog"), QStringLiteral("Terminal"))
{
}

// One request from the window to the line's thread. text holds the keys, the text to type or the
// path of the capture, depending on kind; send and receive matter just for their own kinds. The
// window fills Jobs by position, so the order of the members must stay.
struct TerminalWindow::Job {
    enum class Kind { Keys, TypeText, Send, Receive, Wake, Break, Capture };
    Kind kind = Kind::Keys;
    std::string text;
    link::SendRequest send;
    link::ReceiveRequest receive;
};

// The line's side, on the terminal's thread: the session, and what the
// window asked for. What it shows and tells goes to the window queued.
class TerminalWindow::Worker : public link::TerminalScreen, public link::LinkObserver {
public:
    Worker(TerminalWindow* window, std::string port, int baud) : window_(window), port_(std::move(port)), baud_(baud) {}

    // Called on the window's thread. It does not wait for a running transfer, because TakeJobs
    // releases the lock before the jobs are carried out.
    void Queue(Job job)
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }

    // Raises a flag and returns at once; the thread ends when Run next looks at it.
    void Stop() { stop_ = true; }

    void Run()
    {
        // Created here and not in the constructor, so that the port is opened and used on this
        // thread.
        link::SerialPortLine line(port_, baud_);
        if (!line.OpenFailure().empty()) {
            End(line.OpenFailure());
            return;
        }
        link::TerminalSession session(line, link::TimingFor(baud_), port_, *this);
        try {
            // Each round carries out the waiting jobs, then lets the session run for 10 ms (10000
            // microseconds). That slice bounds how long a new key waits while no other job is
            // busy.
            while (!stop_) {
                for (Job& job : TakeJobs())
                    Do(job, session, line);
                session.RunUntil(line.Now() + WorkSlice);
                if (session.TakeMissedEcho())
                    Log(link::MissedEchoNote(port_));
                // A capture that cannot be written is closed and noted, but the terminal itself
                // goes on.
                if (const std::optional<std::string> failure = capture_.Flush())
                    StopCapture(link::CaptureFailedNote(*failure));
            }
        } catch (const link::LinkFailure& failure) {
            // A LinkFailure that gets this far has left the loop for good: the thread ends, while
            // the window stays open with its text.
            End(failure.what());
        }
        // Reached after a stop and after a failure alike, so that an open capture is closed in
        // both cases.
        if (capture_.IsOpen())
            StopCapture(link::CaptureStoppedNote(capture_.Path()));
    }

    // The capture gets the board's text as it came, without the window's handling of CR and
    // backspace. The queued call copies the text, since the caller's string may be gone when it
    // runs.
    void Show(const std::string& text) override
    {
        capture_.Append(text);
        Post([text](TerminalWindow& window) { window.Show(FromBoard(text)); });
    }

    // Notes go to the window but not into the capture, which holds the board's text alone.
    void Log(const std::string& line) override
    {
        Post([line](TerminalWindow& window) { window.Note(QString::fromStdString(line)); });
    }
    void Progress(int, int) override {}
    // Offers a transfer the flag that Stop raises, so that closing the window need not wait for
    // the transfer's natural end.
    bool CancelRequested() override { return stop_; }

private:
    std::deque<Job> TakeJobs()
    {
        const std::lock_guard lock(mutex_);
        std::deque<Job> jobs;
        // Swapping empties the shared queue under a brief lock. Jobs that arrive while this batch
        // runs wait for the next round.
        jobs.swap(jobs_);
        return jobs;
    }

    // Carries out one job on the line's thread. A send or receive runs to its end here, and later
    // jobs wait meanwhile.
    void Do(Job& job, link::TerminalSession& session, link::SerialLine& line)
    {
        switch (job.kind) {
        case Job::Kind::Keys:
            session.Typer().Type(job.text);
            return;
        case Job::Kind::TypeText:
            Tell(session.TypeWhole(job.text));
            return;
        case Job::Kind::Wake:
            try {
                session.Wake();
            } catch (const link::LinkFailure& failure) {
                // A board that does not wake is just noted, and the user can try again. When the
                // line itself is gone, the exception goes on to Run and ends the thread.
                if (line.Gone())
                    throw;
                Log(failure.what());
            }
            return;
        case Job::Kind::Send:
            Tell(link::SendOnLine(line, job.send, *this), line);
            return;
        case Job::Kind::Receive:
            Tell(link::ReceiveOnLine(line, job.receive, *this), line);
            return;
        case Job::Kind::Break:
            Log(link::BreakNote(line.SendBreak()));
            return;
        case Job::Kind::Capture:
            // The same job starts and stops a capture: with one open, the path in the job is
            // ignored.
            if (capture_.IsOpen())
                StopCapture(link::CaptureStoppedNote(capture_.Path()));
            else
                StartCapture(job.text);
            return;
        }
    }

    void StartCapture(const std::string& path)
    {
        // On failure capturing_ stays false, so the next press of the button asks for a file
        // again.
        if (const std::optional<std::string> failure = capture_.Open(path)) {
            Log(*failure);
            return;
        }
        Log(link::CapturingNote(path));
        // capturing_ belongs to the window. Changing it through Post keeps it on the window's
        // thread, where AskCapture reads it without a lock.
        Post([](TerminalWindow& window) { window.capturing_ = true; });
    }

    // Closes the capture, and tells note (or the failure to close it).
    void StopCapture(const std::string& note)
    {
        // A failure to close is told in addition to note, not in its place.
        if (const std::optional<std::string> failure = capture_.Close())
            Log(*failure);
        Log(note);
        Post([](TerminalWindow& window) { window.capturing_ = false; });
    }

    void Tell(const std::optional<std::string>& failure)
    {
        if (failure)
            Log(*failure);
    }

    void Tell(const link::LinkOutcome& outcome, link::SerialLine& line)
    {
        if (outcome.end == link::LinkEnd::Done)
            return;
        // The message travels in the exception, and End shows it once; logging it here too would
        // show it twice.
        if (line.Gone())
            throw link::LinkFailure(outcome.message);
        Log(outcome.message);
    }

    void End(const std::string& message)
    {
        Post([message](TerminalWindow& window) {
            window.Note(QString::fromStdString(message));
            emit window.LineEnded(QString::fromStdString(message));
        });
    }

    // The worker's way to the window: action is copied and runs later in the window's event loop,
    // in the order posted. With the window as the receiver, Qt drops calls still pending when it
    // is destroyed.
    template <typename Action>
    void Post(Action action)
    {
        TerminalWindow* window = window_;
        QMetaObject::invokeMethod(window, [window, action] { action(*window); }, Qt::QueuedConnection);
    }

    TerminalWindow* window_;
    std::string port_;
    int baud_;
    // Atomic because the window's thread sets it while the line's thread reads it.
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    // Shared by both threads; touch it only with mutex_ held.
    std::deque<Job> jobs_;
    link::CaptureFile capture_;
};

TerminalWindow::TerminalWindow(const QString& port, std::int32_t speed, QWidget* parent)
    : QWidget(parent, Qt::Window), port_(port), speed_(speed)
{
    setObjectName(QStringLiteral("TerminalWindow"));
    // Closing the window deletes it, which runs the destructor and ends the thread. The window
    // must therefore be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Terminal on %1 at %2 baud").arg(port).arg(speed));
    view_ = new QPlainTextEdit(this);
    view_->setObjectName(QStringLiteral("terminalView"));
    view_->setReadOnly(true);
    view_->setUndoRedoEnabled(false);
    view_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view_->setLineWrapMode(QPlainTextEdit::NoWrap);
    view_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Key presses in the view pass through eventFilter first, which sends them to the board.
    view_->installEventFilter(this);
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    status_ = new QLabel(QStringLiteral("Keys and pastes go to the board at its pace"), this);

    auto* buttons = new QHBoxLayout;
    const auto button = [&](const QString& name, const QString& text, const std::function<void()>& action) {
        auto* pushButton = new QPushButton(text, this);
        pushButton->setObjectName(name);
        // A click leaves the focus in the view, so that the next key still goes to the board.
        pushButton->setFocusPolicy(Qt::NoFocus);
        // action is captured by copy, as the parameter ends with this call while the connection
        // lasts as long as the button.
        connect(pushButton, &QPushButton::clicked, this, [action] { RunHandler(action); });
        buttons->addWidget(pushButton);
    };
    // The terminals' commands, then the window's own.
    for (const link::TerminalCommandRow& row : link::TerminalCommandTable()) {
        button(QString::fromLatin1(row.name), QString::fromLatin1(row.label),
               [this, command = row.command] { Do(command); });
    }
    button(QStringLiteral("paste"), QStringLiteral("&Paste"), [this] { Paste(); });
    button(QStringLiteral("save"), QStringLiteral("Sa&ve..."), [this] { AskSave(); });
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_);
    layout->addLayout(buttons);
    layout->addWidget(status_);
    const QFontMetrics metrics(view_->font());
    resize(metrics.horizontalAdvance(QLatin1Char('0')) * 82, metrics.lineSpacing() * 28);
    connect(this, &TerminalWindow::LineEnded, status_, &QLabel::setText);

    worker_ = std::make_shared<Worker>(this, port.toStdString(), speed);
    // Started after the widgets exist, since the worker posts to them. The lambda's shared pointer
    // keeps the Worker alive as long as the thread's function needs it.
    thread_ = QThread::create([worker = worker_] { worker->Run(); });
    thread_->start();
    view_->setFocus();
}

TerminalWindow::~TerminalWindow()
{
    // The order matters: without the flag the wait might not end, and a QThread must not be
    // deleted while it runs.
    worker_->Stop();
    thread_->wait();
    delete thread_;
}

QString TerminalWindow::Shown() const
{
    return view_->toPlainText();
}

void TerminalWindow::Queue(Job job)
{
    worker_->Queue(std::move(job));
}

void TerminalWindow::TypeKeys(const QString& keys)
{
    // The reverse of FromBoard: one byte for each Latin-1 character.
    Queue({Job::Kind::Keys, keys.toLatin1().toStdString(), {}, {}});
}

void TerminalWindow::TypeText(const std::string& text)
{
    Queue({Job::Kind::TypeText, text, {}, {}});
}

void TerminalWindow::Send(const link::SendRequest& request)
{
    Queue({Job::Kind::Send, {}, request, {}});
}

void TerminalWindow::Receive(const link::ReceiveRequest& request)
{
    Queue({Job::Kind::Receive, {}, {}, request});
}

void TerminalWindow::Wake()
{
    Queue({Job::Kind::Wake, {}, {}, {}});
}

void TerminalWindow::Do(link::TerminalCommand command)
{
    switch (command) {
    case link::TerminalCommand::Wake:
        Wake();
        return;
    case link::TerminalCommand::TypeFile:
        AskTypeFile();
        return;
    case link::TerminalCommand::SendProgram:
        AskSend();
        return;
    case link::TerminalCommand::ReceiveMemory:
        AskReceive();
        return;
    case link::TerminalCommand::Break:
        Queue({Job::Kind::Break, {}, {}, {}});
        return;
    case link::TerminalCommand::Capture:
        AskCapture();
        return;
    case link::TerminalCommand::Help:
        // Answered by the window without the line's thread. The list is trimmed because Note adds
        // its own line end.
        Note(QString::fromStdString(link::TerminalCommandList("The buttons, or Alt and their letter:")).trimmed());
        return;
    case link::TerminalCommand::Quit:
        close();
        return;
    }
}

void TerminalWindow::Show(const QString& text)
{
    QScrollBar* scroll = view_->verticalScrollBar();
    // Looked at before the text grows and moves the maximum. A user who has scrolled back keeps
    // the place; at the end, the view follows the output.
    const bool atEnd = scroll->value() == scroll->maximum();
    QTextCursor cursor(view_->document());
    // Edits go through a cursor of their own at the end of the document, because the view's cursor
    // may hold the user's selection.
    cursor.movePosition(QTextCursor::End);
    for (const QChar c : text) {
        // A lone CR takes the line back to its start, as on a terminal.
        if (c == QLatin1Char('\r')) {
            // The line's text is removed at once instead of being overwritten: AB, CR, C leaves C.
            cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        } else if (c == QLatin1Char('\b')) {
            cursor.deletePreviousChar();
        } else {
            cursor.insertText(QString(c));
        }
    }
    if (atEnd)
        scroll->setValue(scroll->maximum());
}

void TerminalWindow::Note(const QString& line)
{
    // A note starts on a line of its own: after an unfinished line from the board a line end goes
    // in first, but not in an empty view or after a finished line.
    const QString shown = view_->toPlainText();
    Show((shown.isEmpty() || shown.endsWith(QLatin1Char('\n')) ? QString() : QStringLiteral("\n")) +
         QStringLiteral("*** ") + line + QLatin1Char('\n'));
}

bool TerminalWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != view_ || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Tested before the key's text, because Ctrl+V carries a control character that would
    // otherwise be typed to the board.
    if (key->matches(QKeySequence::Paste) || (key->key() == Qt::Key_V && key->modifiers() ==
                                                                            (Qt::ControlModifier | Qt::ShiftModifier))) {
        Paste();
        return true;
    }
    // Left to the view, which copies the selection; the board does not get this key.
    if (key->matches(QKeySequence::Copy))
        return QWidget::eventFilter(watched, event);
    // Keys without text, such as the arrows or Shift alone, stay with the view.
    if (key->text().isEmpty())
        return QWidget::eventFilter(watched, event);
    // Nothing is shown here: a typed character appears when text for it comes back through Show.
    // Returning true keeps the view from handling the key as well.
    TypeKeys(key->text());
    return true;
}

void TerminalWindow::Paste()
{
    const QString text = QApplication::clipboard()->text();
    if (!text.isEmpty())
        TypeKeys(text);
}

void TerminalWindow::AskTypeFile()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Type a text file"));
    if (path.isEmpty())
        return;
    // Read in full before anything is queued, so that a file that cannot be read types nothing.
    const link::TextFile file = link::ReadTextFile(path.toStdString());
    if (file.failure) {
        Note(QString::fromStdString(*file.failure));
        return;
    }
    TypeText(file.text);
}

void TerminalWindow::AskSend()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Send a program"));
    if (path.isEmpty())
        return;
    link::SendRequest request;
    request.port = port_.toStdString();
    request.baud = speed_;
    request.file = path.toStdString();
    // A raw image does not say where it belongs in memory, so the user is asked; other kinds bring
    // their addresses along.
    if (!KindOfPath(request.file).carriesAddresses) {
        bool ok = false;
        const QString text = QInputDialog::getText(this, QStringLiteral("Send a program"),
                                                   QStringLiteral("Load the image at:"), QLineEdit::Normal,
                                                   QString::fromStdString(Hex4Text(link::DefaultLoadAddr)), &ok);
        // ok tells a cancelled dialog from an empty entry, as the text is empty in both cases.
        if (!ok)
            return;
        const std::optional<std::uint16_t> address = link::ParseBoardAddress(text.toStdString());
        if (!address) {
            ShowMessageBox(this, QString::fromStdString(link::BoardAddressRequest()));
            return;
        }
        request.startAddr = *address;
    }
    Send(request);
}

void TerminalWindow::AskReceive()
{
    bool ok = false;
    const QString range = QInputDialog::getText(this, QStringLiteral("Receive memory"),
                                                QStringLiteral("From and to (both included):"), QLineEdit::Normal,
                                                QString::fromLatin1(link::ProposedBoardRange), &ok);
    if (!ok)
        return;
    // Checked before the output file is asked for, so that a mistyped range ends the request
    // early.
    const std::optional<link::BoardRange> ends = link::ParseBoardRange(range.toStdString());
    if (!ends) {
        ShowMessageBox(this, QString::fromStdString(link::BoardRangeRequest()));
        return;
    }
    const QString output = QFileDialog::getSaveFileName(this, QStringLiteral("Receive memory into"));
    if (output.isEmpty())
        return;
    link::ReceiveRequest request;
    request.port = port_.toStdString();
    request.baud = speed_;
    request.ranges = {*ends};
    request.output = output.toStdString();
    Receive(request);
}

void TerminalWindow::AskCapture()
{
    // A capture is running, so the job needs no path: Worker::Do closes the open file.
    if (capturing_) {
        Queue({Job::Kind::Capture, {}, {}, {}});
        return;
    }
    // The capture is appended to, as zeltolink term's is: nothing to replace.
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Capture to a file"), {}, {}, nullptr,
                                                      QFileDialog::DontConfirmOverwrite);
    if (!path.isEmpty())
        Queue({Job::Kind::Capture, path.toStdString(), {}, {}});
}

void TerminalWindow::AskSave()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save what the terminal shows"));
    if (path.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed save
    // leaves an existing file as it was.
    QSaveFile file(path);
    const QByteArray text = Shown().toLatin1();
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        ShowMessageBox(this, QString::fromStdString(WriteFailure(path.toStdString())));
}

}  // namespace zelto
