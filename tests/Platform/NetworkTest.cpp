#include <gtest/gtest.h>

#include <optional>

#include <QNetworkInformation>
#include <QObject>

#include "Platform/Network.h"
#include "tests/support/TestSupport.h"

TEST(HostResolver, LocalhostResolvesLaterOnTheContextsThread)
{
    TSystemHostResolver resolver;
    QObject context;
    std::optional<bool> resolved;
    resolver.prResolveIPv4(QStringLiteral("localhost"), &context,
                           [&resolved](bool found, const QString&) { resolved = found; });
    EXPECT_FALSE(resolved.has_value());
    ASSERT_TRUE(fnWaitUntil([&resolved] { return resolved.has_value(); }));
    EXPECT_TRUE(*resolved);
}

// The system backend opens plugins and the system bus: the start does not
// wait for it, and the probe loads it from the event loop.
TEST(SystemNetworkProbe, LoadsTheSystemBackendFromTheEventLoop)
{
    if (QNetworkInformation::instance())
        GTEST_SKIP() << "a backend was loaded before this test";
    TSystemNetworkProbe probe(0);
    EXPECT_EQ(QNetworkInformation::instance(), nullptr);
    if (QNetworkInformation::availableBackends().isEmpty())
        GTEST_SKIP() << "no reachability backend on this machine";
    EXPECT_TRUE(fnWaitUntil([] { return QNetworkInformation::instance() != nullptr; }));
}
