#pragma once

#include <QString>

#include <functional>

class QWidget;

// The program's own dialogs, and the end that one of them can bring.
namespace zelto {

// The application's title: the caption of every message box and error dialog.
inline constexpr const char* ApplicationTitle = "Zelto";

// The program's message box: caption "Zelto", the text, one OK button, no
// icon. Modal; returns when the user has closed it.
void ShowMessageBox(QWidget* parent, const QString& text);

// The error dialog for a failure that no routine of ours expected: caption
// "Zelto", an error icon, buttons OK (the default; also Escape and
// closing) and Abort. Returns when the user chose OK; Abort ends the
// program.
void ShowUnexpectedFailure(const QString& message);

// Runs a handler that Qt's own code called (a signal, an event), showing
// any failure it throws in the error dialog: Qt is not built to be unwound
// through.
void RunHandler(const std::function<void()>& handler);

// Ends the program at once with exit code 0: no further events, no
// prompts, no clean-up that could fail on the way out.
[[noreturn]] void EndProgramAtOnce();

}  // namespace zelto
