#include <gtest/gtest.h>

#include <functional>

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uRegistry.h"
#include "tests/support/TestSupport.h"

namespace {

class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gAppDir.prSet(FDir.fnPath());
        prSetRegistryFileName(fnRegistryFile());
    }
    void TearDown() override
    {
        prFreeLog();
        prSetRegistryFileName(QString());
        gAppDir.prSet(QString());
    }

    QString fnRegistryFile() const { return FDir.fnFile(QStringLiteral("config/QXAgent/registry.ini")); }

    TTestDir FDir;
};

TNetworkAdapter fnAdapter(const char* description, const char* ip, const QByteArray& hardware)
{
    return TNetworkAdapter{QString::fromUtf8(description), QString::fromLatin1(ip), hardware};
}

const QRegularExpression cRandomMac(QStringLiteral("^[0-9A-F]{12}$"));

}  // namespace

TEST_F(RegistryTest, ValuesRoundTripInAnOwnerOnlyFile)
{
    EXPECT_EQ(fnReadRegValue(QStringLiteral("QXtoken"), QStringLiteral("none")), QStringLiteral("none"));
    prWriteRegValue(QStringLiteral("QXtoken"), QStringLiteral("token-값"));
    prWriteRegValue(QStringLiteral("QXtoken_Auto"), QStringLiteral("1"));
    EXPECT_EQ(fnReadRegValue(QStringLiteral("QXtoken"), QString()), QStringLiteral("token-값"));
    EXPECT_EQ(fnReadRegValueAt(QStringLiteral("Software\\QXAgent"), QStringLiteral("QXtoken_Auto"), QString()),
              QStringLiteral("1"));
    EXPECT_EQ(fnReadRegValueAt(QStringLiteral("Software\\QXAgentDev"), QStringLiteral("QXtoken"), QStringLiteral("-")),
              QStringLiteral("-"));
    prDeleteRegValue(QStringLiteral("QXtoken"));
    EXPECT_EQ(fnReadRegValue(QStringLiteral("QXtoken"), QStringLiteral("gone")), QStringLiteral("gone"));
    EXPECT_EQ(fnReadRegValue(QStringLiteral("QXtoken_Auto"), QString()), QStringLiteral("1"));

    // The token lies in this file: only its owner may read it, also after rewrites.
    EXPECT_EQ(fnFileMode(fnRegistryFile()), 0600);
    EXPECT_EQ(fnFileMode(FDir.fnFile(QStringLiteral("config/QXAgent"))), 0700);
}

TEST_F(RegistryTest, AWiderFileIsNarrowedWhenItIsOpened)
{
    const QFile::Permissions wider = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    struct TCase
    {
        const char* FName;
        std::function<void()> FOpen;
    };
    const TCase cases[] = {
        {"read", [] { fnReadRegValue(QStringLiteral("MacAddr"), QString()); }},
        {"read at another key",
         [] { fnReadRegValueAt(QStringLiteral("Software\\QXAgentDev"), QStringLiteral("x"), {}); }},
        {"write", [] { prWriteRegValue(QStringLiteral("MacAddr"), QStringLiteral("y")); }},
        {"delete", [] { prDeleteRegValue(QStringLiteral("QXtoken")); }},
    };
    prWriteRegValue(QStringLiteral("MacAddr"), QStringLiteral("x"));
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.FName);
        QFile::setPermissions(fnRegistryFile(), wider);
        ASSERT_EQ(fnFileMode(fnRegistryFile()), 0644);
        row.FOpen();
        EXPECT_EQ(fnFileMode(fnRegistryFile()), 0600);
    }
}

TEST_F(RegistryTest, DeviceIdIsCreatedOnceAndReused)
{
    const QRegularExpression form(QStringLiteral("^QXV[0-9A-F]{9}$"));
    EXPECT_TRUE(form.match(fnCreateDeviceGUID()).hasMatch());
    EXPECT_NE(fnCreateDeviceGUID(), fnCreateDeviceGUID());

    const QString first = fnGetDeviceGUID();
    EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
    EXPECT_EQ(fnReadRegValue(QStringLiteral("PCAgentGUID"), QString()), first);
    EXPECT_EQ(fnGetDeviceGUID(), first);
    // A stored id is used as it is, whatever its form.
    prWriteRegValue(QStringLiteral("PCAgentGUID"), QStringLiteral("QXVLEGACY01"));
    EXPECT_EQ(fnGetDeviceGUID(), QStringLiteral("QXVLEGACY01"));
}

TEST_F(RegistryTest, StoredMacTextWinsWithoutAskingTheAdapters)
{
    prWriteRegValue(QStringLiteral("MacAddr"), QStringLiteral("Whatever-Form"));
    int asked = 0;
    EXPECT_EQ(fnGetMacAddress([&asked] {
                  ++asked;
                  return QList<TNetworkAdapter>{};
              }),
              QStringLiteral("Whatever-Form"));
    EXPECT_EQ(asked, 0);
}

TEST_F(RegistryTest, LastQualifyingAdapterGivesTheMacTextOnce)
{
    const QList<TNetworkAdapter> adapters{
        fnAdapter("eth0", "192.168.0.2", QByteArray::fromHex("00163e5a1b2c")),
        fnAdapter("wlan0", "10.0.0.7", QByteArray::fromHex("A0B1C2D3E4F5")),
        fnAdapter("", "10.0.0.8", QByteArray::fromHex("111111111111")),           // no description
        fnAdapter("docker0", "0.0.0.0", QByteArray::fromHex("222222222222")),     // no address
        fnAdapter("tun0", "10.8.0.1", QByteArray::fromHex("3333")),               // no hardware address
    };
    EXPECT_EQ(fnGetMacAddress([&] { return adapters; }), QStringLiteral("a0:b1:c2:d3:e4:f5"));
    // Stored now: a later start keeps it even when the adapters change.
    EXPECT_EQ(fnGetMacAddress([] { return QList<TNetworkAdapter>{}; }), QStringLiteral("a0:b1:c2:d3:e4:f5"));
}

TEST_F(RegistryTest, NoQualifyingAdapterGivesAStoredRandomText)
{
    const QString mac = fnGetMacAddress([] {
        return QList<TNetworkAdapter>{fnAdapter("docker0", "0.0.0.0", QByteArray::fromHex("222222222222"))};
    });
    EXPECT_TRUE(cRandomMac.match(mac).hasMatch()) << mac.toStdString();
    EXPECT_EQ(fnReadRegValue(QStringLiteral("MacAddr"), QString()), mac);
}

TEST_F(RegistryTest, RandomMacTextsAreTwelveDigitsOfBytesBelowFF)
{
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString mac = fnRandomMacAddress();
        ASSERT_TRUE(cRandomMac.match(mac).hasMatch()) << mac.toStdString();
        for (int byte = 0; byte < 6; ++byte)
            EXPECT_NE(mac.mid(byte * 2, 2), QStringLiteral("FF"));
        seen.insert(mac);
    }
    EXPECT_EQ(seen.size(), 200);
}

TEST_F(RegistryTest, SystemAdaptersHaveNoLoopback)
{
    for (const TNetworkAdapter& adapter : fnSystemNetworkAdapters())
        EXPECT_NE(adapter.FFirstIpAddress, QStringLiteral("127.0.0.1")) << adapter.FDescription.toStdString();
}
