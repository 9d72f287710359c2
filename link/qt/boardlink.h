#pragma once

#include "linkoutcome.h"
#include "linkrequest.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QThread;

namespace zelto::link {

// Sends a program to the board or reads its memory back on a thread of its
// own, while the event loop of the thread that owns the object runs on.
// What it does is told through the signals, in the thread that owns the
// object, in the order it happens; one send or receive at a time.
class BoardLink : public QObject {
    Q_OBJECT

public:
    explicit BoardLink(QObject* parent = nullptr);
    // Cancels what runs and waits for it to stop.
    ~BoardLink() override;

    bool IsBusy() const { return worker_ != nullptr; }

    // Each returns false, starting nothing, while a send or a receive runs.
    bool StartSend(const SendRequest& request);
    bool StartReceive(const ReceiveRequest& request);

    // Asks a send to stop between two characters: it finishes the record
    // in progress, ends the load with a bad end record so that the board is
    // back at its prompt, and ends Cancelled, naming the record. A receive
    // stops after the part of the board's dump in progress, about a KiB.
    // A wait on a board that keeps sending ends at once.
    void Cancel();

signals:
    // One line of the log, as zeltolink prints it.
    void LogLine(const QString& line);
    // Records done of total in the load (or the read-back) in progress.
    void Progress(int done, int total);
    // The end, after the last log line and progress.
    void Finished(const zelto::link::LinkOutcome& outcome);

private:
    class Observer;
    template <typename Job>
    void Start(Job job);

    QThread* worker_ = nullptr;
    std::shared_ptr<std::atomic<bool>> cancel_;
};

}  // namespace zelto::link
