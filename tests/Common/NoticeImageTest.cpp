/*
 * Tests the rules for web links and notice pictures, and the loader that downloads a picture on
 * its own and posts WM_NOTICEIMAGELOADED with a TNoticeImageLoaded payload to a receiver handle.
 * fnIsWebLink and fnIsSecureWebLink are driven by a table of addresses, while fnNoticeImageFormat
 * and fnNoticeImageShownSize are checked with direct values. THttpFake records requests and
 * answers with queued replies. TStalledHost installs itself as the transport and holds the
 * exchange open until it is aborted. Each loader test waits with fnWaitUntil until the receiver
 * has counted the posted message.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include <QCoreApplication>
#include <QObject>

#include "Agent/Common/uMessages.h"
#include "Agent/Common/uNoticeImageLoader.h"
#include "Agent/Common/uWebLink.h"
#include "Platform/Http.h"
#include "tests/support/HttpFake.h"
#include "tests/support/TestSupport.h"

namespace {

// One table row: FWeb is the expected fnIsWebLink result and FSecure the expected
// fnIsSecureWebLink result; FName also becomes the generated test name.
struct TLinkCase
{
    const char* FName;
    const char* FUrl;
    bool FWeb;
    bool FSecure;
};

// Lets gtest print a failing row by its name instead of dumping the struct's bytes.
void PrintTo(const TLinkCase& row, std::ostream* out)
{
    *out << row.FName;
}

class WebLinkCases : public ::testing::TestWithParam<TLinkCase>
{
};

TEST_P(WebLinkCases, OnlyAbsoluteWebAddressesWithAHostPass)
{
    const TLinkCase& row = GetParam();
    EXPECT_EQ(fnIsWebLink(QString::fromUtf8(row.FUrl)), row.FWeb);
    EXPECT_EQ(fnIsSecureWebLink(QString::fromUtf8(row.FUrl)), row.FSecure);
}

// "Blanks" shows that surrounding spaces are accepted, while the rows holding "http" inside a
// path, a query or after a script scheme show that containing the word is not enough; the name
// generator uses FName, so names must be unique and valid identifiers.
INSTANTIATE_TEST_SUITE_P(Links, WebLinkCases,
    ::testing::Values(TLinkCase{"Https", "https://boss.example.com/apply?id=7", true, true},
                      TLinkCase{"Http", "http://boss.example.com/", true, false},
                      TLinkCase{"UpperCaseScheme", "HTTPS://BOSS.EXAMPLE.COM", true, true},
                      TLinkCase{"Blanks", "  https://boss.example.com  ", true, true},
                      TLinkCase{"ProgramPathHoldingHttp", "C:\\a\\http.exe", false, false},
                      TLinkCase{"FileWithHttpInQuery", "file:///x?http", false, false},
                      TLinkCase{"Script", "javascript:alert(1)//http://x", false, false},
                      TLinkCase{"NoHost", "https://", false, false},
                      TLinkCase{"NoHostButPath", "https:///etc/passwd", false, false},
                      TLinkCase{"Relative", "//boss.example.com/x", false, false},
                      TLinkCase{"OtherScheme", "ftp://boss.example.com/x", false, false},
                      TLinkCase{"FourCharacters", "boss", false, false},
                      TLinkCase{"Empty", "", false, false}),
    [](const ::testing::TestParamInfo<TLinkCase>& info) { return std::string(info.param.FName); });

// The third case gives "PNG" for an address ending in .jpg whose path holds "png", so the format
// does not come from the extension alone; .gif and .jpeg give an empty format.
TEST(NoticeImageRules, TheAddressNamesTheDecoder)
{
    EXPECT_EQ(fnNoticeImageFormat(QStringLiteral("https://cdn/n/a.png")), QByteArray("PNG"));
    EXPECT_EQ(fnNoticeImageFormat(QStringLiteral("https://cdn/n/A.JPG")), QByteArray("JPG"));
    EXPECT_EQ(fnNoticeImageFormat(QStringLiteral("https://cdn/png/a.jpg")), QByteArray("PNG"));
    EXPECT_EQ(fnNoticeImageFormat(QStringLiteral("https://cdn/n/a.gif")), QByteArray());
    EXPECT_EQ(fnNoticeImageFormat(QStringLiteral("https://cdn/n/a.jpeg")), QByteArray());
}

// Pictures no wider than the column keep their size; wider ones scale to the column width with the
// height rounded up, e.g. 1600×1001 into 760 gives 1001×760/1600 = 475.475, shown as 476, and
// 761×100 gives 99.87, shown as 100.
TEST(NoticeImageRules, WidePicturesShrinkToTheColumnRoundedUp)
{
    EXPECT_EQ(fnNoticeImageShownSize(QSize(760, 300), 760), QSize(760, 300));
    EXPECT_EQ(fnNoticeImageShownSize(QSize(120, 80), 760), QSize(120, 80));
    EXPECT_EQ(fnNoticeImageShownSize(QSize(761, 100), 760), QSize(760, 100));
    EXPECT_EQ(fnNoticeImageShownSize(QSize(1600, 1001), 760), QSize(760, 476));
    EXPECT_EQ(fnNoticeImageShownSize(QSize(798, 50), 798), QSize(798, 50));
    EXPECT_EQ(fnNoticeImageShownSize(QSize(799, 799), 798), QSize(798, 798));
}

// A receiver of the loader's message, as a window is.
class TPictureReceiver : public QObject
{
public:
    // The payload is copied only when present, but the count rises for every WM_NOTICEIMAGELOADED
    // message, so a test can tell a delivered message from one that carried nothing.
    bool event(QEvent* event) override
    {
        if (event->type() != WM_NOTICEIMAGELOADED)
            return QObject::event(event);
        if (const auto* loaded = static_cast<TMessageEvent*>(event)->fnPayload<TNoticeImageLoaded>())
            FLoaded = *loaded;
        ++FCount;
        return true;
    }

    std::optional<TNoticeImageLoaded> FLoaded;
    int FCount = 0;
    TMessageReceiver FReceiver{this};
};

// The request must be a GET with no headers, a 5000 ms connect timeout, a 20000 ms total timeout
// and a body cap of 10 × 1024 × 1024 = 10485760 bytes.
TEST(NoticeImageLoader, FetchesOverHttpsWithoutCredentialsWithinItsLimits)
{
    THttpFake http;
    http.prQueue(THttpFake::fnReply(QByteArrayLiteral("picture bytes")));
    TPictureReceiver receiver;
    TNoticeImageLoader loader(QStringLiteral("uNotice.NoticeImageLoad"));
    ASSERT_TRUE(loader.fnStart(QStringLiteral("https://cdn.example.com/n/1.png"), receiver.FReceiver.fnHandle()));
    ASSERT_TRUE(fnWaitUntil([&] { return receiver.FCount == 1; }));
    ASSERT_TRUE(receiver.FLoaded && receiver.FLoaded->FOk);
    EXPECT_EQ(receiver.FLoaded->FBytes, QByteArray("picture bytes"));

    const QList<THttpRequest> requests = http.fnRequests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(requests[0].FGet);
    EXPECT_EQ(requests[0].FUrl, QStringLiteral("https://cdn.example.com/n/1.png"));
    EXPECT_TRUE(requests[0].FHeaders.isEmpty());
    EXPECT_EQ(requests[0].FConnectTimeoutMs, 5000);
    EXPECT_EQ(requests[0].FTotalTimeoutMs, 20000);
    EXPECT_EQ(requests[0].FMaxBodyBytes, 10 * 1024 * 1024);
    // One download a window.
    EXPECT_FALSE(loader.fnStart(QStringLiteral("https://cdn.example.com/n/2.png"), receiver.FReceiver.fnHandle()));
}

// A failed exchange still posts exactly one message, with FOk false and no bytes.
TEST(NoticeImageLoader, AFailureEndsTheDownloadWithoutBytes)
{
    THttpFake http;
    http.prQueue(THttpFake::fnFailure(ekTimeout, QStringLiteral("no data")));
    TPictureReceiver receiver;
    TNoticeImageLoader loader(QStringLiteral("uNotice.NoticeImageLoad"));
    ASSERT_TRUE(loader.fnStart(QStringLiteral("https://cdn.example.com/n/1.png"), receiver.FReceiver.fnHandle()));
    ASSERT_TRUE(fnWaitUntil([&] { return receiver.FCount == 1; }));
    ASSERT_TRUE(receiver.FLoaded);
    EXPECT_FALSE(receiver.FLoaded->FOk);
    EXPECT_TRUE(receiver.FLoaded->FBytes.isEmpty());
}

// Each address is refused by fnStart itself; processEvents flushes anything posted, so a zero
// count and an empty request list mean nothing was sent or posted.
TEST(NoticeImageLoader, RefusesEveryAddressButHttps)
{
    THttpFake http;
    TPictureReceiver receiver;
    for (const char* url : {"http://cdn.example.com/1.png", "file:///etc/passwd.png", "C:\\http.png", "null", ""}) {
        TNoticeImageLoader loader(QStringLiteral("uNotice.NoticeImageLoad"));
        EXPECT_FALSE(loader.fnStart(QString::fromUtf8(url), receiver.FReceiver.fnHandle())) << url;
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(http.fnRequests().isEmpty());
    EXPECT_EQ(receiver.FCount, 0);
}

// A picture host that never answers: the exchange waits until aborted.
class TStalledHost final : public THttpTransport
{
public:
    // Installs itself as the HTTP transport for as long as it lives and removes itself on
    // destruction.
    TStalledHost() { prSetHttpTransport(this); }
    ~TStalledHost() override { prSetHttpTransport(nullptr); }

    // Polls every 5 ms until the request's abort flag is set, with a 30-second cap so the test
    // cannot hang if no abort comes; either way it returns an ekAborted result.
    THttpResult fnPost(const THttpRequest& request) override
    {
        FStarted = true;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!(request.FAbort && request.FAbort->load()) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        THttpResult result;
        result.FErrorKind = ekAborted;
        return result;
    }

    std::atomic<bool> FStarted{false};
};

// Destroying the receiver and then the loader must abort and join the download; the 10-second
// limit lies well below the host's 30-second cap, so passing shows the abort flag ended the
// exchange.
TEST(NoticeImageLoader, AWindowClosedMidDownloadStopsAndJoinsIt)
{
    TStalledHost host;
    auto receiver = std::make_unique<TPictureReceiver>();
    auto loader = std::make_unique<TNoticeImageLoader>(QStringLiteral("uNotice.NoticeImageLoad"));
    ASSERT_TRUE(loader->fnStart(QStringLiteral("https://cdn.example.com/n/1.png"), receiver->FReceiver.fnHandle()));
    ASSERT_TRUE(fnWaitUntil([&] { return host.FStarted.load(); }));
    const auto start = std::chrono::steady_clock::now();
    receiver.reset();
    loader.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

} // namespace
