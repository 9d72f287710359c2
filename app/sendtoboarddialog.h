#pragma once

#include "boarddialog.h"

#include <cstdint>
#include <optional>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;

namespace zelto {

// Board > Send to board: the line, where to start the program once it is
// loaded (optional), whether to read the memory back and compare it (on
// unless turned off), and a delay added to every gap between characters.
class SendToBoardDialog : public BoardDialog {
    Q_OBJECT

public:
    struct Choices {
        QString port;
        std::int32_t speed = 0;
        std::optional<std::uint16_t> go;
        bool verify = true;
        double charDelayMs = 0.0;
        bool monitorOnly = false;
    };

    explicit SendToBoardDialog(QWidget* parent);

    // Asks how to send file; start is where a binary image goes, nothing
    // for a tape, which carries its own addresses.
    std::optional<Choices> Ask(const QString& file, std::optional<std::uint16_t> start);

private:
    bool FieldsAccepted() override;

    QLabel* lfile_;
    QLineEdit* ego_;
    QCheckBox* cverify_;
    QDoubleSpinBox* echardelay_;
    std::optional<std::uint16_t> go_;
};

}  // namespace zelto
