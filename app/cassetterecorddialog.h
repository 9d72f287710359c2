#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace zelto {

// What the user chose for a cassette record about to be written.
struct CassetteRecordChoice {
    QString idText;
    int speed = 1;
};

// Asks for the ID and the speed of a recording to be written. It offers
// what was last accepted, in this run or an earlier one; the dialog itself
// is built only when it is needed.
class CassetteRecordDialog {
public:
    explicit CassetteRecordDialog(QWidget* parent);

    // Shows the dialog; what was chosen, or nothing when it was cancelled.
    std::optional<CassetteRecordChoice> Ask();

private:
    QWidget* parent_;
    CassetteRecordChoice last_{QStringLiteral("$01"), 1};
};

}  // namespace zelto
