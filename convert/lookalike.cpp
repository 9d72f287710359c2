#include "convert/lookalike.h"

#include "files/bufferedfile.h"
#include "files/lastcomponent.h"
#include "formats/filekinds.h"

#include <optional>
#include <string_view>

namespace zelto {

namespace {

// Enough lines to tell a text of records from a binary, without reading a
// large image twice.
constexpr std::size_t LookedAtBytes = 64 * 1024;

// The path with its extension, or a new one, made extension (".hex").
std::string WithExtension(const std::string& path, const std::string& extension)
{
    const std::optional<std::size_t> dot = SplitLastComponent(path).extensionDot;
    return (dot ? path.substr(0, *dot) : path) + extension;
}

}  // namespace

std::optional<std::string> LookAlikeNote(const std::string& path)
{
    InputByteFile file;
    if (!file.Open(path, FileMode::ReadRegularFile))
        return std::nullopt;
    std::string head;
    while (head.size() < LookedAtBytes) {
        const std::size_t count = file.Buffered(LookedAtBytes - head.size());
        if (count == 0)
            break;
        head.append(reinterpret_cast<const char*>(file.Next()), count);
        file.Skip(count);
    }
    const bool whole = file.Buffered(1) == 0;
    file.Close();
    // Only whole lines: a longer file is cut at its last line end read.
    std::string_view text = head;
    if (!whole)
        text = text.substr(0, text.rfind('\n') == std::string_view::npos ? 0 : text.rfind('\n') + 1);
    if (text.empty())
        return std::nullopt;
    for (const KindOfFile& kind : FileKinds()) {
        if (kind.recognizes != nullptr && kind.recognizes(text)) {
            return path + " looks like " + kind.description + "; name it " +
                   WithExtension(path, ExtensionText(kind.tags.front())) + " to read it so";
        }
    }
    return std::nullopt;
}

}  // namespace zelto
