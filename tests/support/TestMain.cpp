/*
 * Runs every Google Test under a Qt core application, with a temporary runtime home for the whole
 * run.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "tests/support/TestRuntimeHome.h"

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const TTestRuntimeHome runtimeHome;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
