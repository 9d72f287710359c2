#pragma once

#include "formats/cassette/cassettebits.h"
#include "formats/cassette/cassetterecord.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zelto::tape::cassette {

// Turns bits into characters and characters into records, as the board's
// loader does but more forgiving: a few sync characters are enough, a
// damaged sync character or start mark is passed over, bit 7 is ignored, a
// record goes on after a character that is not a hex digit so that its
// length is known, and a new run of sync characters ends a record that was
// cut off without a pause.
class RecordAssembler {
public:
    void Bit(const ToneBit& bit);
    // The tone stopped; at is the time of its last crossing.
    void SignalLost(double at);
    void Finish(double at);
    std::vector<CassetteRecord> Take();

private:
    enum class State { Hunt, Sync, Record, Interrupted };
    enum class Field { Id, Address, Data, Checksum };

    // True when the bit completes the sync character that starts a run.
    bool Hunt(const ToneBit& bit);
    void SyncCharacter(std::uint8_t character, double start);
    void StartRecord(std::uint8_t mark, double start);
    void RecordCharacter(std::uint8_t character, double start, double end);
    void Character(std::uint8_t character, double start, double end);
    void Digit(std::uint8_t value, double start, double end);
    void Byte(std::uint8_t value, double start, double end);
    void Problem(std::string problem, double end);
    void BreakOffAtLeader();
    void Close(double end);
    void Resync();
    std::string Name() const;
    // A cut or a dropout at a time.
    std::string Broken(const char* how, double at) const;

    State state_ = State::Hunt;
    std::vector<CassetteRecord> found_;

    // The last eight bits, as the loader's hunt shifts them in, with the
    // start of each, and how many $16 in a row lie behind them.
    unsigned shift_ = 0;
    std::array<double, 8> bitStarts_{};
    std::size_t bitCount_ = 0;
    std::size_t lastSyncBit_ = 0;
    int syncsInRow_ = 0;
    double syncRowStart_ = 0.0;

    // The character being framed.
    unsigned character_ = 0;
    int characterBits_ = 0;
    double characterStart_ = 0.0;

    int syncs_ = 0;
    double syncStart_ = 0.0;
    double bitSeconds_ = 0.0;
    double highPeriods_ = 0.0;

    CassetteRecord record_;
    Field field_ = Field::Id;
    int digits_ = 0;
    unsigned value_ = 0;
    unsigned sum_ = 0;
    double checksumStart_ = 0.0;
    double markStart_ = 0.0;
    std::uint8_t damagedMark_ = 0;
    double lostAt_ = 0.0;
    // Where the last few bytes and the problem ended, for taking back what
    // a new leader in the record made of its sync characters.
    std::array<double, 8> byteEnds_{};
    double problemEnd_ = 0.0;
};

}  // namespace zelto::tape::cassette
