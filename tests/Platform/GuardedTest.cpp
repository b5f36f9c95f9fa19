#include <gtest/gtest.h>

#include <QString>

#include "Platform/Guarded.h"

TEST(Guarded, TheVersionMovesOnEveryChangeAndOnlyThen)
{
    TGuarded<QString> value;
    const uint64_t start = value.fnVersion();
    EXPECT_EQ(value.fnGet(), QString());
    EXPECT_EQ(value.fnVersion(), start);

    value.prSet(QStringLiteral("a"));
    const uint64_t afterSet = value.fnVersion();
    EXPECT_NE(afterSet, start);
    EXPECT_EQ(value.fnGet(), QStringLiteral("a"));
    EXPECT_EQ(value.fnVersion(), afterSet);

    // Also a set to the same value: readers that kept a copy read it again.
    value.prSet(QStringLiteral("a"));
    const uint64_t afterSameSet = value.fnVersion();
    EXPECT_NE(afterSameSet, afterSet);

    value.prUpdate([](QString& text) { text += QLatin1Char('b'); });
    EXPECT_NE(value.fnVersion(), afterSameSet);
    EXPECT_EQ(value.fnGet(), QStringLiteral("ab"));
}
