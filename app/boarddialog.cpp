/*
 * Builds and runs the part common to the board dialogs: a port field that takes listed or typed
 * names, a speed list and the OK and Cancel buttons. A derived dialog adds its rows in the same
 * form and then calls AskUser, which refreshes the ports and blocks until the dialog closes. OK
 * arrives at accept, which checks the port first and then asks the derived class through
 * FieldsAccepted. The port field's text, not the list's selection, is what counts as the chosen
 * port.
 */
#include "boarddialog.h"

#include "boardaddress.h"
#include "boardsettings.h"
#include "dialogs.h"
#include "serialports.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace zelto {

namespace {

// The speeds at which the board's monitor measures its bit time right.
constexpr std::int32_t Speeds[] = {110, 150, 300, 600, 1200, 2400, 4800, 9600};
// Must be one of Speeds: setCurrentText on a box that cannot be edited selects an existing entry
// or does nothing.
constexpr std::int32_t DefaultSpeed = 9600;

}  // namespace

BoardDialog::BoardDialog(QWidget* parent, const QString& objectName, const QString& title,
                         const QString& acceptText)
    : QDialog(parent),
      form_(new QFormLayout),
      cport_(new QComboBox),
      portDescription_(new QLabel),
      cspeed_(new QComboBox)
{
    setObjectName(objectName);
    setWindowTitle(title);
    // The window's font, as in the window itself.
    setAttribute(Qt::WA_WindowPropagation);

    cport_->setObjectName(QStringLiteral("cport"));
    cport_->setEditable(true);
    // Return in the field must not add typed text to the list, which holds only the ports found by
    // ListPorts.
    cport_->setInsertPolicy(QComboBox::NoInsert);
    cport_->setMinimumContentsLength(24);
    portDescription_->setObjectName(QStringLiteral("portDescription"));
    portDescription_->setEnabled(false);
    connect(cport_, &QComboBox::currentTextChanged, this, &BoardDialog::DescribePort);
    cspeed_->setObjectName(QStringLiteral("cspeed"));
    // The number is stored as the item's data too, which Speed reads back and SetLine searches.
    for (const std::int32_t speed : Speeds)
        cspeed_->addItem(QString::number(speed), speed);
    cspeed_->setCurrentText(QString::number(DefaultSpeed));

    form_->addRow(QStringLiteral("Port"), cport_);
    form_->addRow(QString(), portDescription_);
    form_->addRow(QStringLiteral("Speed"), cspeed_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    if (!acceptText.isEmpty())
        buttons->button(QDialogButtonBox::Ok)->setText(acceptText);
    connect(buttons, &QDialogButtonBox::accepted, this, &BoardDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &BoardDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form_);
    layout->addWidget(buttons);
    // The dialog follows its layout's size, so it shrinks and grows as DescribePort hides and
    // shows its row.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString BoardDialog::Port() const
{
    return cport_->currentText().trimmed();
}

std::int32_t BoardDialog::Speed() const
{
    return cspeed_->currentData().toInt();
}

void BoardDialog::SetLine(const QString& port, std::int32_t speed)
{
    ShowPort(port);
    // A speed the board does not take, from settings edited by hand, leaves
    // the one shown.
    if (const int found = cspeed_->findData(speed); found >= 0)
        cspeed_->setCurrentIndex(found);
}

void BoardDialog::AddRow(const QString& label, QWidget* field)
{
    form_->addRow(label, field);
}

void BoardDialog::AddMonitorOnlyRow()
{
    cmonitor_ = new QCheckBox(QStringLiteral("Through the monitor alone, without the fast loader"));
    cmonitor_->setObjectName(QStringLiteral("cmonitor"));
    cmonitor_->setToolTip(QStringLiteral("The fast loader goes into the stack page for the while and checks each "
                                         "block with a CRC; the monitor's own loader and dump are slower"));
    AddRow(QStringLiteral("Loader"), cmonitor_);
}

bool BoardDialog::MonitorOnly() const
{
    // Without AddMonitorOnlyRow there is no check box, and the answer is false.
    return cmonitor_ && cmonitor_->isChecked();
}

bool BoardDialog::AskUser()
{
    ListPorts();
    // Read again at each opening, because another dialog may have saved a new choice since. It is
    // saved only on OK, so cancelling leaves the stored choice alone.
    if (cmonitor_)
        cmonitor_->setChecked(LoadMonitorOnly());
    cport_->setFocus();
    const bool accepted = exec() == QDialog::Accepted;
    if (accepted && cmonitor_)
        SaveMonitorOnly(cmonitor_->isChecked());
    return accepted;
}

std::optional<std::uint16_t> BoardDialog::ReadAddress(QLineEdit& field)
{
    const std::optional<std::uint16_t> address = link::ParseBoardAddress(field.text().toStdString());
    if (!address) {
        Refuse(field, QString::fromStdString(link::BoardAddressRequest()));
        // Refuse has already focused the field, so the next key typed replaces the rejected text.
        field.selectAll();
    }
    return address;
}

void BoardDialog::Refuse(QWidget& field, const QString& message)
{
    // The message box is modal and returns once closed; the focus is set after that, so that it
    // ends up on the field.
    ShowMessageBox(this, message);
    field.setFocus();
}

void BoardDialog::accept()
{
    if (Port().isEmpty()) {
        Refuse(*cport_, QStringLiteral("Please choose the serial port of the board"));
        return;
    }
    // The dialog closes only through QDialog::accept; returning without it leaves exec in AskUser
    // running.
    if (FieldsAccepted())
        QDialog::accept();
}

void BoardDialog::ListPorts()
{
    // What the user chose or typed stays, whether or not it is present now.
    const QString chosen = Port();
    std::vector<link::SerialPortEntry> ports = link::AvailableSerialPorts();
    // Ports the system describes first, USB adapters among them: a board is
    // rarely on a port built into the computer.
    std::stable_sort(ports.begin(), ports.end(), [](const auto& a, const auto& b) {
        // The sort is stable, so each group keeps the system's order: A without a description, B
        // with one and C without become B, A, C.
        return !a.description.empty() && b.description.empty();
    });
    cport_->clear();
    for (const link::SerialPortEntry& port : ports)
        cport_->addItem(QString::fromStdString(port.name), QString::fromStdString(port.description));
    // With nothing chosen before, the first port added has become the current one and is left so.
    if (!chosen.isEmpty() || ports.empty())
        ShowPort(chosen);
    // With no port found and none chosen the text never changes and no signal comes, so this call
    // is what hides the empty description row.
    DescribePort();
}

void BoardDialog::ShowPort(const QString& port)
{
    // The list's entry follows the field: left on another entry, Return
    // would put that one into the field and keep the dialog open.
    cport_->setCurrentIndex(cport_->findText(port));
    // Comes after the index change, which rewrites the field itself: for a port not in the list
    // findText gives -1, and that index empties the field.
    cport_->setEditText(port);
}

void BoardDialog::DescribePort()
{
    // Looked up by text, because typing does not move the current index. A port not in the list
    // gives -1, hence no description and a hidden row.
    const int found = cport_->findText(cport_->currentText());
    portDescription_->setText(found < 0 ? QString() : cport_->itemData(found).toString());
    form_->setRowVisible(portDescription_, !portDescription_->text().isEmpty());
}

}  // namespace zelto
