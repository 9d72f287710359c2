/*
 * Asks how a program is to be sent to the board. The read-back and delay settings are loaded when
 * the dialog is built and saved each time it is accepted; the go address is not saved with them.
 * FieldsAccepted leaves the parsed go address in go_, from which Ask takes it.
 */
#include "sendtoboarddialog.h"

#include "boardsettings.h"
#include "formats/hextext.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

namespace zelto {

SendToBoardDialog::SendToBoardDialog(QWidget* parent)
    : BoardDialog(parent, QStringLiteral("SendToBoard"), QStringLiteral("Send to board"), QStringLiteral("Send")),
      lfile_(new QLabel),
      ego_(new QLineEdit),
      cverify_(new QCheckBox(QStringLiteral("Read the memory back and compare it"))),
      echardelay_(new QDoubleSpinBox)
{
    lfile_->setObjectName(QStringLiteral("lfile"));
    ego_->setObjectName(QStringLiteral("ego"));
    ego_->setPlaceholderText(QStringLiteral("none, or hex, e.g. 0200"));
    AddRow(QStringLiteral("File"), lfile_);
    AddRow(QStringLiteral("Go address"), ego_);
    const SavedSendChoices saved = LoadSendChoices();
    cverify_->setObjectName(QStringLiteral("cverify"));
    cverify_->setChecked(saved.verify);
    AddRow(QStringLiteral("Read-back"), cverify_);
    AddMonitorOnlyRow();
    // As zeltolink's --char-delay: for a clone that needs more than the
    // board's own timing.
    echardelay_->setObjectName(QStringLiteral("echardelay"));
    // The limits must be set before the value, which is clamped to them: under the spin box's
    // default maximum of 99.99 a saved delay of 250 ms would be cut.
    echardelay_->setRange(0.0, 1000.0);
    echardelay_->setDecimals(1);
    echardelay_->setSingleStep(0.5);
    echardelay_->setSuffix(QStringLiteral(" ms"));
    echardelay_->setValue(saved.charDelayMs);
    AddRow(QStringLiteral("Extra character delay"), echardelay_);
}

std::optional<SendToBoardDialog::Choices> SendToBoardDialog::Ask(const QString& file,
                                                                 std::optional<std::uint16_t> start)
{
    QString shown = QFileInfo(file).fileName();
    if (start)
        shown += QStringLiteral(" at $") + QString::fromStdString(Hex4Text(*start));
    // The label has the bare file name, and the load address if there is one; the tool tip gives
    // the full path.
    lfile_->setText(shown);
    lfile_->setToolTip(file);
    if (!AskUser())
        return std::nullopt;
    // Reached on acceptance alone, so cancelling leaves the saved settings as they were.
    SaveSendChoices({cverify_->isChecked(), echardelay_->value()});
    return Choices{Port(), Speed(), go_, cverify_->isChecked(), echardelay_->value(), MonitorOnly()};
}

bool SendToBoardDialog::FieldsAccepted()
{
    // Cleared first, or an address from an earlier Ask would survive in a field that is now empty.
    go_.reset();
    if (ego_->text().trimmed().isEmpty())
        return true;
    // Text that is no address yields nothing and keeps the dialog from being accepted, unlike an
    // empty field, which means no start.
    go_ = ReadAddress(*ego_);
    return go_.has_value();
}

}  // namespace zelto
