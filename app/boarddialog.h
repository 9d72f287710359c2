#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <optional>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;

namespace zelto {

// What the Board menu's dialogs share: the serial port (one of those found,
// or a path typed), the speed, OK and Cancel. Each dialog lives as long as
// the window, so it opens again with the values it was last given.
class BoardDialog : public QDialog {
    Q_OBJECT

public:
    QString Port() const;
    std::int32_t Speed() const;
    // Through the monitor's loader and dump alone, without the fast loader.
    bool MonitorOnly() const;
    // The line chosen in another dialog, for this one to start from.
    void SetLine(const QString& port, std::int32_t speed);

protected:
    // acceptText, when given, names what the dialog's OK button starts.
    BoardDialog(QWidget* parent, const QString& objectName, const QString& title,
                const QString& acceptText = QString());

    void AddRow(const QString& label, QWidget* field);
    // The row that turns the fast loader off, as the last one asked.
    void AddMonitorOnlyRow();
    // Lists the ports present now and shows the dialog until the user
    // cancels it or presses OK with every field accepted.
    bool AskUser();
    // The field's address, hexadecimal as the board's monitor shows it; when
    // it is rejected, nothing, after its message and with the field focused.
    std::optional<std::uint16_t> ReadAddress(QLineEdit& field);
    // Shows a message about field and gives it the keyboard.
    void Refuse(QWidget& field, const QString& message);
    // Called on OK: false keeps the dialog open.
    virtual bool FieldsAccepted() = 0;

private:
    void accept() override;
    void ListPorts();
    // Shows port in the field, listed or not, as if typed.
    void ShowPort(const QString& port);
    void DescribePort();

    QFormLayout* form_;
    QComboBox* cport_;
    QLabel* portDescription_;
    QComboBox* cspeed_;
    QCheckBox* cmonitor_ = nullptr;
};

}  // namespace zelto
