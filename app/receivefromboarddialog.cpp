/*
 * Asks for a range of board memory and an output file, and returns them once the dialog is
 * accepted. Ask puts a proposed name into the output field and runs the dialog through AskUser.
 * FieldsAccepted checks the fields and leaves the parsed range and the file name in choices_,
 * where Ask adds the line settings. So choices_ is complete only after both have run.
 */
#include "receivefromboarddialog.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace zelto {

namespace {

// received.pap in folder, or received-2.pap and so on when that exists:
// never a file the user has, such as the last output converted.
QString UnusedOutputName(const QString& folder)
{
    const QDir place(folder);
    QString name = QStringLiteral("received.pap");
    // Counting starts at 2, as the plain name counts as the first: with received.pap and
    // received-2.pap present the result is received-3.pap.
    for (int number = 2; place.exists(name); ++number)
        name = QStringLiteral("received-%1.pap").arg(number);
    return QDir::toNativeSeparators(place.absoluteFilePath(name));
}

}  // namespace

ReceiveFromBoardDialog::ReceiveFromBoardDialog(QWidget* parent)
    : BoardDialog(parent, QStringLiteral("ReceiveFromBoard"), QStringLiteral("Receive from board"),
                  QStringLiteral("Receive")),
      efrom_(new QLineEdit),
      eto_(new QLineEdit),
      eoutput_(new QLineEdit),
      outputChooser_(this, QStringLiteral("ReceiveFile"), QFileDialog::AcceptSave,
                     QStringLiteral("Save file as"),
                     {NameFilter(QStringLiteral("Papertape file (.PAP)"), QStringLiteral("*.pap")),
                      NameFilter(QStringLiteral("Binary file (.BIN)"), QStringLiteral("*.bin")),
                      AllFilesFilter()},
                     QStringLiteral("pap"))
{
    efrom_->setObjectName(QStringLiteral("efrom"));
    eto_->setObjectName(QStringLiteral("eto"));
    // Addresses as the board's monitor shows them.
    efrom_->setPlaceholderText(QStringLiteral("hex, e.g. 0200"));
    eto_->setPlaceholderText(QStringLiteral("hex, e.g. 03FF"));
    eoutput_->setObjectName(QStringLiteral("eoutput"));
    eoutput_->setMinimumWidth(240);
    auto* browse = new QPushButton(QStringLiteral("Browse..."));
    browse->setObjectName(QStringLiteral("bbrowse"));
    // Otherwise Enter in one of the fields could press Browse instead of the dialog's own button.
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &ReceiveFromBoardDialog::ChooseOutput);

    auto* output = new QWidget;
    auto* outputRow = new QHBoxLayout(output);
    outputRow->setContentsMargins(0, 0, 0, 0);
    outputRow->addWidget(eoutput_);
    outputRow->addWidget(browse);

    AddRow(QStringLiteral("From"), efrom_);
    AddRow(QStringLiteral("To"), eto_);
    AddRow(QStringLiteral("Output file"), output);
    AddMonitorOnlyRow();
}

std::optional<ReceiveFromBoardDialog::Choices> ReceiveFromBoardDialog::Ask(const QString& folder)
{
    // A proposal that a receive has since written is replaced by a new one.
    const QString shown = eoutput_->text();
    // A name that the user typed or chose differs from proposed_ and stays, even when that file
    // exists.
    if (shown.isEmpty() || (shown == proposed_ && QFileInfo::exists(shown))) {
        proposed_ = UnusedOutputName(folder);
        eoutput_->setText(proposed_);
    }
    if (!AskUser())
        return std::nullopt;
    // The range and the output are in choices_ by now, put there by FieldsAccepted.
    choices_.port = Port();
    choices_.speed = Speed();
    choices_.monitorOnly = MonitorOnly();
    return choices_;
}

bool ReceiveFromBoardDialog::FieldsAccepted()
{
    // An empty field would read as $0000 and replace the output with a
    // single byte.
    if (efrom_->text().trimmed().isEmpty()) {
        Refuse(*efrom_, QStringLiteral("Please type the address to receive from"));
        return false;
    }
    if (eto_->text().trimmed().isEmpty()) {
        Refuse(*eto_, QStringLiteral("Please type the last address to receive"));
        return false;
    }
    const auto from = ReadAddress(*efrom_);
    if (!from)
        return false;
    const auto to = ReadAddress(*eto_);
    if (!to)
        return false;
    // Equal ends pass: since both are included, 0200 to 0200 asks for one byte.
    if (*from > *to) {
        Refuse(*eto_, QStringLiteral("From must not lie above To"));
        return false;
    }
    if (eoutput_->text().trimmed().isEmpty()) {
        Refuse(*eoutput_, QStringLiteral("Please select an output file"));
        return false;
    }
    // Stored after the last check, so that a refused entry leaves choices_ as the last accepted
    // one set it.
    choices_.from = *from;
    choices_.to = *to;
    choices_.output = eoutput_->text().trimmed();
    return true;
}

void ReceiveFromBoardDialog::ChooseOutput()
{
    // A cancelled chooser returns nothing and the field keeps its text.
    if (const auto path = outputChooser_.Choose(eoutput_->text()))
        eoutput_->setText(*path);
}

}  // namespace zelto
