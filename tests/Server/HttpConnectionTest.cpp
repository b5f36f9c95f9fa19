#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <ostream>
#include <thread>

#include <QFile>
#include <QProcess>

#include "Platform/Http.h"
#include "Platform/MessageThread.h"
#include "SimulatorFixture.h"

// The HTTPS transport keeps a thread's connection to a host for its next
// request, against a simulator that keeps connections open as the service
// does: what the kept connection saves, and what it must never carry over.

namespace {

const QString cFirstPath = QStringLiteral("/kept/first");
const QString cSecondPath = QStringLiteral("/kept/second");

// A reply that is well-formed JSON of exactly `bytes` bytes.
QByteArray fnReplyOf(qsizetype bytes)
{
    const QByteArray head = R"({"pad":")";
    const QByteArray tail = R"("})";
    return head + QByteArray(bytes - head.size() - tail.size(), 'x') + tail;
}

class HttpConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(FServer.fnStart(QString(), error)) << error.toStdString();
    }

    THttpRequest fnRequest(const QString& path) const
    {
        THttpRequest request;
        request.FUrl = FServer.FSimulator.fnBaseUrl() + path;
        request.FBody = "{}";
        request.FCaFile = gHttpsCaFile.fnGet();
        // Only a guard: every exchange here ends well before it.
        request.FTotalTimeoutMs = 120000;
        return request;
    }

    // The certificate file of an authority that signed nothing the
    // simulator shows.
    QString fnOtherAuthority() const
    {
        const QString dir = FServer.FLink.FDir.fnFile(QStringLiteral("other-ca"));
        const int made = QProcess::execute(QStringLiteral("bash"), {QStringLiteral(QX_SOURCE_DIR "/scripts/testca.sh"), dir});
        EXPECT_EQ(made, 0);
        return dir + QStringLiteral("/ca.crt");
    }

    int fnConnections() const { return FServer.FSimulator.fnHttpsConnections(); }

    TSimulatorLink FServer;
};

bool fnWaitForCondition(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace

TEST_F(HttpConnectionTest, ASecondRequestToTheSameHostGoesOverTheKeptConnection)
{
    const THttpResult first = fnHttpPost(fnRequest(cFirstPath));
    const THttpResult second = fnHttpPost(fnRequest(cSecondPath));

    EXPECT_TRUE(first.FOk) << first.FError.toStdString();
    EXPECT_TRUE(second.FOk) << second.FError.toStdString();
    EXPECT_EQ(fnConnections(), 1);
    EXPECT_EQ(FServer.FSimulator.fnRequests().size(), 2);
}

// Two requests in a row on one connection: the second arrives exactly as
// it was described, with nothing of the first (method, body, headers, cap).
namespace {

struct TRequestSpec
{
    bool FGet = false;
    QByteArray FBody;
    QByteArray FHeaderName; // sent as "<name>: yes" when set
    qsizetype FMaxBodyBytes = 0;
    qsizetype FReplyBytes = 64;
};

struct TLeakCase
{
    const char* FName;
    TRequestSpec FFirst;
    TRequestSpec FSecond;
};

void PrintTo(const TLeakCase& row, std::ostream* out)
{
    *out << row.FName;
}

class HttpConnectionLeakTest : public HttpConnectionTest, public ::testing::WithParamInterface<TLeakCase>
{
protected:
    THttpResult fnSend(const QString& path, const TRequestSpec& spec)
    {
        FServer.FSimulator.prScript(path, TSimReply::fnRaw(fnReplyOf(spec.FReplyBytes)));
        THttpRequest request = fnRequest(path);
        request.FGet = spec.FGet;
        request.FBody = spec.FBody;
        if (!spec.FHeaderName.isEmpty())
            request.FHeaders = {spec.FHeaderName + ": yes"};
        request.FMaxBodyBytes = spec.FMaxBodyBytes;
        return fnHttpPost(request);
    }
};

} // namespace

TEST_P(HttpConnectionLeakTest, TheSecondRequestCarriesNothingOfTheFirst)
{
    const TLeakCase& row = GetParam();
    ASSERT_TRUE(fnSend(cFirstPath, row.FFirst).FOk);

    const THttpResult second = fnSend(cSecondPath, row.FSecond);

    ASSERT_TRUE(second.FOk) << second.FError.toStdString();
    EXPECT_EQ(second.FBody.size(), row.FSecond.FReplyBytes);
    EXPECT_EQ(fnConnections(), 1);
    const QList<TSimRequest> seen = FServer.FSimulator.fnRequests(cSecondPath);
    ASSERT_EQ(seen.size(), 1);
    const TSimRequest& request = seen.first();
    EXPECT_EQ(request.FMethod, row.FSecond.FGet ? QStringLiteral("GET") : QStringLiteral("POST"));
    EXPECT_EQ(request.FBody, row.FSecond.FBody);
    if (row.FSecond.FGet) {
        EXPECT_TRUE(request.fnHeader("Content-Length").isEmpty());
    }
    if (!row.FFirst.FHeaderName.isEmpty() && row.FFirst.FHeaderName != row.FSecond.FHeaderName) {
        EXPECT_TRUE(request.fnHeader(row.FFirst.FHeaderName).isEmpty()) << row.FFirst.FHeaderName.toStdString();
    }
    if (!row.FSecond.FHeaderName.isEmpty()) {
        EXPECT_EQ(request.fnHeader(row.FSecond.FHeaderName), QByteArray("yes"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, HttpConnectionLeakTest,
    ::testing::Values(
        TLeakCase{"GetAfterAPostWithBodyAndHeader", {false, R"({"order":"A1"})", "X-First"}, {true, {}, {}}},
        TLeakCase{"PostAfterAPostHasOnlyItsOwnHeaderAndBody",
                  {false, R"({"order":"A1"})", "X-First"}, {false, R"({"order":"B2"})", "X-Second"}},
        TLeakCase{"PostAfterAGet", {true, {}, "X-First"}, {false, R"({"order":"B2"})", {}}},
        TLeakCase{"NoCapAfterACappedGet", {true, {}, {}, 1024, 512}, {true, {}, {}, 0, 256 * 1024}}),
    [](const auto& info) { return std::string(info.param.FName); });

// A certificate the request does not trust fails as before, whether the
// trusted set is met for the first time or a verified connection to the
// same host is kept from a request that trusted the simulator's authority.
namespace {

enum TTrusted { tdSystemOnly, tdOtherAuthority, tdFileReplacedByOther };

struct TTrustCase
{
    const char* FName;
    bool FConnectionKept;
    TTrusted FTrusted;
};

void PrintTo(const TTrustCase& row, std::ostream* out)
{
    *out << row.FName;
}

class HttpConnectionTrustTest : public HttpConnectionTest, public ::testing::WithParamInterface<TTrustCase>
{
};

} // namespace

TEST_P(HttpConnectionTrustTest, AnUntrustedCertificateStillFails)
{
    const TTrustCase& row = GetParam();
    // The simulator's authority under a name of this test, so that it can
    // be replaced in place.
    const QString trustedCopy = FServer.FLink.FDir.fnFile(QStringLiteral("trusted.crt"));
    ASSERT_TRUE(QFile::copy(gHttpsCaFile.fnGet(), trustedCopy));
    THttpRequest kept = fnRequest(cFirstPath);
    kept.FCaFile = trustedCopy;
    if (row.FConnectionKept) {
        ASSERT_TRUE(fnHttpPost(kept).FOk);
    }

    THttpRequest request = fnRequest(cSecondPath);
    switch (row.FTrusted) {
    case tdSystemOnly:
        request.FCaFile.clear();
        break;
    case tdOtherAuthority:
        request.FCaFile = fnOtherAuthority();
        break;
    case tdFileReplacedByOther: {
        const QString other = fnOtherAuthority();
        ASSERT_TRUE(QFile::remove(trustedCopy));
        ASSERT_TRUE(QFile::copy(other, trustedCopy));
        request.FCaFile = trustedCopy;
        break;
    }
    }
    const THttpResult result = fnHttpPost(request);

    EXPECT_FALSE(result.FOk);
    EXPECT_EQ(result.FErrorKind, ekTls) << result.FError.toStdString();
    EXPECT_TRUE(FServer.FSimulator.fnRequests(cSecondPath).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Trust, HttpConnectionTrustTest,
    ::testing::Values(TTrustCase{"SystemStoreOnlyFirstSeen", false, tdSystemOnly},
                      TTrustCase{"SystemStoreOnlyBesideAKeptConnection", true, tdSystemOnly},
                      TTrustCase{"OtherAuthorityFirstSeen", false, tdOtherAuthority},
                      TTrustCase{"OtherAuthorityBesideAKeptConnection", true, tdOtherAuthority},
                      TTrustCase{"TrustedFileReplacedBesideAKeptConnection", true, tdFileReplacedByOther}),
    [](const auto& info) { return std::string(info.param.FName); });

// The abort flag and the read time-out end a request on a kept connection,
// and the thread's next request still gets through.
TEST_F(HttpConnectionTest, AnAbortEndsARequestOnTheKeptConnection)
{
    ASSERT_TRUE(fnHttpPost(fnRequest(cFirstPath)).FOk);
    FServer.FSimulator.prScript(cSecondPath, TSimReply::fnStall(fnReplyOf(4096)));
    std::atomic<bool> abort{false};
    THttpRequest request = fnRequest(cSecondPath);
    request.FAbort = &abort;
    std::thread aborter([this, &abort] {
        fnWaitForCondition([this] { return !FServer.FSimulator.fnRequests(cSecondPath).isEmpty(); });
        abort = true;
    });

    const THttpResult result = fnHttpPost(request);
    aborter.join();

    EXPECT_EQ(result.FErrorKind, ekAborted) << result.FError.toStdString();
    EXPECT_EQ(fnConnections(), 1);
    EXPECT_TRUE(fnHttpPost(fnRequest(cFirstPath)).FOk);
}

TEST_F(HttpConnectionTest, TheReadTimeOutEndsAStalledReplyOnTheKeptConnection)
{
    ASSERT_TRUE(fnHttpPost(fnRequest(cFirstPath)).FOk);
    FServer.FSimulator.prScript(cSecondPath, TSimReply::fnStall(fnReplyOf(4096)));
    THttpRequest request = fnRequest(cSecondPath);
    request.FReadTimeoutMs = 1000;

    const THttpResult result = fnHttpPost(request);

    EXPECT_EQ(result.FErrorKind, ekTimeout);
    EXPECT_EQ(result.FError.toStdString(), "no data for 1000 ms");
    EXPECT_EQ(fnConnections(), 1);
    EXPECT_TRUE(fnHttpPost(fnRequest(cFirstPath)).FOk);
}

// A kept connection that breaks under a request fails that request as a
// fresh one would: the request is never sent a second time, since the
// service may already have acted on it.
TEST_F(HttpConnectionTest, ARequestWhoseKeptConnectionBreaksIsNotSentAgain)
{
    ASSERT_TRUE(fnHttpPost(fnRequest(cFirstPath)).FOk);
    FServer.FSimulator.prScript(cSecondPath, TSimReply::fnReset());

    const THttpResult result = fnHttpPost(fnRequest(cSecondPath));

    EXPECT_FALSE(result.FOk);
    EXPECT_EQ(result.FErrorKind, ekTransfer) << result.FError.toStdString();
    EXPECT_EQ(FServer.FSimulator.fnRequests(cSecondPath).size(), 1);
}

// A thread keeps its connection while it lives and closes it as it ends.
namespace {

enum TThreadKind { tkMessageThread, tkPlainThread };

struct TThreadCase
{
    const char* FName;
    TThreadKind FKind;
};

void PrintTo(const TThreadCase& row, std::ostream* out)
{
    *out << row.FName;
}

class HttpConnectionThreadTest : public HttpConnectionTest, public ::testing::WithParamInterface<TThreadCase>
{
};

} // namespace

TEST_P(HttpConnectionThreadTest, AThreadsConnectionClosesAsTheThreadEnds)
{
    const THttpRequest request = fnRequest(cFirstPath);
    std::promise<bool> sent;
    std::future<bool> done = sent.get_future();
    std::promise<void> end;
    const auto work = [&request, &sent] { sent.set_value(fnHttpPost(request).FOk); };

    int openWhileAlive = -1;
    if (GetParam().FKind == tkMessageThread) {
        TMessageThread thread(QStringLiteral("kept"), [&work](TMessageEvent&) { work(); });
        thread.prStart();
        thread.fnPostRequest();
        ASSERT_TRUE(done.get());
        openWhileAlive = FServer.FSimulator.fnOpenHttpsConnections();
    } else {
        std::thread thread([&work, &end] {
            work();
            end.get_future().wait();
        });
        const bool ok = done.get();
        openWhileAlive = FServer.FSimulator.fnOpenHttpsConnections();
        end.set_value();
        thread.join();
        ASSERT_TRUE(ok);
    }

    EXPECT_EQ(openWhileAlive, 1);
    EXPECT_TRUE(fnWaitForCondition([this] { return FServer.FSimulator.fnOpenHttpsConnections() == 0; }));
}

INSTANTIATE_TEST_SUITE_P(Threads, HttpConnectionThreadTest,
                         ::testing::Values(TThreadCase{"MessageThread", tkMessageThread},
                                           TThreadCase{"PlainThread", tkPlainThread}),
                         [](const auto& info) { return std::string(info.param.FName); });

// A request that only reads (a query, any GET) whose kept connection broke
// before any reply goes out once more, on a new connection, and gets its
// reply; an action stays sent once (above).
namespace {

struct TReadOnlyCase
{
    const char* FName;
    bool FGet;
    bool FIsQuery;
};

void PrintTo(const TReadOnlyCase& row, std::ostream* out)
{
    *out << row.FName;
}

class HttpConnectionReadOnlyTest : public HttpConnectionTest, public ::testing::WithParamInterface<TReadOnlyCase>
{
protected:
    THttpRequest fnReadOnlyRequest(const QString& path) const
    {
        THttpRequest request = fnRequest(path);
        request.FGet = GetParam().FGet;
        request.FIsQuery = GetParam().FIsQuery;
        return request;
    }
};

} // namespace

TEST_P(HttpConnectionReadOnlyTest, AReadWhoseKeptConnectionBreaksIsSentOnceMore)
{
    ASSERT_TRUE(fnHttpPost(fnRequest(cFirstPath)).FOk);
    FServer.FSimulator.prScript(cSecondPath, TSimReply::fnReset());

    const THttpResult result = fnHttpPost(fnReadOnlyRequest(cSecondPath));

    EXPECT_TRUE(result.FOk) << result.FError.toStdString();
    EXPECT_EQ(FServer.FSimulator.fnRequests(cSecondPath).size(), 2);
    EXPECT_EQ(fnConnections(), 2);
}

// The second send is the only one: when it breaks too, the read fails.
TEST_P(HttpConnectionReadOnlyTest, AReadIsSentOnceMoreAndNoFurther)
{
    ASSERT_TRUE(fnHttpPost(fnRequest(cFirstPath)).FOk);
    for (int i = 0; i < 3; ++i)
        FServer.FSimulator.prScript(cSecondPath, TSimReply::fnReset());

    const THttpResult result = fnHttpPost(fnReadOnlyRequest(cSecondPath));

    EXPECT_FALSE(result.FOk);
    EXPECT_EQ(result.FErrorKind, ekTransfer) << result.FError.toStdString();
    EXPECT_EQ(FServer.FSimulator.fnRequests(cSecondPath).size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Reads, HttpConnectionReadOnlyTest,
                         ::testing::Values(TReadOnlyCase{"QueryPost", false, true},
                                           TReadOnlyCase{"Get", true, false}),
                         [](const auto& info) { return std::string(info.param.FName); });

// A connection idle for the reuse limit is not used again: a server that
// keeps idle connections just that long closes it as the request comes,
// which would break an action that may not go out twice.
TEST_F(HttpConnectionTest, AConnectionIdleForTheReuseLimitIsNotUsedAgain)
{
    constexpr int cLimitMs = cHttpReuseIdleSeconds * 1000;
    FServer.FSimulator.prSetKeepIdleLimit(cLimitMs);
    ASSERT_TRUE(fnHttpPost(fnRequest(cFirstPath)).FOk);
    const auto idleSince = std::chrono::steady_clock::now();
    ASSERT_TRUE(fnWaitForCondition(
        [&] { return std::chrono::steady_clock::now() - idleSince >= std::chrono::milliseconds(cLimitMs); }));

    const THttpResult result = fnHttpPost(fnRequest(cSecondPath));

    EXPECT_TRUE(result.FOk) << result.FError.toStdString();
    EXPECT_EQ(fnConnections(), 2);
    const QList<TSimRequest> seen = FServer.FSimulator.fnRequests(cSecondPath);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_FALSE(seen.first().FUnanswered);
}
