#include <gtest/gtest.h>

#include <memory>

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

TEST(HostResolver, NoAnswerOnceTheContextIsGone)
{
    TSystemHostResolver resolver;
    auto context = std::make_unique<QObject>();
    bool called = false;
    resolver.prResolveIPv4(QStringLiteral("localhost"), context.get(), [&called](bool, const QString&) { called = true; });
    context.reset();
    // A second lookup with a living context shows when the first one would have been answered.
    QObject witness;
    bool witnessed = false;
    resolver.prResolveIPv4(QStringLiteral("localhost"), &witness, [&witnessed](bool, const QString&) { witnessed = true; });
    ASSERT_TRUE(fnWaitUntil([&witnessed] { return witnessed; }));
    EXPECT_FALSE(called);
}
