#pragma once

#include <QApplication>

namespace zelto {

// The application object. A failure thrown inside a handler abandons that
// handler and is shown in the error dialog; the event loop then goes on.
class ZeltoApplication : public QApplication {
public:
    ZeltoApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace zelto
