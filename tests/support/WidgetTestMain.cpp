#include <gtest/gtest.h>

#include <QApplication>

#include "tests/support/TestRuntimeHome.h"

#include "Agent/Widgets/uScreenStyle.h"

// Windows need a widget application; the offscreen platform needs no display.
// The screens are drawn in the program's fonts and colours.
int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    fnApplyScreenStyle();
    const TTestRuntimeHome runtimeHome;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
