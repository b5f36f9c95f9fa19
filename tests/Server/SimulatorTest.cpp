/*
 * Drives the agent's HTTPS client functions against an in-process service simulator over loopback,
 * and checks both what reaches the simulator and what the client reports. Each SimulatorTest case
 * first makes a fresh test CA with the setup script and points the global CA file at it. It then
 * starts the simulator with that certificate folder and forms the request URL from the simulator's
 * base address. Cases script a reply on the path with prScript and read back recorded requests
 * with fnRequests. The control-port test uses TSimulatorLink instead, which also points the
 * service address globals at the simulator.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <QDateTime>
#include <QProcess>

#include "Agent/Common/uMessages.h"
#include "Agent/Server/uCalCurrentDateTimeThread.h"
#include "Agent/Server/uRequestHttpThread.h"
#include "Agent/Server/uSendJSon.h"
#include "ServerTestSupport.h"
#include "SimulatorFixture.h"
#include "tools/simulator/uServiceSimulator.h"

namespace {

// Every scripted reply and recorded request in this file is keyed by this path, and FUrl appends
// it to the simulator's base address.
const QString cPath = QStringLiteral("/o2o/shop/lo/requestSocketTest");

// True only when bash exits with status 0; QProcess::execute returns -2 or -1 when bash cannot
// start or crashes, so those count as failure too.
bool fnMakeTestCa(const QString& folder)
{
    return QProcess::execute(QStringLiteral("bash"),
                             {QStringLiteral(QX_SOURCE_DIR "/scripts/testca.sh"), folder}) == 0;
}

// The agent's client against the simulator over real loopback HTTPS.
class SimulatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FCaDir = FLink.FDir.fnFile(QStringLiteral("ca"));
        // A fatal assertion inside SetUp makes gtest skip the test body, so no case runs without a
        // CA.
        ASSERT_TRUE(fnMakeTestCa(FCaDir));
        // The client checks the simulator's certificate, issued from this same folder, against
        // this file; the certificate test replaces it with other CAs.
        gHttpsCaFile.prSet(FCaDir + QStringLiteral("/ca.crt"));
        TSimOptions options;
        options.FCertDir = FCaDir;
        QString error;
        ASSERT_TRUE(FSimulator.fnStart(options, error)) << error.toStdString();
        FUrl = FSimulator.fnBaseUrl() + cPath;
    }

    // Members are destroyed in reverse order, so the simulator stops before this fixture and the
    // folder holding the CA go away.
    TServerLinkFixture FLink;
    TServiceSimulator FSimulator;
    QString FCaDir;
    QString FUrl;
};

} // namespace

TEST_F(SimulatorTest, RequestArrivesAndReplyComesBackAsSent)
{
    gAccessToken.prSet(QStringLiteral("tok-1"));
    // fnRaw sends exactly these bytes, so the reply must come back with its leading space and
    // trailing newline intact.
    FSimulator.prScript(cPath, TSimReply::fnRaw(" 0000\n"));
    QString reply;
    ASSERT_TRUE(fnSendJSonObject(FUrl, QStringLiteral(R"({"dataHeader":{"QXVType":"1"},"dataBody":{"v":"값"}})"),
                                 reply));
    EXPECT_EQ(reply, QStringLiteral(" 0000\n"));

    const QList<TSimRequest> requests = FSimulator.fnRequests(cPath);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].FMethod, QStringLiteral("POST"));
    // The bearer token is taken from gAccessToken at send time, hence the token set at the top of
    // the test.
    EXPECT_EQ(requests[0].fnHeader("Authorization"), QByteArray("Bearer tok-1"));
    EXPECT_TRUE(requests[0].fnHeader("Content-Type").startsWith("application/json"));
    // The non-ASCII value must survive encoding as UTF-8 and decoding in the simulator's JSON
    // parse.
    EXPECT_EQ(requests[0].FJson["dataBody"]["v"].toString(), QStringLiteral("값"));
}

// The benchmarks time the client's steps by when its requests came.
TEST_F(SimulatorTest, RecordedRequestCarriesWhenItCame)
{
    // Both bounds come from the same epoch-millisecond clock the recorded receipt time is compared
    // with, so the receipt time must fall between them.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    QString reply;
    ASSERT_TRUE(fnSendJSonObject(FUrl, QStringLiteral(R"({"dataHeader":{},"dataBody":{}})"), reply));
    const qint64 after = QDateTime::currentMSecsSinceEpoch();

    const QList<TSimRequest> requests = FSimulator.fnRequests(cPath);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_GE(requests[0].FReceivedMs, before);
    EXPECT_LE(requests[0].FReceivedMs, after);
}

TEST_F(SimulatorTest, FailedExchangesCountAsErrors)
{
    struct TCase
    {
        const char* FName;
        TSimReply FReply;
    };
    const TCase cases[] = {
        {"HTTP 500", TSimReply::fnHttpError(500)},
        {"redirect is not followed", TSimReply::fnRedirect("https://localhost:1/elsewhere")},
        {"connection reset", TSimReply::fnReset()},
        {"reply later than the read time-out", TSimReply::fnDelayed(TSimReply::fnSuccess(), 3000)},
    };
    // Each failed exchange must add exactly one to gHttpErrorCount, so the expected total rises 1,
    // 2, 3, 4 over the rows.
    int32_t expectedCount = 0;
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.FName);
        FSimulator.prScript(cPath, row.FReply);
        // Seeded so the check below can tell that a failed call leaves the caller's reply
        // untouched.
        QString reply = QStringLiteral("before");
        // The row named for the read time-out relies on the 500 passed here staying below its 3000
        // ms delay.
        EXPECT_FALSE(fnSendJSonObject(FUrl, QStringLiteral("{}"), 500, reply));
        EXPECT_EQ(reply, QStringLiteral("before"));
        EXPECT_EQ(gHttpErrorCount.load(), ++expectedCount);
        // fnTakeMessages drains the queue, so each row sees only the message its own failure
        // posted.
        EXPECT_EQ(FLink.FMainWindow.fnTakeMessages(), QList<int>{WM_OTSDISCONNECTED});
    }
    // The last exchange gives up before any answer, so on a loaded machine
    // the simulator may read its request only after the client has left.
    EXPECT_TRUE(fnWaitUntil([this] { return FSimulator.fnRequests(cPath).size() >= 4; }));
    // Exactly four: one per row, with no retry of any failed exchange.
    EXPECT_EQ(FSimulator.fnRequests(cPath).size(), 4);
}

TEST_F(SimulatorTest, RepliesThatArriveAreJudgedByTheirText)
{
    struct TCase
    {
        const char* FName;
        TSimReply FReply;
        bool FResult;
        QList<int> FMessages;
    };
    const TCase cases[] = {
        {"blank", TSimReply::fnBlank(), false, {}},
        {"TERROR", TSimReply::fnTerror(), false, {WM_SESSIONEXPIRED}},
        {"broken JSON is the caller's concern", TSimReply::fnBrokenJson(), true, {}},
        {"other result code is the caller's concern", TSimReply::fnResultCode(QStringLiteral("9999")), true, {}},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.FName);
        FSimulator.prScript(cPath, row.FReply);
        QString reply;
        // The last two rows succeed although the text is not usable, so parsing and judging the
        // result code stay with the caller.
        EXPECT_EQ(fnSendJSonObject(FUrl, QStringLiteral("{}"), reply), row.FResult);
        // The body is handed back even when the call returns false.
        EXPECT_EQ(reply, QString::fromUtf8(row.FReply.FBody));
        // An answer that arrives, whatever its text, never counts as an HTTP error.
        EXPECT_EQ(gHttpErrorCount.load(), 0);
        EXPECT_EQ(FLink.FMainWindow.fnTakeMessages(), row.FMessages);
    }
}

TEST_F(SimulatorTest, CertificateOutsideTheTrustStoreIsRefused)
{
    const QString otherCa = FLink.FDir.fnFile(QStringLiteral("other"));
    ASSERT_TRUE(fnMakeTestCa(otherCa));
    struct TCase
    {
        const char* FName;
        QString FCaFile;
    };
    const TCase cases[] = {
        {"system store only", QString()},
        {"another authority", otherCa + QStringLiteral("/ca.crt")},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.FName);
        // An empty path leaves only the system store, which does not hold the test CA.
        gHttpsCaFile.prSet(row.FCaFile);
        QString reply;
        EXPECT_FALSE(fnSendJSonObject(FUrl, QStringLiteral("{}"), reply));
        EXPECT_FALSE(fnSendJSonLogin(FUrl, QStringLiteral("{}"), reply, 0));
    }
    // The handshake fails before the simulator reads any HTTP request, so nothing is recorded.
    EXPECT_TRUE(FSimulator.fnRequests().isEmpty());
    // Four refused calls add only two, so only one of the two send functions counts a refused
    // handshake as an HTTP error.
    EXPECT_EQ(gHttpErrorCount.load(), 2);
}

TEST_F(SimulatorTest, HostNameMustMatchTheCertificate)
{
    // The server's certificate names localhost and 127.0.0.1 only.
    QString reply;
    const QString url = QStringLiteral("https://127.0.0.2:%1%2").arg(FSimulator.fnHttpsPort()).arg(cPath);
    EXPECT_FALSE(fnSendJSonLogin(url, QStringLiteral("{}"), reply, 0));
    EXPECT_TRUE(FSimulator.fnRequests().isEmpty());
}

TEST_F(SimulatorTest, ClockStartsFromTheTimeServer)
{
    gSntpServer.prSet(QStringLiteral("127.0.0.1"));
    gSntpPort = FSimulator.fnSntpPort();
    // Three hours, 10,800,000 ms, far above the 5000 ms tolerance, so local time can't pass for
    // the server's.
    constexpr qint64 cOffsetMs = 3 * 3600 * 1000;
    FSimulator.prSetSntpOffset(cOffsetMs);

    // msecsTo gives server time minus local time; with local 09:00 and a server answer of 12:00 it
    // is about 10,800,000, and subtracting the offset leaves a skew near 0.
    const qint64 skew = QDateTime::currentDateTime().msecsTo(fnGetUTCDateTime()) - cOffsetMs;
    EXPECT_LT(std::abs(skew), 5000);

    // A restart keeps the local time and asks no server.
    gRunModeRerun = true;
    const qint64 restartSkew = QDateTime::currentDateTime().msecsTo(fnGetUTCDateTime());
    // Reset right after the call so the flag does not stay set for later tests.
    gRunModeRerun = false;
    EXPECT_LT(std::abs(restartSkew), 5000);
}

TEST_F(SimulatorTest, TimeServerSilenceFallsBackToLocalTime)
{
    gSntpServer.prSet(QStringLiteral("127.0.0.1"));
    // The control port speaks TCP; nothing answers UDP there.
    gSntpPort = FSimulator.fnControlPort();
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime started = fnGetUTCDateTime();
    // QDateTime compares instants, so the UTC result and the local bounds compare correctly; lying
    // between them means the local clock was used.
    EXPECT_GE(started, before);
    EXPECT_LE(started, QDateTime::currentDateTime());
}

TEST_F(SimulatorTest, StoppingTheRequestThreadGivesUpTheRequestInFlight)
{
    using namespace std::chrono_literals;
    // Both the read time-out and the reply's delay are 60 s, so only prStop can end the exchange
    // within the 30 s bound below.
    gHttpReadTimeout = 60000;
    FSimulator.prScript(cPath, TSimReply::fnDelayed(TSimReply::fnSuccess(), 60000));
    TMessageSink screen;
    TRequestHttpThread thread;
    thread.prStart();
    auto record = std::make_unique<TRequestHttp>();
    record->Url = FUrl;
    record->RequestStr = QStringLiteral("{}");
    // The error report carries this id in its LParam, so the target can tell which request failed.
    record->Msg = WM_USER + 900;
    record->Target = screen.fnHandle();
    prPostRequestHttp(record);
    // Waiting until the simulator has recorded the request makes the stop hit a request already in
    // flight.
    ASSERT_TRUE(fnWaitUntil([&] { return FSimulator.fnRequests(cPath).size() == 1; }));

    const auto stopStart = std::chrono::steady_clock::now();
    thread.prStop();
    // Far below the reply's delay and the read time-out.
    EXPECT_LT(std::chrono::steady_clock::now() - stopStart, 30s);
    ASSERT_TRUE(fnWaitUntil([&] { return !screen.FMessages.isEmpty(); }));
    EXPECT_EQ(screen.FMessages[0].FMsg, WM_RESPONSEERROR);
    EXPECT_EQ(screen.FMessages[0].FLParam, WM_USER + 900);
}

// A test holds a path until it has brought about what the answers must meet:
// each request is recorded as it comes and waits; the release answers them
// in order, and the path answers at once again.
TEST(SimulatorControl, AHeldPathAnswersOnlyWhenReleased)
{
    TSimulatorLink link;
    QString error;
    ASSERT_TRUE(link.fnStart(QString(), error)) << error.toStdString();
    const QString url = link.FSimulator.fnBaseUrl() + cPath;
    // Body {"path":"<cPath>"} naming the path to hold or release.
    const QByteArray path = R"({"path":")" + cPath.toUtf8() + R"("})";
    ASSERT_TRUE(link.fnControl("POST", "/hold", path).startsWith("HTTP/1.1 200"));
    // Scripted after the hold: the held request still gets this reply once released.
    link.FSimulator.prScript(cPath, TSimReply::fnRaw("first"));

    // Atomic because the client thread writes it while this thread reads it.
    std::atomic<bool> answered = false;
    QString reply;
    std::thread client([&] {
        // A 60 s time-out lets the client wait out the hold instead of giving up.
        fnSendJSonObject(url, QStringLiteral("{}"), 60000, reply);
        answered = true;
    });
    // No assertion ends the test before the client is joined.
    EXPECT_TRUE(fnWaitUntil([&] { return link.FSimulator.fnRequests(cPath).size() == 1; }));
    EXPECT_FALSE(answered);
    // The release reports how many waiting requests it answered: here the one recorded.
    EXPECT_TRUE(link.fnControl("POST", "/release", path).contains(R"("released":1)"));
    client.join();
    EXPECT_EQ(reply, QStringLiteral("first"));

    link.FSimulator.prScript(cPath, TSimReply::fnRaw("second"));
    ASSERT_TRUE(fnSendJSonObject(url, QStringLiteral("{}"), reply));
    EXPECT_EQ(reply, QStringLiteral("second"));
    // A hold without a path is refused with status 400.
    EXPECT_TRUE(link.fnControl("POST", "/hold", "{}").startsWith("HTTP/1.1 400"));
}
