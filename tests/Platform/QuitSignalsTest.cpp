#include <gtest/gtest.h>

#include <csignal>

#include <QCoreApplication>
#include <QTimer>

#include "Platform/QuitSignals.h"

TEST(QuitSignals, TerminationSignalEndsTheEventLoop)
{
    ASSERT_TRUE(fnQuitOnTerminationSignals());
    bool timedOut = false;
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    QTimer::singleShot(10'000, [&] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_FALSE(timedOut);
}
