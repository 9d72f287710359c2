/*
 * Gathers the arguments after the program name. On Windows they come from the system's wide
 * command line, each word converted to UTF-8, and the parameters go unused there.
 */
#include "commandlinewords.h"

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>
#endif

namespace zelto {

#ifdef _WIN32

namespace {

std::string ToUtf8(const wchar_t* text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // Given -1 as length, the call counts the closing null too: "ab" gives size 3 and a string of
    // 2.
    std::string utf8(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
    if (size > 1)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

}  // namespace

std::vector<std::string> CommandLineWords(int, char**)
{
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> result;
    for (int i = 1; i < count; ++i)
        result.push_back(ToUtf8(words[i]));
    LocalFree(words);
    return result;
}

#else

// Elsewhere the arguments arrive as the bytes of the names.
std::vector<std::string> CommandLineWords(int argc, char** argv)
{
    return std::vector<std::string>(argv + 1, argv + argc);
}

#endif

}  // namespace zelto
