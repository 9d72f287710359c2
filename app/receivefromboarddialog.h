#pragma once

#include "boarddialog.h"
#include "filechooser.h"

#include <cstdint>
#include <optional>

class QLineEdit;

namespace zelto {

// Board > Receive from board: the line, the memory to read (both ends
// included) and the file to write it to, a tape for a .pap name and a
// binary image for any other.
class ReceiveFromBoardDialog : public BoardDialog {
    Q_OBJECT

public:
    struct Choices {
        QString port;
        std::int32_t speed = 0;
        std::uint16_t from = 0;
        std::uint16_t to = 0;
        QString output;
        bool monitorOnly = false;
    };

    explicit ReceiveFromBoardDialog(QWidget* parent);

    // The output field keeps what the user gave it; otherwise it proposes a
    // name in folder that no file has yet.
    std::optional<Choices> Ask(const QString& folder);

private:
    bool FieldsAccepted() override;
    void ChooseOutput();

    QLineEdit* efrom_;
    QLineEdit* eto_;
    QLineEdit* eoutput_;
    FileChooser outputChooser_;
    Choices choices_;
    // The name last proposed, while the field still shows it.
    QString proposed_;
};

}  // namespace zelto
