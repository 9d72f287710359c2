#pragma once

#include <QApplication>

namespace zelto {

// The application object. The window's commands catch their own failures;
// one that still reaches the event loop from anywhere else abandons that
// event and is shown in the error dialog, and the event loop goes on.
class ZeltoApplication : public QApplication {
public:
    ZeltoApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace zelto
