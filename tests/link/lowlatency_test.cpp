// The low-latency flag as the port layer sets it for a transfer.

#include "lowlatency.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace zelto {
namespace {

// A driver's flag that records what was asked of it.
struct FlagState {
    std::optional<bool> on;       // nothing: the driver has no such flag
    bool takesChanges = true;
    // Requests in the order they came, refused ones included.
    std::vector<bool> sets;
};

class RecordingFlag : public link::LatencyFlag {
public:
    // Only a reference is kept: the flag is handed over to the scope, and the test reads the state
    // after that has ended, so the state must outlive both.
    explicit RecordingFlag(FlagState& state) : state_(state) {}
    std::optional<bool> Get() override { return state_.on; }
    bool Set(bool on) override
    {
        // Noted before the refusal, so a refused request still shows: ARefusedChangeIsNotPutBack
        // expects one true and no false after it.
        state_.sets.push_back(on);
        if (!state_.takesChanges)
            return false;
        state_.on = on;
        return true;
    }

private:
    FlagState& state_;
};

struct ScopeCase {
    const char* name;
    FlagState before;
    bool onDuring;
    std::vector<bool> sets;       // what was asked of the driver, in the end
    std::optional<bool> after;
};

void PrintTo(const ScopeCase& c, std::ostream* out)
{
    *out << c.name;
}

class LowLatency : public testing::TestWithParam<ScopeCase> {};

TEST_P(LowLatency, IsOnForTheTransferAndThenAsItWas)
{
    const ScopeCase& c = GetParam();
    FlagState state = c.before;
    {
        // The inner block ends the scope before sets and the final state are compared, since the
        // flag is put back on destruction.
        link::LowLatencyScope scope(std::make_unique<RecordingFlag>(state));
        EXPECT_EQ(scope.On(), c.onDuring);
        // before.on is asked whether it holds a value, not whether it is true: an off flag that
        // takes changes must now be on, while an absent flag or a refused change stays as it was.
        EXPECT_EQ(state.on, c.before.on && c.before.takesChanges ? std::optional<bool>(true) : c.before.on);
    }
    EXPECT_EQ(state.sets, c.sets);
    EXPECT_EQ(state.on, c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Port, LowLatency,
    testing::Values(ScopeCase{"OffIsSetAndPutBack", {false, true, {}}, true, {true, false}, false},
                    ScopeCase{"OnAlreadyIsLeftAlone", {true, true, {}}, true, {}, true},
                    ScopeCase{"NoSuchFlagIsNotTouched", {std::nullopt, true, {}}, false, {}, std::nullopt},
                    ScopeCase{"ARefusedChangeIsNotPutBack", {false, false, {}}, false, {true}, false}),
    [](const testing::TestParamInfo<ScopeCase>& info) { return std::string(info.param.name); });

struct TimerCase {
    const char* port;
    std::optional<std::string> file;  // the driver's latency_timer for ttyUSB0; nothing: none
    std::optional<int> timerMs;
};

TEST(AdapterLatencyTimer, IsReadWhereTheDriverTellsIt)
{
#ifndef __linux__
    GTEST_SKIP() << "only Linux tells an adapter's latency timer";
#endif
    // The line end in "16\n" must not spoil the number; a port with no directory of its own
    // (ttyUSB1) and a path with no device name must give nothing.
    for (const TimerCase& c : {TimerCase{"/dev/ttyUSB0", "16\n", 16}, TimerCase{"ttyUSB0", "1", 1},
                               TimerCase{"/dev/ttyUSB0", std::nullopt, std::nullopt},
                               TimerCase{"/dev/ttyUSB0", "", std::nullopt}, TimerCase{"/dev/ttyUSB1", "16", std::nullopt},
                               TimerCase{"/dev/", "16", std::nullopt}}) {
        // A new folder for each case, or a latency_timer written for an earlier one would be found
        // where none is expected.
        test::TempFolder sys;
        const std::string device = sys.Path("class/tty/ttyUSB0/device");
        std::filesystem::create_directories(device);
        if (c.file)
            test::WriteFile(device + "/latency_timer", *c.file);
        EXPECT_EQ(link::AdapterLatencyTimerMs(c.port, sys.Path("")), c.timerMs) << c.port << " " << c.file.value_or("none");
    }
}

}  // namespace
}  // namespace zelto
