#pragma once

#include <QString>

class QWidget;

namespace zelto {

// The program's message box: caption "Zelto", the text, one OK button, no
// icon. Modal; returns when the user has closed it.
void ShowMessageBox(QWidget* parent, const QString& text);

}  // namespace zelto
