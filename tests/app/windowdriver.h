#pragma once

#include "modalscript.h"
#include "uzelto.h"

#include <QAction>
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zelto::test {

// The log's lines as the user typed or the program appended them.
QStringList LogLines(const Tfzelto& window);

// A menu command or control of the window, found by its name.
QAction* Command(const Tfzelto& window, const char* name);
template <typename Widget>
Widget* Control(const Tfzelto& window, const char* name)
{
    return window.findChild<Widget*>(QString::fromLatin1(name));
}

// Runs a menu command as a click would, the dialogs it opens handled by
// script; true when the script ran to its end and nothing else appeared.
bool RunCommand(const Tfzelto& window, const char* name, ModalScript& script);

// File > Open, then File > Save, each typing a full path; an output that
// exists is replaced when the dialog asks.
bool ChooseFiles(const Tfzelto& window, const QString& input, const QString& output);

QByteArray ReadBytes(const QString& path);
void WriteBytes(const QString& path, const QByteArray& bytes);

}  // namespace zelto::test
