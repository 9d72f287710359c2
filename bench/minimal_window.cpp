// The reference for the window's start time: a Qt main window with a menu
// bar and nothing else, of the window's size.
// Usage: minimal_window WIDTH HEIGHT

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("File"));
    window.setWindowTitle(QStringLiteral("Minimal"));
    if (arguments.size() == 3)
        window.resize(arguments[1].toInt(), arguments[2].toInt());
    window.show();
    return application.exec();
}
