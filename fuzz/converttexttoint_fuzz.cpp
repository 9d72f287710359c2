// Arbitrary text as a start address. The first byte picks the limit; an
// accepted text gives a value from 0 to the limit, and the same value once
// its leading blanks and tabs are removed.

#include "convert/converttexttoint.h"
#include "recordingreporter.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::int32_t limit = data[0] % 2 == 0 ? 0xFFFF : 2147483647;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

    zelto::test::RecordingReporter reporter;
    std::int32_t value = -1;
    bool error = false;
    zelto::ConvertTextToInt(text, value, limit, error, reporter);
    if (error != (reporter.messages.size() == 1) || reporter.messages.size() > 1) {
        std::fprintf(stderr, "property broken: one message exactly when the text is rejected\n");
        std::abort();
    }
    if (error)
        return 0;
    if (value < 0 || value > limit) {
        std::fprintf(stderr, "property broken: accepted value %d outside 0 to %d\n", value, limit);
        std::abort();
    }

    const std::string trimmed = text.substr(std::min(text.find_first_not_of(" \t"), text.size()));
    std::int32_t again = -1;
    zelto::ConvertTextToInt(trimmed, again, limit, error, reporter);
    if (error || again != value) {
        std::fprintf(stderr, "property broken: leading blanks change the value\n");
        std::abort();
    }
    return 0;
}
