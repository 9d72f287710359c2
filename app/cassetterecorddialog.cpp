/*
 * Asks for a cassette record's ID and speed in a dialog built afresh for each call. The state that
 * outlasts a call is last_, loaded from the settings at construction, shown at each opening and
 * replaced and saved only on OK.
 */
#include "cassetterecorddialog.h"

#include "boardsettings.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zelto {

CassetteRecordDialog::CassetteRecordDialog(QWidget* parent) : parent_(parent)
{
    // Passes last_ as its own fallback, so its initial $01 and speed 1 remain where nothing was
    // saved.
    last_ = LoadCassetteChoice(last_);
}

std::optional<CassetteRecordChoice> CassetteRecordDialog::Ask()
{
    QDialog dialog(parent_);
    dialog.setObjectName(QStringLiteral("CassetteRecordDialog"));
    dialog.setWindowTitle(QStringLiteral("Cassette record"));
    auto* id = new QLineEdit(last_.idText);
    id->setObjectName(QStringLiteral("cassetteId"));
    id->setToolTip(QStringLiteral("01 to FE: the board loads the record when its cell 17F9 holds this ID, or 00"));
    auto* speed = new QComboBox;
    speed->setObjectName(QStringLiteral("cassetteSpeed"));
    // The order matters: an entry's index plus one is the speed, so speed 3 is index 2.
    speed->addItems({QStringLiteral("1: the board's own speed"), QStringLiteral("2: twice as fast"),
                     QStringLiteral("3: three times as fast")});
    speed->setCurrentIndex(last_.speed - 1);
    auto* note = new QLabel(QStringLiteral("ID in the notation of the start address: $7F, 0x7F or 127.\n"
                                           "The board's own loader reads all three speeds."));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Record &ID:"), id);
    fields->addRow(QStringLiteral("&Speed:"), speed);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(fields);
    layout->addWidget(note);
    layout->addWidget(buttons);
    // Cancelling leaves last_ and the settings as they were.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The fields are read while the local dialog that owns them still exists. The ID is trimmed
    // but not parsed, so the caller receives text, which may be empty.
    last_ = {id->text().trimmed(), speed->currentIndex() + 1};
    SaveCassetteChoice(last_);
    return last_;
}

}  // namespace zelto
