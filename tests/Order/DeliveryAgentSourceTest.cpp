/*
 * Tests the agency lookups that read whatever list the function installed by
 * prSetDeliveryAgentSource returns. These are a count of non-callable agencies, the first callable
 * agency's brand and code, whether agency 10001 is among them, and the list itself. With no source
 * installed each lookup answers empty or zero.
 */
#include <gtest/gtest.h>

#include "Agent/Order/uDeliveryAgentSource.h"

namespace {

TDeliveryAgent fnAgent(const char* ACode, const char* ABrand, const char* AChannel)
{
    // The fourth field is left empty in every test agent.
    return TDeliveryAgent{QString::fromLatin1(ACode), QString::fromUtf8(ABrand), QString::fromLatin1(AChannel), QString()};
}

// The linked agencies and what the three lookups answer over them.
struct TAgentRow
{
    const char* name;
    QList<TDeliveryAgent> agents;
    int32_t nonCallable;
    const char* firstCode;   // empty: none callable
    const char* firstBrand;  // the brand output, left as it was without one
    bool has10001;
};

void PrintTo(const TAgentRow& ARow, std::ostream* AStream)
{
    *AStream << ARow.name;
}

class DeliveryAgentLookups : public testing::TestWithParam<TAgentRow>
{
protected:
    // Removes the installed source so later tests start without one.
    void TearDown() override { prSetDeliveryAgentSource(nullptr); }
};

TEST_P(DeliveryAgentLookups, AnswerOverTheLinkedAgencies)
{
    const TAgentRow& row = GetParam();
    const QList<TDeliveryAgent> agents = row.agents;
    // The lambda holds its own copy of the list, so it stays valid after this scope ends.
    prSetDeliveryAgentSource([agents] { return agents; });
    EXPECT_EQ(fnGetNonCallableAgentCount(), row.nonCallable);
    EXPECT_EQ(fnHasAgent10001(), row.has10001);
    EXPECT_EQ(fnGetDeliveryAgentList().size(), agents.size());
    // Sentinels show what the lookup writes: the code is replaced, and emptied when none is
    // callable, while the brand keeps its old value in that case.
    QString brand = QStringLiteral("before");
    QString code = QStringLiteral("stale");
    prGetFirstCallableAgent(brand, code);
    EXPECT_EQ(code, QString::fromLatin1(row.firstCode));
    EXPECT_EQ(brand, QString::fromUtf8(row.firstBrand));
}

// Channel "02" agencies are expected to be non-callable, except 10001, which the fourth row
// expects as the first callable agent.
INSTANTIATE_TEST_SUITE_P(
    Lists, DeliveryAgentLookups,
    testing::Values(
        TAgentRow{"none_linked", {}, 0, "", "before", false},
        TAgentRow{"robot_agencies_only", {fnAgent("40001", "로봇1", "02"), fnAgent("40002", "로봇2", "02")}, 2, "", "before",
                  false},
        TAgentRow{"first_callable_behind_a_robot", {fnAgent("40001", "로봇", "02"), fnAgent("30001", "바로고", "01"),
                                                    fnAgent("30002", "생각대로", "01")},
                  1, "30001", "바로고", false},
        TAgentRow{"agency_10001_is_callable_on_channel_02", {fnAgent("40001", "로봇", "02"), fnAgent("10001", "로봇배달", "02")},
                  1, "10001", "로봇배달", true},
        TAgentRow{"three_non_callable_count_two", {fnAgent("40001", "a", "02"), fnAgent("40002", "b", "02"),
                                                   fnAgent("40003", "c", "02"), fnAgent("30001", "d", "01")},
                  2, "30001", "d", false}),
    [](const testing::TestParamInfo<TAgentRow>& AInfo) { return std::string(AInfo.param.name); });

TEST(DeliveryAgentLookupsWithoutStore, AnswerNothing)
{
    // Clearing the source makes every lookup fall back to its empty answer.
    prSetDeliveryAgentSource(nullptr);
    QString brand = QStringLiteral("before");
    QString code = QStringLiteral("stale");
    prGetFirstCallableAgent(brand, code);
    EXPECT_TRUE(code.isEmpty());
    EXPECT_EQ(brand, QStringLiteral("before"));
    EXPECT_EQ(fnGetNonCallableAgentCount(), 0);
    EXPECT_TRUE(fnGetDeliveryAgentList().isEmpty());
}

} // namespace
