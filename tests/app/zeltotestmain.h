#pragma once

#include "zeltoapplication.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace zelto::test {

// Points the settings of the program and of Qt's dialogs at a new, empty
// folder of the test's own for as long as it lives: the user's stay
// untouched, and a test function sees none that an earlier one saved.
class TestSettingsFolder {
public:
    TestSettingsFolder()
    {
        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, folder_.path());
    }

private:
    QTemporaryDir folder_;
};

}  // namespace zelto::test

// A Qt Test main on the program's own application object, so that failures
// thrown in handlers reach the error dialog as they do in the program.
#define ZELTO_TEST_MAIN(TestClass)                              \
    int main(int argc, char** argv)                             \
    {                                                           \
        zelto::ZeltoApplication application(argc, argv);        \
        const zelto::test::TestSettingsFolder settingsFolder;   \
        TestClass test;                                         \
        QTEST_SET_MAIN_SOURCE_PATH                              \
        return QTest::qExec(&test, argc, argv);                 \
    }
