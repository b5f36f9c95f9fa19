#include <gtest/gtest.h>

#include <ostream>

#include <QDesktopServices>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Widgets/uFormHelper.h"
#include "tests/support/TestSupport.h"

namespace {

// Every scheme the desktop could be handed, taken by the test instead of the
// desktop's handlers, so nothing really opens.
const QStringList cSchemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"),
                           QStringLiteral("smb"), QStringLiteral("javascript"), QString()};

class TDesktopRecorder : public QObject
{
    Q_OBJECT

public:
    TDesktopRecorder()
    {
        for (const QString& scheme : cSchemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~TDesktopRecorder() override
    {
        for (const QString& scheme : cSchemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }

    Q_INVOKABLE void open(const QUrl& url) { FOpened << url.toString(); }

    QStringList FOpened;
};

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

class OpenUrl : public ::testing::TestWithParam<TOpenCase>
{
protected:
    void SetUp() override { gAppDir.prSet(FDir.fnPath()); }
    void TearDown() override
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

}  // namespace

TEST_P(OpenUrl, OnlyAbsoluteWebAddressesWithAHostReachTheDesktop)
{
    const TOpenCase& row = GetParam();
    TDesktopRecorder desktop;
    const QString url = QString::fromUtf8(row.FUrl);

    EXPECT_EQ(fnOpenUrl(url), row.FOpened);

    if (row.FOpened) {
        EXPECT_EQ(desktop.FOpened, QStringList{url});
        EXPECT_FALSE(fnLog().contains(QStringLiteral("웹 주소가 아닌 주소는 열지 않습니다.")));
    } else {
        EXPECT_TRUE(desktop.FOpened.isEmpty()) << desktop.FOpened.join(u' ').toStdString();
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

#include "OpenUrlTest.moc"
