#include "uzelto.h"

#include "ui_uzelto.h"

#include "boardcommands.h"
#include "convert/selectioncommands.h"
#include "convert/startaddress.h"
#include "convert/version.h"
#include "dialogs.h"
#include "helptopics.h"
#include "inputrefusal.h"
#include "kindfilters.h"
#include "logtimestamp.h"
#include "proposedoutput.h"
#include "savelog.h"
#include "windownotes.h"
#include "windowplacement.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QIcon>
#include <QKeySequence>
#include <QLayout>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>

#include <utility>

static void InitWindowResources()
{
    // The pictures and the icon live in this library; a static library needs
    // its resources registered by hand.
    Q_INIT_RESOURCE(zelto);
}

namespace zelto {

namespace {

// Tahoma with characters 11 pixels high; a sans-serif face of the same
// size where Tahoma is not installed.
QFont WindowFont()
{
    // Families in turn: asking the font database whether Tahoma is there
    // would load every family it knows before the window shows.
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("sans-serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

// Focus moving to another control of the window, as opposed to the window
// losing activation or a menu or popup taking the keyboard for a while.
bool MovesToAnotherControl(Qt::FocusReason reason)
{
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
           reason != Qt::MenuBarFocusReason;
}

}  // namespace

Tfzelto::Tfzelto(QWidget* parent)
    : QMainWindow(parent),
      ui(std::make_unique<Ui::Tfzelto>()),
      OpenFile(this, QStringLiteral("OpenFile"), QFileDialog::AcceptOpen,
               QStringLiteral("Open existing file"),
               OpenFilters(),
               QStringLiteral("bin")),
      SaveFile(this, QStringLiteral("SaveFile"), QFileDialog::AcceptSave,
               QStringLiteral("Save file as"),
               SaveFilters(),
               QStringLiteral("pap")),
      SaveLogfile(this, QStringLiteral("SaveLogfile"), QFileDialog::AcceptSave,
                  QStringLiteral("Save file as"),
                  {NameFilter(QStringLiteral("Logfile (.TXT)"), QStringLiteral("*.txt"))},
                  QStringLiteral("txt")),
      recordDialog_(this),
      board_(nullptr)
{
    InitWindowResources();
    WindowArtwork artwork;
    ui->setupUi(this);
    setFont(WindowFont());
    // Labels take the room their text needs where the font is wider than Tahoma.
    for (QLabel* label : {ui->Label1, ui->Label3})
        label->resize(label->sizeHint().expandedTo(label->size()));
    ShowArtwork(artwork.Take());
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    layout()->activate();
    move(property("windowPosition").toPoint());
    FitOnScreen();
    ui->Open1->setShortcuts(QKeySequence::Open);
    ui->Save1->setShortcuts(QKeySequence::Save);
    ui->Exit1->setShortcuts(QKeySequence::Quit);
    ui->HelpTopics1->setShortcuts(QKeySequence::HelpContents);
    board_ = new BoardCommands(*this, *this);
    ConnectCommands();
    storedAddressText_ = ui->estartaddr->text();
    ui->estartaddr->installEventFilter(this);
    ui->log->setFocus();
    FormCreate();
}

Tfzelto::~Tfzelto()
{
    // The field loses the focus while the window's children are destroyed;
    // by then there is no window left to store its address in.
    ui->estartaddr->removeEventFilter(this);
}

void Tfzelto::ShowArtwork(WindowArtwork::Images images)
{
    // The pictures are scaled in the screen's pixels: a high-density screen
    // gets all the detail it can show.
    const qreal pixelRatio = devicePixelRatioF();
    for (auto [box, picture] : {std::pair{ui->microkim, &images.microkim}, std::pair{ui->kim1, &images.kim1}}) {
        QImage shown = picture->scaled(box->size() * pixelRatio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        shown.setDevicePixelRatio(pixelRatio);
        box->setPixmap(QPixmap::fromImage(std::move(shown)));
    }
    // The icon of every window of the program: dialogs, message boxes.
    QIcon icon;
    for (const QImage& size : images.icon)
        icon.addPixmap(QPixmap::fromImage(size));
    QApplication::setWindowIcon(icon);
}

void Tfzelto::FitOnScreen()
{
    const QRect frame = frameGeometry();
    const QScreen* screen = QGuiApplication::screenAt(frame.topLeft());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QPoint place = PlaceOnScreen(frame, screen->availableGeometry());
    if (place != frame.topLeft())
        move(place);
}

void Tfzelto::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The window manager's frame is known only once the window is shown.
    if (!event->spontaneous() && !shownBefore_) {
        shownBefore_ = true;
        QTimer::singleShot(0, this, &Tfzelto::FitOnScreen);
    }
}

void Tfzelto::ConnectCommands()
{
    const auto command = [this](void (Tfzelto::*handler)()) { return [this, handler] { RunCommand(handler); }; };
    connect(ui->Open1, &QAction::triggered, this, command(&Tfzelto::Open1Click));
    connect(ui->Save1, &QAction::triggered, this, command(&Tfzelto::Save1Click));
    connect(ui->Savelog1, &QAction::triggered, this, command(&Tfzelto::Savelog1Click));
    connect(ui->SendToBoard1, &QAction::triggered, this, command(&Tfzelto::SendToBoard1Click));
    connect(ui->ReceiveFromBoard1, &QAction::triggered, this, command(&Tfzelto::ReceiveFromBoard1Click));
    connect(ui->Terminal1, &QAction::triggered, this, command(&Tfzelto::Terminal1Click));
    connect(ui->Exit1, &QAction::triggered, this, command(&Tfzelto::Exit1Click));
    connect(ui->HelpTopics1, &QAction::triggered, this, command(&Tfzelto::HelpTopics1Click));
    connect(ui->About1, &QAction::triggered, this, command(&Tfzelto::About1Click));
    connect(ui->bconvert, &QPushButton::clicked, this, command(&Tfzelto::bconvertClick));
}

void Tfzelto::RunCommand(void (Tfzelto::*handler)())
{
    RunHandler([this, handler] { (this->*handler)(); });
}

void Tfzelto::AppendLog(const std::string& line)
{
    ui->log->appendPlainText(QString::fromStdString(line));
    // The new line comes into view wherever the caret is: the user may have
    // clicked into the log further up.
    QScrollBar* scroll = ui->log->verticalScrollBar();
    scroll->setValue(scroll->maximum());
}

void Tfzelto::ShowMessage(const std::string& text)
{
    ShowMessageBox(this, QString::fromStdString(text));
}

bool Tfzelto::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->estartaddr && event->type() == QEvent::FocusOut &&
        MovesToAnotherControl(static_cast<QFocusEvent*>(event)->reason())) {
        RunCommand(&Tfzelto::estartaddrExit);
    }
    return QMainWindow::eventFilter(watched, event);
}

void Tfzelto::FormCreate()
{
    ui->log->clear();
    selection_ = SelectionState{};
    AppendLog("Log Zelto " + CurrentLogTimeStamp().toStdString());
}

void Tfzelto::Open1Click()
{
    if (const auto path = OpenFile.Choose(OpenFile.LastChosen()))
        TakeInput(*path);
}

void Tfzelto::ChooseInput(const QString& path)
{
    // The full path in the system's notation, as the open dialog returns it.
    const QString chosen = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    OpenFile.TakeAsChosen(chosen);
    TakeInput(chosen);
}

void Tfzelto::TakeInput(const QString& path)
{
    if (const auto refusal = InputRefusal(path.toStdString())) {
        ShowMessage(*refusal);
        return;
    }
    SelectInputFile(selection_, path.toStdString(), *this);
}

void Tfzelto::Save1Click()
{
    // The output last chosen stays proposed while its input is; a new
    // input proposes its own name as the other kind.
    QString proposed = SaveFile.LastChosen();
    if (!selection_.InputFileName.empty() && selection_.InputFileName != outputChosenFor_) {
        const QString suffix = OtherKindSuffix(selection_.InputExtension);
        SaveFile.PutFirst(suffix);
        proposed = ProposedOutputName(QString::fromStdString(selection_.InputFileName), suffix);
    }
    if (const auto path = SaveFile.Choose(proposed)) {
        outputChosenFor_ = selection_.InputFileName;
        SelectOutputFile(selection_, path->toStdString(), *this);
    }
}

void Tfzelto::bconvertClick()
{
    if (!StoreAddressShown())
        return;
    // The name may have become a FIFO since it was chosen.
    if (const auto refusal = InputRefusal(selection_.InputFileName)) {
        ShowMessage(*refusal);
        return;
    }
    ConversionOptions options;
    // The field always holds an address; one the user changed is one given.
    options.startGiven = selection_.StartAddr != DefaultStartAddr;
    if (WritesRecording(selection_)) {
        const auto choice = recordDialog_.Ask();
        if (!choice || !ApplyCassetteIdText(options, choice->idText.toStdString(), *this))
            return;
        options.speed = choice->speed;
    }
    ConvertSelection(selection_, *this, options);
}

void Tfzelto::estartaddrExit()
{
    ApplyAddressField();
}

bool Tfzelto::ApplyAddressField()
{
    const std::string text = ui->estartaddr->text().toStdString();
    const bool accepted = ApplyStartAddressText(selection_, text, *this);
    if (!accepted)
        ui->estartaddr->setText(QString::fromLatin1(DefaultStartAddrText));
    else if (const auto note = StartAddressNote(text, selection_.StartAddr))
        AppendLog(*note);
    storedAddressText_ = ui->estartaddr->text();
    return accepted;
}

bool Tfzelto::StoreAddressShown()
{
    return ui->estartaddr->text() == storedAddressText_ || ApplyAddressField();
}

void Tfzelto::SendToBoard1Click()
{
    // A menu leaves the keyboard with the address field: what was typed
    // there counts, as if the field had been left.
    if (!StoreAddressShown())
        return;
    board_->SendToBoard(selection_);
}

void Tfzelto::ReceiveFromBoard1Click()
{
    board_->ReceiveFromBoard(selection_);
}

void Tfzelto::Terminal1Click()
{
    board_->OpenTerminal();
}

void Tfzelto::Savelog1Click()
{
    const auto path =
        SaveLogfile.Choose(QString::fromStdString(selection_.InputFileName) + QStringLiteral(".txt"));
    if (!path)
        return;
    SaveLog(*ui->log, *path);
    AppendLog("Log file saved " + CurrentLogTimeStamp().toStdString());
}

void Tfzelto::Exit1Click()
{
    EndProgramAtOnce();
}

void Tfzelto::HelpTopics1Click()
{
    // An absolute path: a browser that is already running resolves a
    // relative name against its own folder.
    const QString page = HelpPagePath(QDir::currentPath(), QCoreApplication::applicationDirPath());
    StartWatched(FindDefaultBrowser(), {page}, QDir::currentPath(), this, [this, page](const QString& failure) {
        RunHandler([&] { ShowMessageBox(this, HelpPageFailureText(failure, page)); });
    });
}

void Tfzelto::About1Click()
{
    ShowMessage(VersionText);
}

}  // namespace zelto
