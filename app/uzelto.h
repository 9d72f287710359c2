#pragma once

#include "cassetterecorddialog.h"
#include "convert/reporter.h"
#include "convert/selectionstate.h"
#include "filechooser.h"
#include "windowartwork.h"

#include <QMainWindow>

#include <memory>

namespace Ui {
class Tfzelto;
}

namespace zelto {

class BoardCommands;

// The program's one window: the start address field, Convert, the log and
// the File, Board and Help menus. It owns the selection of files and the start
// address, and is the engine's log and message box.
class Tfzelto : public QMainWindow, public Reporter {
    Q_OBJECT

public:
    explicit Tfzelto(QWidget* parent = nullptr);
    ~Tfzelto() override;

    const SelectionState& Selection() const { return selection_; }

    // Chooses path as the input, as File > Open would: logged the same way,
    // and the open dialog starts in its folder.
    void ChooseInput(const QString& path);

    void AppendLog(const std::string& line) override;
    void ShowMessage(const std::string& text) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Shows the board pictures scaled into their boxes and gives the
    // program its icon.
    void ShowArtwork(WindowArtwork::Images images);
    // Stores the address field's text, or resets the field and returns
    // false when the text is rejected.
    bool ApplyAddressField();
    // Stores what the field shows, as leaving it does, unless that is stored
    // already: a popup can keep the field from being left before a command.
    // False when the text is rejected.
    bool StoreAddressShown();
    void ConnectCommands();
    // Runs the handler of a command; a failure it throws is shown in the
    // error dialog there, so that it never unwinds through Qt.
    void RunCommand(void (Tfzelto::*handler)());
    // Moves the window as far as needed to lie wholly on its screen.
    void FitOnScreen();

    // Makes path the input, unless it is no file the window may read.
    void TakeInput(const QString& path);

    void FormCreate();
    void Open1Click();
    void Save1Click();
    void bconvertClick();
    void estartaddrExit();
    void SendToBoard1Click();
    void ReceiveFromBoard1Click();
    void Terminal1Click();
    void Savelog1Click();
    void Exit1Click();
    void HelpTopics1Click();
    void About1Click();

    std::unique_ptr<Ui::Tfzelto> ui;
    SelectionState selection_;
    FileChooser OpenFile;
    FileChooser SaveFile;
    FileChooser SaveLogfile;
    CassetteRecordDialog recordDialog_;
    BoardCommands* board_;
    // The input for which File > Save last chose the output.
    std::string outputChosenFor_;
    // The field's text when its address was last stored or put back.
    QString storedAddressText_;
    bool shownBefore_ = false;
};

}  // namespace zelto
