#include <gtest/gtest.h>

#include <optional>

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
