#pragma once

#include "modalscript.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zelto::test {

// What a test saw of one of the Board menu's dialogs when it opened: its
// title, the ports it listed and the text of each field by object name.
struct BoardDialogSeen {
    QString title;
    QStringList ports;
    QMap<QString, QString> fields;
};

// Steps for the Board menu's dialogs: after noting what the dialog called
// objectName shows, put text into the named fields (line edits, combo
// boxes, "on" or "off" for check boxes, a number for spin boxes) and press
// OK, or press Cancel. OK is pressed as a click arrives,
// after the step, so that a message it raises meets the next step.
ModalScript::Step AnswerBoardDialog(const QString& objectName, const QMap<QString, QString>& fields,
                                    BoardDialogSeen* seen = nullptr);
ModalScript::Step CancelBoardDialog(const QString& objectName, BoardDialogSeen* seen = nullptr);

// What a test saw of the progress dialog while it was open.
struct ProgressSeen {
    QString title;
    int done = -1;
    int total = -1;
    QStringList labels;
    // The step shown above the bar each time the progress moved.
    QStringList steps;
};

// Watches the progress dialog and leaves it open. With cancelAt, presses
// Cancel once that many records are done; whileOpen runs once each time the
// progress moves.
ModalScript::Step WatchProgress(ProgressSeen* seen, std::optional<int> cancelAt = std::nullopt,
                                std::function<void()> whileOpen = {});
// Presses the progress dialog's Cancel that long after it opened, and
// leaves it open; afterwards *enabled tells whether Cancel could still be
// pressed then.
ModalScript::Step CancelProgressAfter(int milliseconds, bool* enabled);

}  // namespace zelto::test
