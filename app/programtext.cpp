/*
 * Writes a text to standard output or standard error, chosen by its kind, and reports whether that
 * worked. On Windows it first settles where the text can go: the stream as given, then the
 * parent's console, then a message box. Once a stream is chosen its result is final, and a failed
 * write does not lead on to the box.
 */
#include "programtext.h"

#include <cstdio>
#include <iostream>

#ifdef _WIN32
#include <windows.h>
#endif

namespace zelto {

namespace {

bool WriteToStream(const std::string& text, ProgramTextKind kind)
{
    std::ostream& stream = kind == ProgramTextKind::Information ? std::cout : std::cerr;
    stream << text;
    // Flushing here brings a failed write to light while it can still be returned.
    return static_cast<bool>(stream.flush());
}

}  // namespace

#ifdef _WIN32

namespace {

bool StreamGoesSomewhere(ProgramTextKind kind)
{
    const HANDLE handle = GetStdHandle(kind == ProgramTextKind::Information ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// The console of the program that started this one, with the standard
// streams led to it.
bool AttachParentConsole()
{
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return false;
    std::FILE* ignored = nullptr;
    if (freopen_s(&ignored, "CONOUT$", "w", stdout) != 0 || freopen_s(&ignored, "CONOUT$", "w", stderr) != 0)
        return false;
    // A stream that failed earlier keeps its error state and would write nothing, even with a
    // console behind it now.
    std::cout.clear();
    std::cerr.clear();
    return true;
}

bool ShowInMessageBox(const std::string& text, ProgramTextKind kind)
{
    // This first call only measures. The length is passed explicitly, so no terminating zero is
    // counted; the wstring supplies its own.
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    const UINT icon = kind == ProgramTextKind::Information ? MB_ICONINFORMATION : MB_ICONERROR;
    return MessageBoxW(nullptr, wide.c_str(), L"Zelto", MB_OK | icon) != 0;
}

}  // namespace

bool ShowProgramText(const std::string& text, ProgramTextKind kind)
{
    // The console is attached only when the stream leads nowhere, because attaching reopens both
    // streams and would undo a redirection.
    if (StreamGoesSomewhere(kind) || AttachParentConsole())
        return WriteToStream(text, kind);
    return ShowInMessageBox(text, kind);
}

#else

bool ShowProgramText(const std::string& text, ProgramTextKind kind)
{
    return WriteToStream(text, kind);
}

#endif

}  // namespace zelto
