/*
 * Takes a send or a receive from its request to its outcome, on a line the caller supplies. A send
 * has two stages: PrepareSend needs no line and yields either a tape or a refusal, and
 * SendPrepared acts on whichever it was given. A receive is checked by ReceiveRefusal before
 * ReceiveMemory gets the line. Refusals travel as failed outcomes, with the reason as their
 * message.
 */
#include "linetransfer.h"

#include "boardsession.h"
#include "monitormemory.h"

#include "convert/imagefiles.h"
#include "convert/lookalike.h"
#include "formats/filekinds.h"
#include "formats/hextext.h"

namespace zelto::link {

PreparedSend PrepareSend(const SendRequest& request, LinkObserver& observer)
{
    // Comes before the file is read, and the later steps rely on its address checks.
    if (std::optional<std::string> problem = RequestProblem(request))
        return {std::nullopt, LinkOutcome::Failed(*problem)};
    // Only a kind without addresses of its own is tested for looking like another; the finding is
    // logged and the send goes on.
    if (!KindOfPath(request.file).carriesAddresses) {
        if (const std::optional<std::string> note = LookAlikeNote(request.file))
            observer.Log("Note: " + *note);
    }
    std::string failure;
    std::vector<std::string> notes;
    std::optional<TapeImage> tape = PrepareTape(request.file, request.startAddr, notes, failure);
    // Logged before the tape is tested, so the notes reach the user even when preparing failed.
    for (const std::string& note : notes)
        observer.Log(note);
    if (!tape)
        return {std::nullopt, LinkOutcome::Failed(failure)};
    if (std::optional<std::string> problem = MonitorMemoryProblem(request, *tape))
        return {std::nullopt, LinkOutcome::Failed(*problem)};
    observer.Log("Prepared " + RecordsText(tape->records.size()) + " for " + RangesText(tape->image) + " from " +
                 request.file);
    // Go stays what the user asks for; the file's own start is a hint, and
    // a Go outside what is loaded may be meant.
    if (const std::optional<std::uint16_t> start = tape->image.start) {
        const std::string address = Hex4Text(*start);
        observer.Log(request.file + " names its start address $" + address + "; Go " + address + " runs it");
    }
    // RequestProblem has kept the Go address within 16 bits, so the cast loses nothing; 0x10200
    // would otherwise be looked up as $0200.
    if (request.goAddr && !tape->image.Holds(static_cast<std::uint16_t>(*request.goAddr))) {
        observer.Log("Note: Go $" + Hex4Text(*request.goAddr) + " lies outside " + RangesText(tape->image) +
                     ", the memory to be loaded");
    }
    return {std::move(tape), LinkOutcome::Done()};
}

LinkOutcome SendPrepared(SerialLine& line, const SendRequest& request, const PreparedSend& prepared,
                         LinkObserver& observer)
{
    // The refusal counts only when there is no tape; beside a tape it is merely Done.
    if (!prepared.tape)
        return prepared.refusal;
    return SendProgram(line, request, *prepared.tape, observer);
}

LinkOutcome SendOnLine(SerialLine& line, const SendRequest& request, LinkObserver& observer)
{
    return SendPrepared(line, request, PrepareSend(request, observer), observer);
}

std::optional<std::string> ReceiveRefusal(const ReceiveRequest& request)
{
    if (std::optional<std::string> problem = RequestProblem(request))
        return problem;
    return OutputCreateProblem(request.output);
}

LinkOutcome ReceiveOnLine(SerialLine& line, const ReceiveRequest& request, LinkObserver& observer)
{
    // Checked here as well, so a caller that has not asked ReceiveRefusal itself still gets the
    // refusal before the line is used.
    if (std::optional<std::string> refusal = ReceiveRefusal(request))
        return LinkOutcome::Failed(*refusal);
    return ReceiveMemory(line, request, observer);
}

}  // namespace zelto::link
