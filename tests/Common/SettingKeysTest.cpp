#include <gtest/gtest.h>

#include <limits>

#include "Agent/Common/uSettingKeys.h"
#include "tests/Common/SettingsTestEnv.h"

namespace {

TEST(SettingKeysTest, SecondsAreUsedAsMillisecondsWithinThirtyTwoBits)
{
    EXPECT_EQ(fnSettingInUse(cStompHeartBeatIncoming, 350), 350000);
    EXPECT_EQ(fnSettingInUse(cStompHeartBeatIncoming, std::numeric_limits<int32_t>::max()),
        std::numeric_limits<int32_t>::max());
    EXPECT_EQ(fnSettingInUse(cStompHeartBeatIncoming, std::numeric_limits<int32_t>::min()),
        std::numeric_limits<int32_t>::min());
    EXPECT_EQ(fnSettingToStore(cStompHeartBeatOutgoing, 30000), 30);
    // Counted in seconds and used so.
    EXPECT_EQ(fnSettingInUse(cTcpWatchDogInterval, 10), 10);
    EXPECT_EQ(fnSettingToStore(cTcpWatchDogInterval, 10), 10);
}

TEST(SettingKeysTest, ShortAccessorsWriteWhereTheLoaderReads)
{
    TSettingsTestEnv env;
    gSettings = std::make_unique<TJSONSetting>(env.fnSettingsFile(QStringLiteral("settings.json")));
    prSaveSettingInt(cStompHeartBeatOutgoing, 30);
    prSaveSettingBool(cSoundRiderNotCall, false);
    prSaveSettingStr(cLastQueueName, QStringLiteral("q-1"));

    const TJson root = TSettingsTestEnv::fnRoot(env.fnSettingsFile(QStringLiteral("settings.json")));
    EXPECT_EQ(root["Network"]["STOMPHeartBeatOutgoing"], 30);
    EXPECT_EQ(root["Sound"]["General"]["RiderNotCallYN"], false);
    EXPECT_EQ(root["Network"]["STOMPRabbitMQ"]["LastQueueName"], "q-1");
    EXPECT_EQ(fnReadSetting(*gSettings, cStompHeartBeatOutgoing), 30);
    EXPECT_FALSE(fnReadSetting(*gSettings, cSoundRiderNotCall));
}

TEST(SettingKeysTest, AddedValuesOnlyFillMissingKeys)
{
    TSettingsTestEnv env;
    TJSONSetting file(env.fnSettingsFile(QStringLiteral("settings.json")));
    prWriteSetting(file, cHttpReadTimeOut, 45);
    for (const TIntSetting* setting : { &cHttpReadTimeOut, &cTcpKeepAliveTime, &cRiderNotCallPlayback2 })
        prAddSettingDefault(file, *setting);
    const TJson* network = file.fnJson(fnSettingNode(file, cNetworkNode));
    ASSERT_NE(network, nullptr);
    EXPECT_EQ((*network)["HttpReadTimeOut"], 45);
    EXPECT_EQ((*network)["TCPKeepAliveTime"], 0);
    // A key without an added value is written by its read only.
    EXPECT_FALSE(file.ValueExists(fnSettingNode(file, cSoundNode), cRiderNotCallPlayback2.fnKey()));
}

} // namespace
