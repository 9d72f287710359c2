#include "sendtoboarddialog.h"

#include "papertapeformat.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

namespace zelto {

SendToBoardDialog::SendToBoardDialog(QWidget* parent)
    : BoardDialog(parent, QStringLiteral("SendToBoard"), QStringLiteral("Send to board")),
      lfile_(new QLabel),
      ego_(new QLineEdit)
{
    lfile_->setObjectName(QStringLiteral("lfile"));
    ego_->setObjectName(QStringLiteral("ego"));
    ego_->setPlaceholderText(QStringLiteral("none, or hex, e.g. 0200"));
    AddRow(QStringLiteral("File"), lfile_);
    AddRow(QStringLiteral("Go address"), ego_);
}

std::optional<SendToBoardDialog::Choices> SendToBoardDialog::Ask(const QString& file,
                                                                 std::optional<std::uint16_t> start)
{
    QString shown = QFileInfo(file).fileName();
    if (start)
        shown += QStringLiteral(" at $") + QString::fromStdString(Hex4Text(*start));
    lfile_->setText(shown);
    lfile_->setToolTip(file);
    if (!AskUser())
        return std::nullopt;
    return Choices{Port(), Speed(), go_};
}

bool SendToBoardDialog::FieldsAccepted()
{
    go_.reset();
    if (ego_->text().trimmed().isEmpty())
        return true;
    go_ = ReadAddress(*ego_);
    return go_.has_value();
}

}  // namespace zelto
