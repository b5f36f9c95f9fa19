#include <gtest/gtest.h>

#include <ostream>

#include <sys/socket.h>
#include <unistd.h>

#include <QFile>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Widgets/uFormHelper.h"
#include "tests/support/TestSupport.h"

namespace {

struct TOpenCase
{
    const char* FName;
    const char* FUrl;
    bool FOpened;
};

void PrintTo(const TOpenCase& row, std::ostream* out)
{
    *out << row.FName;
}

// The program folder of each test, where the log goes.
class TOpenUrlFolder
{
protected:
    TOpenUrlFolder() { gAppDir.prSet(FDir.fnPath()); }
    ~TOpenUrlFolder()
    {
        prFreeLog();
        gAppDir.prSet(QString());
    }

    QString fnLog()
    {
        prFreeLog();
        return fnReadFolderText(FDir.fnFile(QStringLiteral("logs")));
    }

    TTestDir FDir;
};

class OpenUrl : public TOpenUrlFolder, public ::testing::TestWithParam<TOpenCase>
{
};

class OpenUrlStart : public TOpenUrlFolder, public ::testing::Test
{
};

}  // namespace

TEST_P(OpenUrl, OnlyAbsoluteWebAddressesWithAHostReachTheDesktop)
{
    const TOpenCase& row = GetParam();
    TUrlOpenerStandIn desktop;
    const QString url = QString::fromUtf8(row.FUrl);

    EXPECT_EQ(fnOpenUrl(url), row.FOpened);

    if (row.FOpened) {
        EXPECT_TRUE(desktop.fnWaitOpened({url})) << desktop.fnOpened().join(u' ').toStdString();
        EXPECT_FALSE(fnLog().contains(QStringLiteral("웹 주소가 아닌 주소는 열지 않습니다.")));
    } else {
        // Refused before anything starts.
        EXPECT_TRUE(desktop.fnOpened().isEmpty()) << desktop.fnOpened().join(u' ').toStdString();
        const QString log = fnLog();
        EXPECT_TRUE(log.contains(QStringLiteral("uFormHelper.fnOpenUrl | 웹 주소가 아닌 주소는 열지 않습니다.")))
            << log.toStdString();
        // The owner site's address carries the access token: never logged.
        EXPECT_FALSE(log.contains(QStringLiteral("token-secret"))) << log.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, OpenUrl,
    ::testing::Values(
        TOpenCase{"Https", "https://boss.example.com/shop?otsAccessToken=token-secret", true},
        TOpenCase{"Http", "http://boss.example.com/", true},
        TOpenCase{"LocalFile", "file:///etc/passwd?token-secret", false},
        TOpenCase{"FileWithHost", "file://server/share/run.sh", false},
        TOpenCase{"WindowsShare", "smb://server/share/setup.exe", false},
        TOpenCase{"Script", "javascript:alert(1)//http://x", false},
        TOpenCase{"Relative", "boss.example.com/shop", false},
        TOpenCase{"RelativePath", "/shop/index.html", false},
        TOpenCase{"HttpsWithoutHost", "https:///shop", false},
        TOpenCase{"HttpWithoutHost", "http:", false},
        TOpenCase{"Empty", "", false}),
    [](const ::testing::TestParamInfo<TOpenCase>& info) { return std::string(info.param.FName); });

// The browser is started like every other program of the agent: it holds
// the standard streams and nothing else of the agent's, not the sockets a
// library left open to every started program (the wake-up pair of a kept
// HTTPS handle, for one).
TEST_F(OpenUrlStart, TheOpenerSeesNoDescriptorButTheStandardStreams)
{
    int pair[2] = {-1, -1};
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    TUrlOpenerStandIn desktop(true);
    const QString url = QStringLiteral("https://boss.example.com/shop");

    const bool opened = fnOpenUrl(url);
    const bool recorded = desktop.fnWaitOpened({url});
    const QSet<int> seen = recorded ? fnOpenDescriptors(desktop.fnPids().value(0)) : QSet<int>();
    desktop.prLetGo();
    ::close(pair[0]);
    ::close(pair[1]);
    EXPECT_TRUE(opened);
    ASSERT_TRUE(recorded) << desktop.fnOpened().join(u' ').toStdString();
    EXPECT_EQ(seen, QSet<int>({0, 1, 2}));
}

// Without an opener on the desktop nothing opens, and the staff are told.
TEST_F(OpenUrlStart, NoOpenerIsReportedAsNoBrowser)
{
    TScopedEnv opener("QX_URL_OPENER", QFile::encodeName(FDir.fnFile(QStringLiteral("missing-opener"))));

    EXPECT_FALSE(fnOpenUrl(QStringLiteral("https://boss.example.com/shop")));
    EXPECT_TRUE(fnLog().contains(QStringLiteral("지원되는 브라우저가 없습니다."))) << fnLog().toStdString();
}
