#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;

namespace zelto {

// Shows how far a transfer with the board has come, records done out of
// the total, and lets the user cancel it. Cancel (also Escape or closing
// the dialog) only asks: the dialog stays until the transfer has ended,
// which for a load is after the board is back at its prompt.
class BoardProgressDialog : public QDialog {
    Q_OBJECT

public:
    BoardProgressDialog(QWidget* parent, const QString& title);

    // The step the transfer is at: its last log line.
    void ShowStep(const QString& line);
    void ShowProgress(int done, int total);

signals:
    void CancelRequested();

private:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

    QLabel* lstep_;
    QLabel* lrecords_;
    QProgressBar* progress_;
    QPushButton* bcancel_;
};

}  // namespace zelto
