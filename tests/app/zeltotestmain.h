#pragma once

#include "zeltoapplication.h"

#include <QTest>

// A Qt Test main on the program's own application object, so that failures
// thrown in handlers reach the error dialog as they do in the program.
#define ZELTO_TEST_MAIN(TestClass)                              \
    int main(int argc, char** argv)                             \
    {                                                           \
        zelto::ZeltoApplication application(argc, argv);        \
        TestClass test;                                         \
        QTEST_SET_MAIN_SOURCE_PATH                              \
        return QTest::qExec(&test, argc, argv);                 \
    }
