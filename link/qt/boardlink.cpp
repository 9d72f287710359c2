/*
 * Runs a send or receive on a worker thread and reports it through Qt signals. Log lines, progress
 * and the outcome reach this object's thread as queued calls, in that order of posting. Cancelling
 * goes the other way, through an atomic flag shared with the job's observer.
 */
#include "boardlink.h"

#include "linkobserver.h"
#include "porttransfer.h"

#include <QThread>

namespace zelto::link {

// Hands what the dialogue tells over to the object's own thread.
class BoardLink::Observer : public LinkObserver {
public:
    Observer(BoardLink* link, std::shared_ptr<std::atomic<bool>> cancel) : link_(link), cancel_(std::move(cancel)) {}

    void Log(const std::string& line) override
    {
        const QString text = QString::fromStdString(line);
        // Captures the pointer by value: the observer may be gone when the call runs.
        QMetaObject::invokeMethod(link_, [link = link_, text] { emit link->LogLine(text); }, Qt::QueuedConnection);
    }

    void Progress(int done, int total) override
    {
        QMetaObject::invokeMethod(link_, [link = link_, done, total] { emit link->Progress(done, total); },
                                  Qt::QueuedConnection);
    }

    bool CancelRequested() override { return *cancel_; }

private:
    BoardLink* link_;
    std::shared_ptr<std::atomic<bool>> cancel_;
};

BoardLink::BoardLink(QObject* parent) : QObject(parent) {}

BoardLink::~BoardLink()
{
    if (!worker_)
        return;
    *cancel_ = true;
    // The job uses this object, so it must end first; its queued outcome is then discarded with
    // the object.
    worker_->wait();
    delete worker_;
}

void BoardLink::Cancel()
{
    if (cancel_)
        *cancel_ = true;
}

template <typename Job>
void BoardLink::Start(Job job)
{
    // A fresh flag, so that an earlier Cancel cannot stop this job.
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    worker_ = QThread::create([this, job, cancel = cancel_] {
        Observer observer(this, cancel);
        const LinkOutcome outcome = job(observer);
        // Queued, behind the last log line and progress.
        QMetaObject::invokeMethod(
            this,
            [this, outcome] {
                // The thread may still be finishing, and a running QThread must not be deleted.
                worker_->wait();
                delete worker_;
                // Cleared before the signal, so a job started from its slot keeps its worker.
                worker_ = nullptr;
                emit Finished(outcome);
            },
            Qt::QueuedConnection);
    });
    worker_->start();
}

bool BoardLink::StartSend(const SendRequest& request)
{
    if (IsBusy())
        return false;
    Start([request](LinkObserver& observer) {
        return SendOverPort(request, PrepareSend(request, observer), observer);
    });
    return true;
}

bool BoardLink::StartReceive(const ReceiveRequest& request)
{
    if (IsBusy())
        return false;
    Start([request](LinkObserver& observer) { return ReceiveOverPort(request, observer); });
    return true;
}

}  // namespace zelto::link
