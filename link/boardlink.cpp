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

    void Log(const std::string& line) override
    {
        const QString text = QString::fromStdString(line);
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
    if (worker_) {
        *cancel_ = true;
        worker_->wait();
        delete worker_;
    }
}

void BoardLink::Cancel()
{
    if (cancel_)
        *cancel_ = true;
}

template <typename Job>
void BoardLink::Start(Job job)
{
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    auto observer = std::make_shared<Observer>(this, cancel_);
    worker_ = QThread::create([this, job, observer] {
        std::optional<std::string> failure;
        try {
            failure = job(*observer);
        } catch (const std::exception& error) {
            failure = error.what();
        }
        const bool success = !failure;
        const QString message = QString::fromStdString(failure.value_or(std::string()));
        QMetaObject::invokeMethod(
            this,
            [this, success, message] {
                worker_->wait();
                delete worker_;
                worker_ = nullptr;
                emit Finished(success, message);
            },
            Qt::QueuedConnection);
    });
    worker_->start();
}

bool BoardLink::StartSend(const SendRequest& request)
{
    if (IsBusy())
        return false;
    Start([request](LinkObserver& observer) -> std::optional<std::string> {
        KeptMessage engine;
        const std::optional<TapeImage> tape = PrepareTape(request.file, request.startAddr, engine);
        if (!tape)
            return engine.message.value_or("cannot read " + request.file);
        observer.Log("Prepared " + RecordsText(tape->records.size()) + " for " +
                     RangeText(tape->start, tape->bytes.size()) + " from " + request.file);
        SerialPortLine line(request.port, request.baud);
        return SendProgram(line, request, *tape, observer);
    });
    return true;
}

bool BoardLink::StartReceive(const ReceiveRequest& request)
{
    if (IsBusy())
        return false;
    Start([request](LinkObserver& observer) -> std::optional<std::string> {
        SerialPortLine line(request.port, request.baud);
        return ReceiveMemory(line, request, observer);
    });
    return true;
}

}  // namespace zelto::link
