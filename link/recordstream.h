#pragma once

#include "echopacedline.h"
#include "straystores.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace zelto::link {

// A record's text and how often it failed before.
struct RecordToSend {
    const std::string* text = nullptr;
    int earlierTries = 0;
};

enum class RecordAnswer {
    Taken,    // sent with good echoes, and no ERR came
    Suspect,  // no ERR, but an echo differed: the board may have skipped it
    Refused,  // ERR (or the loader left): the board is back at its prompt
    Lost,     // a character or its echo lost: the board was brought back to its prompt
};

// Records streamed to the KIM-1 loader on the schedule, where the echo
// comes late: they go without waiting for their answers, as many
// characters without their echo as the board could still take back when
// a record ends the load, and the echoes are checked as they come. A
// record counts as answered once the right echoes of characters that went
// after its ERR would have come cover it.
class RecordStream {
public:
    // records from first up to end, the loader started. Each answer is told
    // to answered, in order, as soon as it is known, strays then holding
    // the record's stray stores; goOn is asked before each record. endLoad
    // brings a loader left somewhere in a record back to the prompt.
    RecordStream(EchoPacedLine& paced, std::vector<CellRange>& strays, std::function<void()> endLoad,
                 const std::vector<RecordToSend>& records, std::size_t first, std::size_t end,
                 const std::function<bool()>& goOn, const std::function<void(RecordAnswer)>& answered);

    // Returns how many records were answered.
    std::size_t Send();
    // Whether the records after those answered may follow: no Refused or
    // Lost answer came, and goOn did not say no.
    bool GoingOn() const { return goingOn_; }

private:
    // Each character sent: its record, its place there, when it was written.
    struct Sent {
        std::size_t record;
        std::size_t at;
        Micros written;
    };

    // The most characters on the schedule without their echo.
    std::size_t Window() const;
    // The window holds that many characters at the schedule's spacing; a
    // record on a later try goes wider, so fewer of them fit in its time.
    int SpacingsOf(std::size_t record) const;
    int WidestInFlight() const;
    std::size_t WindowAt(int spacings) const;
    const std::string& TextOf(std::size_t record) const;
    // The echo the character sent i-th should come back as.
    std::uint8_t ExpectedEcho(std::size_t i) const;
    // Whether the next character may go: within the window, and a record's
    // successor only after the echoes of its count.
    bool MayWrite() const;
    // The next character once its time on the schedule has come.
    void WriteWhenDue();
    void Answer(RecordAnswer result);
    // Answers the records whose answer windows the right echoes after them
    // cover (all that went, when the board was quiet for a window after).
    void AnswerCovered(bool quietAfterAll);
    // A byte from the board against the echo it should be; false at a
    // difference, which the line's output keeps.
    bool TakeEcho(std::uint8_t byte);
    // The bytes that have come by now, as TakeEcho takes them.
    bool TakeArrived();
    // The first record not answered takes the blame; a character in flight
    // is at most one record further on.
    std::string Named(std::size_t i) const;
    // The board stopped answering as a load does: listen until it is quiet
    // and find out what happened. Returns whether the stream may go on; if
    // not, the first record not answered is answered.
    bool Recover(bool missing);
    // The loader left with an ERR (or a damaged count) after the echo from
    // on: the first record not answered is refused.
    void AnswerRefused(std::size_t from);
    // As many bytes came as characters were sent from from on, but some
    // changed: the stray stores they make. Returns whether the loader's
    // record stayed in place, so that the stream may go on.
    bool TakeChangedEchoes(std::size_t from);

    EchoPacedLine& paced_;
    SerialLine& line_;
    const LinkTiming& timing_;
    // The line's output and trouble.
    std::string& output_;
    std::string& trouble_;
    std::vector<CellRange>& strays_;
    std::function<void()> endLoad_;
    const std::vector<RecordToSend>& records_;
    const std::function<bool()>& goOn_;
    const std::function<void(RecordAnswer)>& answered_;
    const std::size_t first_;
    const std::size_t end_;

    std::vector<Sent> sent_;
    // Echoes that came right, in order; the first record not answered; the
    // record being sent and its next character.
    std::size_t echoed_ = 0;
    std::size_t unanswered_;
    std::size_t sending_;
    std::size_t at_ = 0;
    // goOn was asked for the record being sent.
    bool asked_ = false;
    bool goingOn_ = true;
    std::vector<std::size_t> firstChar_;
    std::vector<std::size_t> lastChar_;
    std::vector<bool> differed_;
    std::vector<std::vector<CellRange>> recordStrays_;
    std::size_t window_;
    // A record's ERR would have come before the echo of a character that
    // went this long after its last one (a frame more for the way out).
    Micros answeredAfter_;
};

}  // namespace zelto::link
