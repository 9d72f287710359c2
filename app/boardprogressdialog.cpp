#include "boardprogressdialog.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zelto {

namespace {

// Wide enough for a step of one range with its time: "Reading
// $2000-$2FFF through the fast loader, about 6 s at 9600 baud".
constexpr int StepWidth = 440;

}  // namespace

BoardProgressDialog::BoardProgressDialog(QWidget* parent, const QString& title)
    : QDialog(parent),
      lstep_(new QLabel),
      lrecords_(new QLabel(QStringLiteral("Waiting for the board"))),
      progress_(new QProgressBar),
      bcancel_(new QPushButton(QStringLiteral("Cancel")))
{
    setObjectName(QStringLiteral("BoardProgress"));
    setWindowTitle(title);
    setAttribute(Qt::WA_WindowPropagation);
    // Only the window waits; the rest of the desktop stays free.
    setWindowModality(Qt::WindowModal);
    lstep_->setObjectName(QStringLiteral("lstep"));
    lstep_->setFixedWidth(StepWidth);
    lrecords_->setObjectName(QStringLiteral("lrecords"));
    progress_->setObjectName(QStringLiteral("progress"));
    // An empty range makes a busy bar, shown until the first record count arrives.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    bcancel_->setObjectName(QStringLiteral("bcancel"));
    connect(bcancel_, &QPushButton::clicked, this, &BoardProgressDialog::reject);

    auto* buttons = new QDialogButtonBox;
    buttons->addButton(bcancel_, QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lstep_);
    layout->addWidget(lrecords_);
    layout->addWidget(progress_);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void BoardProgressDialog::ShowStep(const QString& line)
{
    // A long path shortened in the middle: the dialog keeps its size.
    lstep_->setText(lstep_->fontMetrics().elidedText(line, Qt::ElideMiddle, StepWidth));
    lstep_->setToolTip(line);
}

void BoardProgressDialog::ShowProgress(int done, int total)
{
    // Counts still arriving after a cancel must not overwrite "Cancelling".
    if (!bcancel_->isEnabled())
        return;
    // Never more done than there are, whatever the dialogue counted.
    total = std::max(total, 0);
    // total is raised to 0 first because clamp needs its bounds in order; 12 done of 10 then shows
    // as 10 of 10.
    done = std::clamp(done, 0, total);
    lrecords_->setText(QStringLiteral("%1 of %2 records").arg(done).arg(total));
    progress_->setRange(0, total);
    progress_->setValue(done);
}

void BoardProgressDialog::reject()
{
    if (!bcancel_->isEnabled())
        return;
    // QDialog::reject is not called, as it would close the dialog before the transfer has ended.
    bcancel_->setEnabled(false);
    lrecords_->setText(QStringLiteral("Cancelling"));
    emit CancelRequested();
}

void BoardProgressDialog::closeEvent(QCloseEvent* event)
{
    event->ignore();
    reject();
}

}  // namespace zelto
