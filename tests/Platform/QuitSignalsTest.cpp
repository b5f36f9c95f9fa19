#include <gtest/gtest.h>

#include <csignal>

#include <QCoreApplication>
#include <QTimer>

#include "Platform/QuitSignals.h"

TEST(QuitSignals, TerminationSignalEndsTheEventLoop)
{
    ASSERT_TRUE(fnQuitOnTerminationSignals());
    // The guard belongs to this test: when the signal works it must not fire
    // later, inside another test of the same process.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(10'000);
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    EXPECT_EQ(QCoreApplication::exec(), 0) << "the guard ended the loop: the signal did not";
}
