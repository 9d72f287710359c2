#pragma once

#include "linkrequest.h"
#include "serialportline.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QThread;

namespace zelto::link {

// How a send or a receive ended. Cancelled: it stopped when asked and its
// last log line said so; a failure on the way out of a cancel is Failed.
enum class LinkOutcome { Done, Failed, Cancelled };

// Sends a program to the board or reads its memory back while the event
// loop of the thread that owns the object runs on. With LineWaits::Blocking
// the dialogue runs on a thread of its own; with LineWaits::InEventLoop it
// runs in that event loop itself, every wait for the board handling events,
// so that a window needs no thread for it. What it does is told through
// the signals, in the thread that owns the object, in the order it happens;
// one send or receive at a time.
class BoardLink : public QObject {
    Q_OBJECT

public:
    explicit BoardLink(QObject* parent = nullptr, LineWaits waits = LineWaits::Blocking);
    // Cancels what runs and, on a thread of its own, waits for it to stop.
    ~BoardLink() override;

    bool IsBusy() const { return worker_ != nullptr || runningHere_; }

    // Each returns false, starting nothing, while a send or a receive runs.
    // A damaged tape, or an output that cannot be created, is refused
    // before the port is opened.
    bool StartSend(const SendRequest& request);
    bool StartReceive(const ReceiveRequest& request);

    // Asks a send to stop between two characters: it finishes the record
    // in progress, ends the load with a bad end record so that the board is
    // back at its prompt, and logs at which record it stopped. A receive
    // stops after the part of the board's dump in progress, about a KiB.
    void Cancel();

signals:
    // One line of the log, as zeltolink prints it.
    void LogLine(const QString& line);
    // Records done of total in the load (or the read-back) in progress.
    void Progress(int done, int total);
    // The end: how it ended and, unless Done, its one-line message.
    void Finished(zelto::link::LinkOutcome outcome, const QString& message);

private:
    class Observer;
    template <typename Job>
    void Start(Job job);

    LineWaits waits_;
    QThread* worker_ = nullptr;
    bool runningHere_ = false;
    std::shared_ptr<std::atomic<bool>> cancel_;
    std::shared_ptr<Observer> observer_;
};

}  // namespace zelto::link
