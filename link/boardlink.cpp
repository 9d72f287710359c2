#include "boardlink.h"

#include "boardsession.h"
#include "keptmessage.h"
#include "linkobserver.h"
#include "serialportline.h"
#include "tapeimage.h"

#include <QPointer>
#include <QThread>

#include <exception>

namespace zelto::link {

// Hands what the dialogue tells over to the object's own thread.
class BoardLink::Observer : public LinkObserver {
public:
    Observer(BoardLink* link, std::shared_ptr<std::atomic<bool>> cancel) : link_(link), cancel_(std::move(cancel)) {}

    // The object is going; a dialogue that runs in its event loop goes on
    // to its next wait for the board, and tells nobody.
    void Detach() { link_ = nullptr; }

    void Log(const std::string& line) override
    {
        if (!link_)
            return;
        const QString text = QString::fromStdString(line);
        QMetaObject::invokeMethod(link_, [link = link_, text] { emit link->LogLine(text); }, Qt::QueuedConnection);
    }

    void Progress(int done, int total) override
    {
        if (!link_)
            return;
        QMetaObject::invokeMethod(link_, [link = link_, done, total] { emit link->Progress(done, total); },
                                  Qt::QueuedConnection);
    }

    bool CancelRequested() override { return *cancel_; }

    void Cancelled(const std::string& line) override
    {
        cancelled_ = true;
        Log(line);
    }

    // How the dialogue that this observer watched ended, given its failure.
    LinkOutcome Outcome(const std::optional<std::string>& failure) const
    {
        if (!failure)
            return LinkOutcome::Done;
        return cancelled_ ? LinkOutcome::Cancelled : LinkOutcome::Failed;
    }

private:
    BoardLink* link_;
    std::shared_ptr<std::atomic<bool>> cancel_;
    // Used only by the dialogue's own thread.
    bool cancelled_ = false;
};

BoardLink::BoardLink(QObject* parent, LineWaits waits) : QObject(parent), waits_(waits) {}

BoardLink::~BoardLink()
{
    if (cancel_)
        *cancel_ = true;
    if (worker_) {
        worker_->wait();
        delete worker_;
    }
    if (observer_)
        observer_->Detach();
}

void BoardLink::Cancel()
{
    if (cancel_)
        *cancel_ = true;
}

namespace {

// The job's failure message, or nothing when it succeeded.
template <typename Job>
std::optional<std::string> RunJob(const Job& job, LinkObserver& observer, LineWaits waits)
{
    try {
        return job(observer, waits);
    } catch (const std::exception& error) {
        return error.what();
    }
}

}  // namespace

template <typename Job>
void BoardLink::Start(Job job)
{
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    auto observer = std::make_shared<Observer>(this, cancel_);
    observer_ = observer;
    if (waits_ == LineWaits::InEventLoop) {
        // After the caller has returned, as the thread would start.
        runningHere_ = true;
        QMetaObject::invokeMethod(
            this,
            [this, job, observer] {
                // The object may be destroyed in the event loop that the
                // dialogue runs; the dialogue then ends at its next wait.
                const QPointer<BoardLink> self(this);
                const std::optional<std::string> failure = RunJob(job, *observer, waits_);
                if (!self)
                    return;
                const QString message = QString::fromStdString(failure.value_or(std::string()));
                // Queued, behind the last log line and progress.
                QMetaObject::invokeMethod(
                    this,
                    [this, outcome = observer->Outcome(failure), message] {
                        runningHere_ = false;
                        emit Finished(outcome, message);
                    },
                    Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
        return;
    }
    worker_ = QThread::create([this, job, observer] {
        const std::optional<std::string> failure = RunJob(job, *observer, waits_);
        const LinkOutcome outcome = observer->Outcome(failure);
        const QString message = QString::fromStdString(failure.value_or(std::string()));
        QMetaObject::invokeMethod(
            this,
            [this, outcome, message] {
                worker_->wait();
                delete worker_;
                worker_ = nullptr;
                emit Finished(outcome, message);
            },
            Qt::QueuedConnection);
    });
    worker_->start();
}

bool BoardLink::StartSend(const SendRequest& request)
{
    if (IsBusy())
        return false;
    Start([request](LinkObserver& observer, LineWaits waits) -> std::optional<std::string> {
        if (std::optional<std::string> problem = RequestProblem(request))
            return problem;
        KeptMessage engine;
        const std::optional<TapeImage> tape = PrepareTape(request.file, request.startAddr, engine);
        if (!tape)
            return engine.message.value_or("cannot read " + request.file);
        observer.Log("Prepared " + RecordsText(tape->records.size()) + " for " +
                     RangeText(tape->start, tape->bytes.size()) + " from " + request.file);
        SerialPortLine line(request.port, request.baud, waits);
        return SendProgram(line, request, *tape, observer);
    });
    return true;
}

bool BoardLink::StartReceive(const ReceiveRequest& request)
{
    if (IsBusy())
        return false;
    Start([request](LinkObserver& observer, LineWaits waits) -> std::optional<std::string> {
        if (std::optional<std::string> problem = RequestProblem(request))
            return problem;
        // Known before the board is woken, not after the whole dump.
        if (std::optional<std::string> problem = OutputCreateProblem(request.output))
            return problem;
        SerialPortLine line(request.port, request.baud, waits);
        return ReceiveMemory(line, request, observer);
    });
    return true;
}

}  // namespace zelto::link
