#pragma once

#include "cpu6502.h"
#include "kim1boardoptions.h"
#include "kim1bus.h"
#include "levelsteps.h"
#include "lineframing.h"
#include "linewaveform.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A KIM-1 on its TTY line in simulated time: the monitor's bit-banged
// receiver and its command loop, loader and dumper, the hardware echo, and
// the host's UART that decodes what comes back. No threads and no clock:
// characters go onto the line with their start times, and AdvanceTo moves
// the board on to a moment. The memory map is a KIM-1's (see Kim1Bus). G
// runs the program on a 6502 that reads and drives the line's bits itself;
// the monitor's routines that programs call, GETCH, OUTCH, OUTSP, PRTBYT
// and CRLF, are served as the monitor does them, and a jump to START, or
// a BRK or NMI whose vector at $17FE or $17FA holds SAVE ($1C00), is back
// in the monitor with its prompt. A program that runs into another part of
// the ROM, or into an undocumented opcode, leaves the board deaf.
namespace zelto::test {

// A character on the line and the moment it ends (as the host's UART
// decodes it) or starts (as the board prints it).
struct LineByte {
    double us = 0;
    std::uint8_t byte = 0;
};

// One character the monitor's GETCH read.
struct CpuRead {
    double edgeUs = 0;                   // the low level it took for a start bit
    std::uint8_t value = 0;              // what it read, bit 7 cleared
    std::size_t character = 0;           // the received character whose time held that edge
    // That character's own start bit, read as sent (or as the board was
    // told to misread it).
    bool right = false;
};

struct MonitorEvent {
    enum class Kind { Prompt, Load, Err, LoadEnd, Go, DumpEnd };
    Kind kind;
    double us = 0;                       // when the board decided it
    std::uint16_t address = 0;           // the open cell then (G: where it runs)
};

class Kim1Monitor {
public:
    explicit Kim1Monitor(Kim1BoardOptions options = {});
    // The CPU's bus holds on to its parts.
    Kim1Monitor(const Kim1Monitor&) = delete;
    Kim1Monitor& operator=(const Kim1Monitor&) = delete;

    // The options from the next character on; a program that chatters
    // runs from now on, unless the board has read a character.
    void SetOptions(Kim1BoardOptions options);

    // The framing the host's port uses from now on, for what it sends and
    // for what it decodes.
    void SetFraming(const LineFraming& framing) { framing_ = framing; }
    const LineFraming& Framing() const { return framing_; }

    // Puts a character on the line at startUs (or later: at the end of the
    // previous one, and not before the present); returns when it ends.
    double Receive(double startUs, std::uint8_t byte);

    // Moves the board on: from here on no character starts before nowUs.
    void AdvanceTo(double nowUs);
    // When AdvanceTo can next tell more (a read or a decoded character that
    // waits for its last bit); none while the board waits for input.
    std::optional<double> NextWakeUs() const { return wakeUs_; }

    // What the host's UART decoded since the last call, each with the
    // moment its frame ended.
    std::vector<LineByte> TakeLineOutput();

    const std::vector<LineByte>& Printed() const { return printed_; }
    const std::vector<CpuRead>& Reads() const { return reads_; }
    const std::vector<MonitorEvent>& Events() const { return events_; }
    std::size_t ReceivedCount() const { return received_.size(); }
    // Received characters the CPU read wrongly or missed (also every one
    // while it prints, runs a program or is switched off), among those it
    // is done with; a misread it was told to make is no fault of the pace.
    // A character on the line while a program read the line itself is the
    // program's: neither read nor missed by the monitor.
    std::size_t MisreadCount() const { return misread_.size(); }
    std::size_t TakenByProgramCount() const { return takenByProgram_; }
    // Those characters, by their index among the received ones.
    const std::vector<std::size_t>& MisreadCharacters() const { return misread_; }
    // Whether a received character that the CPU did not read came whole
    // while it printed: lost, and nothing of it reached its code.
    bool LostWhilePrinting(std::size_t character) const;
    std::size_t ErrCount() const { return errCount_; }
    std::optional<std::uint16_t> StartedAt() const { return startedAt_; }
    // The bit time measured from the first character, once there was one.
    std::optional<double> BoardBitUs() const;
    // When the CPU next polls the line (or carries on printing).
    double ReadyUs() const { return readyUs_; }
    std::uint16_t OpenCell() const { return openCell_; }

    // The cells as they are held, for a test to set and see; where the
    // board has no memory the monitor reads something else (see Fetch).
    std::uint8_t Peek(std::uint16_t address) const { return memory_[address]; }
    void Poke(std::uint16_t address, std::uint8_t byte) { memory_[address] = byte; }
    std::array<std::uint8_t, 65536>& Memory() { return memory_; }
    // The program's CPU, stopped where it stands while the board is in the
    // monitor.
    const Cpu6502& Cpu() const { return cpu_; }

private:
    // Running: the CPU runs a program; in ProgramRead it waits in GETCH.
    // Stopped: it ran where the model has nothing to run. Chattering: a
    // program left running prints on and on.
    enum class Mode { AwaitingFirst, Command, Loading, Dumping, Running, ProgramRead, Stopped, Chattering };
    enum class Field { Seek, Count, AddressHigh, AddressLow, Data, ChecksumHigh, ChecksumLow };

    struct Received {
        double startUs = 0;
        double endUs = 0;
        std::uint8_t byte = 0;           // as on the line, after any flip
        std::uint8_t misread = 0;        // the bits the CPU is to read wrongly
        int reads = 0;
        bool right = false;
    };

    // One step of the CPU, if what it needs of the line is known before
    // knownUs; false when it must wait.
    bool StepCpu(double knownUs);
    std::optional<double> CatchEdge(double fromUs) const;
    void Measure(double edgeUs);
    void Command(std::uint8_t value, double returnUs);
    void Load(std::uint8_t value, double returnUs);
    // G: the monitor's GOEXEC, from its saved registers.
    void Go(double startUs);
    // Runs the CPU until a served routine or knownUs; false at knownUs.
    bool RunProgram(double knownUs);
    // At one of the monitor's entry points: does what it does, true.
    bool ServeRoutine();
    void ReturnFromRoutine(double us);
    void SaveRegisters();
    // START: the monitor's command loop, with its prompt.
    void Restart(double us);
    void DumpNextRecord();
    // The chattering program's texts due by knownUs.
    void Chatter(double knownUs);

    // Prints text from busyUntilUs on, as OUTCH does; the CPU is free after it.
    void Print(const std::string& text, double busyUntilUs);
    std::string CellDisplay() const;
    void Event(MonitorEvent::Kind kind, double us, std::uint16_t address);
    void RecordRead(double edgeUs, std::uint8_t value, bool measured);
    void Store(std::uint16_t address, std::uint8_t byte) { bus_.Store(address, byte); }
    std::uint8_t Fetch(std::uint16_t address) const { return bus_.Fetch(address); }

    void DecodeHostLine(double knownUs);
    bool LineLevel(double us) const { return input_.Level(us) && output_.Level(us); }
    std::optional<double> LineNextLow(double us) const;
    double LineNextHigh(double us) const;
    void Settle(double doneUs);
    void Wake(double us);

    Kim1BoardOptions options_;
    LineFraming framing_;
    LineWaveform input_;                 // what the host sends
    LevelSteps output_;                  // what the board's own output bit does
    std::vector<Received> received_;
    std::vector<CpuRead> reads_;
    std::vector<LineByte> printed_;
    // From the CPU's last read before each text printed (it polls again
    // only once the text is out) to the end of the text's last frame.
    std::vector<std::pair<double, double>> prints_;
    std::vector<MonitorEvent> events_;
    std::vector<LineByte> lineOutput_;
    std::array<std::uint8_t, 65536> memory_{};

    Mode mode_ = Mode::AwaitingFirst;
    double bitUs_ = 0;
    double readyUs_ = 0;
    double returnedUs_ = 0;            // when GETCH last returned
    std::optional<double> wakeUs_;
    double nowUs_ = 0;
    double cpuSeenUs_ = 0;             // the CPU is done with the line before this
    double decodeFromUs_ = 0;
    std::size_t settled_ = 0;
    std::vector<std::size_t> misread_;
    std::size_t takenByProgram_ = 0;
    std::size_t errCount_ = 0;
    std::optional<std::uint16_t> startedAt_;

    std::uint16_t input16_ = 0;          // INH:INL
    std::uint16_t openCell_ = 0;         // POINTH:POINTL

    Field field_ = Field::Seek;
    bool secondDigit_ = false;
    bool endRecord_ = false;
    std::uint8_t count_ = 0;
    std::uint8_t addressHigh_ = 0;
    std::uint16_t sum_ = 0;
    std::uint8_t checksumHigh_ = 0;

    std::uint16_t dumpRecords_ = 0;
    // After a framing error the host's UART waits for the line to go high.
    bool decodeAwaitsHigh_ = false;

    Kim1Bus bus_{memory_, options_, input_, output_};
    Cpu6502 cpu_{bus_};
    double nextChatterUs_ = 0;
};

}  // namespace zelto::test
