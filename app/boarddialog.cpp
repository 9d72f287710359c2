#include "boarddialog.h"

#include "converttexttoint.h"
#include "dialogs.h"
#include "reporter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSerialPortInfo>
#include <QVBoxLayout>

#include <algorithm>

namespace zelto {

namespace {

// The speeds at which the board's monitor measures its bit time right.
constexpr std::int32_t Speeds[] = {110, 150, 300, 600, 1200, 2400, 4800, 9600};
constexpr std::int32_t DefaultSpeed = 9600;

// The engine's number parser shows its messages on the dialog.
class DialogMessages : public Reporter {
public:
    explicit DialogMessages(QWidget& dialog) : dialog_(dialog) {}
    void AppendLog(const std::string&) override {}
    void ShowMessage(const std::string& text) override
    {
        ShowMessageBox(&dialog_, QString::fromStdString(text));
    }

private:
    QWidget& dialog_;
};

// The name people know a port by: COM3 on Windows, the device path elsewhere.
QString ShownName(const QSerialPortInfo& port)
{
#ifdef Q_OS_WIN
    return port.portName();
#else
    return port.systemLocation();
#endif
}

QString Description(const QSerialPortInfo& port)
{
    QStringList parts;
    for (const QString& part : {port.description(), port.manufacturer()}) {
        if (!part.isEmpty() && !parts.contains(part))
            parts << part;
    }
    if (!port.serialNumber().isEmpty())
        parts << QStringLiteral("serial number ") + port.serialNumber();
    return parts.join(QStringLiteral(", "));
}

}  // namespace

BoardDialog::BoardDialog(QWidget* parent, const QString& objectName, const QString& title)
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
    cport_->setInsertPolicy(QComboBox::NoInsert);
    cport_->setMinimumContentsLength(24);
    portDescription_->setObjectName(QStringLiteral("portDescription"));
    portDescription_->setEnabled(false);
    connect(cport_, &QComboBox::currentTextChanged, this, &BoardDialog::DescribePort);
    cspeed_->setObjectName(QStringLiteral("cspeed"));
    for (const std::int32_t speed : Speeds)
        cspeed_->addItem(QString::number(speed), speed);
    cspeed_->setCurrentText(QString::number(DefaultSpeed));

    form_->addRow(QStringLiteral("Port"), cport_);
    form_->addRow(QString(), portDescription_);
    form_->addRow(QStringLiteral("Speed"), cspeed_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &BoardDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &BoardDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form_);
    layout->addWidget(buttons);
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
    cport_->setCurrentText(port);
    cspeed_->setCurrentIndex(cspeed_->findData(speed));
}

void BoardDialog::AddRow(const QString& label, QWidget* field)
{
    form_->addRow(label, field);
}

bool BoardDialog::AskUser()
{
    ListPorts();
    cport_->setFocus();
    return exec() == QDialog::Accepted;
}

std::optional<std::uint16_t> BoardDialog::ReadAddress(QLineEdit& field)
{
    std::int32_t address = 0;
    bool rejected = false;
    DialogMessages messages(*this);
    ConvertTextToInt(field.text().toStdString(), address, 0xFFFF, rejected, messages);
    if (rejected) {
        field.setFocus();
        field.selectAll();
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(address);
}

void BoardDialog::Refuse(QWidget& field, const QString& message)
{
    ShowMessageBox(this, message);
    field.setFocus();
}

void BoardDialog::accept()
{
    if (Port().isEmpty()) {
        Refuse(*cport_, QStringLiteral("Please choose the serial port of the board"));
        return;
    }
    if (FieldsAccepted())
        QDialog::accept();
}

void BoardDialog::ListPorts()
{
    // What the user chose or typed stays, whether or not it is present now.
    const QString chosen = Port();
    QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    // USB adapters first: a board is rarely on a port built into the computer.
    std::sort(ports.begin(), ports.end(), [](const auto& a, const auto& b) {
        if (a.hasVendorIdentifier() != b.hasVendorIdentifier())
            return a.hasVendorIdentifier();
        return ShownName(a) < ShownName(b);
    });
    cport_->clear();
    for (const QSerialPortInfo& port : ports)
        cport_->addItem(ShownName(port), Description(port));
    if (!chosen.isEmpty() || ports.isEmpty())
        cport_->setCurrentText(chosen);
    DescribePort();
}

void BoardDialog::DescribePort()
{
    const int found = cport_->findText(cport_->currentText());
    portDescription_->setText(found < 0 ? QString() : cport_->itemData(found).toString());
    form_->setRowVisible(portDescription_, !portDescription_->text().isEmpty());
}

}  // namespace zelto
