// Runs the window and ends it the way the given command does, for the test
// that checks the exit code. Exits with 3 if the program outlives the command.
//   endprogramdriver exit   File > Exit
//   endprogramdriver abort  Abort in the error dialog of a failing handler

#include "modalscript.h"
#include "uzelto.h"
#include "windowdriver.h"
#include "zeltoapplication.h"

#include <QTimer>

#include <cstring>
#include <stdexcept>

using namespace zelto;
using namespace zelto::test;

int main(int argc, char** argv)
{
    ZeltoApplication application(argc, argv);
    Tfzelto window;
    window.show();
    const bool abort = argc > 1 && std::strcmp(argv[1], "abort") == 0;
    ModalScript script(abort ? std::vector<ModalScript::Step>{PressButton(QMessageBox::Abort)}
                             : std::vector<ModalScript::Step>{});
    QTimer::singleShot(0, &window, [&window, abort] {
        if (abort)
            throw std::runtime_error("a handler failed");
        Command(window, "Exit1")->trigger();
    });
    // Ends the run, with 3, only when the command did not end it; long
    // enough for the error dialog to be seen and answered first.
    QTimer::singleShot(5000, &window, [] { QCoreApplication::exit(3); });
    application.exec();
    return 3;
}
