#pragma once

#include <QString>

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

// Ends the program at once with exit code 0: no further events, no
// prompts, no clean-up that could fail on the way out.
[[noreturn]] void EndProgramAtOnce();

}  // namespace zelto
