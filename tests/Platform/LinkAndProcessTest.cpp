/*
 * Exercises the copy-data link, a local socket a named receiver listens on inside the runtime
 * folder, and the process lookup helpers. Each fixture test points XDG_RUNTIME_DIR, XDG_DATA_HOME
 * and the runtime home at a fresh test folder, then starts a TLinkThread receiver that answers
 * every message with a fixed result and records each one as a pair of number and bytes. Senders
 * reach it through fnSendCopyData, a raw QLocalSocket or a TForeignSender child process. The cases
 * cover the peer-user check, the path length limit, byte-exact delivery, stale socket takeover and
 * the frame size guard. The Process tests check name matching and that the running test never
 * finds or ends itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtEndian>

#include "Platform/CopyData.h"
#include "Platform/Process.h"
#include "tests/support/ForeignSender.h"
#include "tests/support/LinkThread.h"
#include "tests/support/TestRuntimeHome.h"
#include "tests/support/TestSupport.h"

namespace {

// Each test gets its own runtime folder, so links never meet another run's.
class CopyDataTest : public ::testing::Test
{
protected:
    TTestDir FDir;
    // The runtime folder is the test folder without the last character of fnPath, its trailing
    // slash; the data folder and the home are folders inside it.
    TScopedEnv FRuntime{"XDG_RUNTIME_DIR", FDir.fnPath().chopped(1).toLocal8Bit()};
    TScopedEnv FData{"XDG_DATA_HOME", FDir.fnFile(QStringLiteral("data")).toLocal8Bit()};
    // Members are built in declaration order, so the home folder exists before FHome below is
    // built on it.
    const bool FHomeMade = QDir().mkpath(FDir.fnFile(QStringLiteral("home")));
    TScopedRuntimeHome FHome{FDir.fnFile(QStringLiteral("home"))};
};

}  // namespace

TEST_F(CopyDataTest, OnlyAPeerOfTheSameUserIsHeard)
{
    // A sender can only be run as another user by a process that may switch users.
    if (::geteuid() != 0)
        GTEST_SKIP() << "dropping a sender to another user needs root";
    TLinkThread receiver(QStringLiteral("TfrmQXAgentLogin"), 1);
    ASSERT_TRUE(receiver.fnListening());
    // Folders and socket open to everyone, so that only the peer check can
    // tell the senders apart.
    const QString path = fnCopyDataLinkPath(QStringLiteral("TfrmQXAgentLogin"));
    // Walks up from the socket's folder through each parent that still lies inside the test
    // folder, giving group and others the right to pass through; the test folder's own path fails
    // the startsWith test, so it is set just below.
    for (QString folder = QFileInfo(path).absolutePath(); folder.startsWith(FDir.fnPath());
         folder = QFileInfo(folder).absolutePath())
        ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                                      QFileDevice::ExeOther));
    ASSERT_TRUE(QFile::setPermissions(FDir.fnPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                         QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                                         QFileDevice::ExeOther));
    // Any user may now connect to the socket itself, so a refusal can only come from the
    // receiver's check of the peer.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0777), 0);

    struct TCase
    {
        const char* FName;
        bool FAsNobody;
        int FExitCode;
        qsizetype FReceived;
    };
    // Rows run in order against one receiver, so FReceived is a running total: the same-user row
    // adds one message, and the row run as nobody exits with 1 and leaves the count at one.
    const TCase cases[] = {
        {"SameUser", false, 0, 1},
        {"Nobody", true, 1, 1},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.FName);
        TForeignSender sender(path, 1398, row.FAsNobody);
        EXPECT_EQ(sender.fnExitCode(), row.FExitCode);
        EXPECT_EQ(receiver.fnReceived().size(), row.FReceived);
    }
    // The single message heard is the same-user row's, sent with number 1398.
    EXPECT_EQ(receiver.fnReceived().value(0).first, 1398u);
}

namespace {

// A home of the row's length, in characters; the lock folder's links lie
// 30 characters and a link's name below it.
struct THomeLength
{
    const char* FName;
    qsizetype FLength;
    // Whether both windows' links are expected to listen, answer and pass the length check in a
    // home of this length.
    bool FServed;
};

// Lets gtest print a row by its name.
void PrintTo(const THomeLength& row, std::ostream* out)
{
    *out << row.FName;
}

class LinkPathTest : public testing::TestWithParam<THomeLength>
{
protected:
    // A random folder under the system's temporary folder, removed when the fixture ends; the
    // padded home is made inside it.
    QTemporaryDir FDir{QDir::tempPath() + QStringLiteral("/qx-XXXXXX")};

    QString fnHome() const
    {
        const QString base = FDir.path() + QLatin1Char('/');
        // Pads with 'h' so the whole path is exactly FLength characters; with a base of 15
        // characters, a row of 38 adds 23.
        return base + QString(GetParam().FLength - base.size(), QLatin1Char('h'));
    }
};

}  // namespace

// Both windows' links are served in every home up to 55 characters; a
// longer one's links are said to be too long, naming the limit.
TEST_P(LinkPathTest, BothWindowsLinksAreServedInAHomeThatLeavesThemRoom)
{
    ASSERT_TRUE(FDir.isValid());
    // There must be room for the slash and at least one 'h', or the pad count in fnHome would be
    // zero or negative.
    if (FDir.path().size() + 2 > GetParam().FLength)
        GTEST_SKIP() << "the temporary folder's path is longer than the row's home";
    const QString home = fnHome();
    ASSERT_EQ(home.size(), GetParam().FLength);
    ASSERT_TRUE(QDir().mkpath(home));
    const TScopedRuntimeHome scopedHome(home);
    for (const QString& link : {QStringLiteral("TfrmQXAgentLogin"), QStringLiteral("TfrmQXAgentMain")}) {
        SCOPED_TRACE(link.toStdString());
        // The receiver answers 5; in a home too long for the socket it never starts listening.
        const TLinkThread receiver(link, 5);
        EXPECT_EQ(receiver.fnListening(), GetParam().FServed);
        // A served link hands back the receiver's 5; an unserved one gives 0.
        EXPECT_EQ(fnSendCopyData(link, 1, "restore", 5000).FResult, GetParam().FServed ? 5 : 0);
        // The runtime part is 30 characters and a link's name with ".link" is 21 for
        // TfrmQXAgentLogin and 20 for TfrmQXAgentMain, so a 55-character home gives paths of 106
        // and 105, still allowed, while 80 gives 131 and 130.
        const QString path = home + QStringLiteral("/.local/share/QXAgent/runtime/") + link + QStringLiteral(".link");
        // An empty text means the link fits; otherwise the text names the full path and its length
        // against the 106-byte limit.
        EXPECT_EQ(fnCopyDataLinkTooLong(link).toStdString(),
                  GetParam().FServed ? std::string()
                                     : QStringLiteral("the link %1 is %2 bytes long, over the 106 bytes a local "
                                                      "link's path may have")
                                           .arg(path)
                                           .arg(path.size())
                                           .toStdString());
    }
}

// The 55-character row sits exactly on the limit for the longer link's path.
INSTANTIATE_TEST_SUITE_P(Homes, LinkPathTest,
                         testing::Values(THomeLength{"Home38", 38, true}, THomeLength{"Home55", 55, true},
                                         THomeLength{"Home80", 80, false}),
                         [](const testing::TestParamInfo<THomeLength>& info) { return std::string(info.param.FName); });

TEST_F(CopyDataTest, MessagesArriveWithTheirBytesAndTheAnswerComesBack)
{
    TLinkThread receiver(QStringLiteral("TfrmReceiver"), 7);
    ASSERT_TRUE(receiver.fnListening());
    // The link is made inside this test's own folder, never in a shared one.
    EXPECT_TRUE(fnCopyDataLinkPath(QStringLiteral("TfrmReceiver")).startsWith(FDir.fnPath()));

    // Multi-byte UTF-8 text, so any change to a byte on the way would show.
    const QByteArray text = QStringLiteral("업데이트 실패").toUtf8();
    const TCopyDataAnswer first = fnSendCopyData(QStringLiteral("TfrmReceiver"), 1396, text);
    EXPECT_TRUE(first.FDelivered);
    EXPECT_EQ(first.FResult, 7);
    // Sent with no bytes; it arrives as an empty QByteArray, not as a missing message.
    const TCopyDataAnswer second = fnSendCopyData(QStringLiteral("TfrmReceiver"), 1285);
    EXPECT_TRUE(second.FDelivered);
    const auto received = receiver.fnReceived();
    ASSERT_EQ(received.size(), 2);
    // Messages are recorded in the order they were sent, each with its number and bytes unchanged.
    EXPECT_EQ(received[0], qMakePair(quint32(1396), text));
    EXPECT_EQ(received[1], qMakePair(quint32(1285), QByteArray()));
}

TEST_F(CopyDataTest, NoReceiverMeansNotDelivered)
{
    // With nothing listening, the send gives up after the short wait, reporting not delivered and
    // a result of 0.
    const TCopyDataAnswer answer = fnSendCopyData(QStringLiteral("TfrmNobody"), 1285, {}, 500);
    EXPECT_FALSE(answer.FDelivered);
    EXPECT_EQ(answer.FResult, 0);
}

TEST_F(CopyDataTest, AStaleLinkIsTakenOverAndALiveOneIsNot)
{
    // A socket file left by a program that died.
    {
        // A plain file at the link's path, not a socket, standing for what a crashed receiver
        // leaves behind.
        QFile stale(fnCopyDataLinkPath(QStringLiteral("TfrmStale")));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    TLinkThread receiver(QStringLiteral("TfrmStale"), 1);
    ASSERT_TRUE(receiver.fnListening());

    // While the first receiver is live, a second server for the same name must refuse with a
    // reason and leave the first one answering.
    TCopyDataServer second([](quint32, const QByteArray&) { return qint64(2); });
    QString error;
    EXPECT_FALSE(second.fnListen(QStringLiteral("TfrmStale"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(fnSendCopyData(QStringLiteral("TfrmStale"), 1).FResult, 1);
}

TEST_F(CopyDataTest, AnOversizedFrameIsCutOff)
{
    TLinkThread receiver(QStringLiteral("TfrmGuarded"), 1);
    ASSERT_TRUE(receiver.fnListening());
    QLocalSocket socket;
    socket.connectToServer(fnCopyDataLinkPath(QStringLiteral("TfrmGuarded")));
    ASSERT_TRUE(socket.waitForConnected(5000));
    // The header is two little-endian 32-bit words: the message number 1, then a claimed length of
    // 0x7FFFFFFF bytes.
    QByteArray header(8, '\0');
    qToLittleEndian<quint32>(1, header.data());
    qToLittleEndian<quint32>(0x7FFFFFFF, header.data() + 4);
    socket.write(header);
    socket.flush();
    // Polls until the receiver drops the connection; waitForReadyRead gives the socket the chance
    // to notice the close.
    EXPECT_TRUE(fnWaitUntil([&] {
        socket.waitForReadyRead(50);
        return socket.state() == QLocalSocket::UnconnectedState;
    }));
    EXPECT_TRUE(receiver.fnReceived().isEmpty());
    // A 2 MiB payload is refused as well, so the cut-off lies below that size.
    EXPECT_FALSE(fnSendCopyData(QStringLiteral("TfrmGuarded"), 1, QByteArray(2 * 1024 * 1024, 'x')).FDelivered);
}

TEST(Process, ProgramNamesIgnoreCaseAndExe)
{
    struct TCase { const char* executable; const char* name; bool matches; };
    // Matching ignores case and an ".exe" on either side; a name with a folder must match the
    // executable's full path, and a near name, a longer one or an empty one never matches.
    const TCase cases[] = {
        {"/opt/qx/QXDownloader", "QXDownloader.exe", true},
        {"/opt/qx/qxdownloader", "QXDOWNLOADER", true},
        {"/opt/qx/QXDownloader.exe", "qxdownloader", true},
        {"/opt/qx/QXDownloader", "QXDownloader.ex", false},
        {"/opt/qx/QXDownloader2", "QXDownloader", false},
        {"/opt/qx/QXDownloader", "", false},
        {"/opt/qx/QXDownloader", "/opt/qx/qxdownloader.exe", true},
        {"/opt/qx/QXDownloader", "/opt/other/QXDownloader", false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(fnProgramNameMatches(QString::fromLatin1(c.executable), QString::fromLatin1(c.name)), c.matches)
            << c.executable << " / " << c.name;
}

// Other test processes of this executable may run beside this one, so the
// caller is only looked for and aimed at, never killed by name.
TEST(Process, TheCallerIsNeverFoundNorEnded)
{
    const QFileInfo self(QCoreApplication::applicationFilePath());
    const qint64 ownPid = QCoreApplication::applicationPid();
    // Looks up processes with this test's own file name in its own folder; none of them may be the
    // caller itself.
    for (const TProcessEntry& entry : fnFindProcesses(self.fileName(), self.absolutePath()))
        EXPECT_NE(entry.FPid, ownPid);
    // Asking to end the caller must be refused, and the call reports false.
    EXPECT_FALSE(fnEndProcess(TProcessEntry{ownPid, self.canonicalFilePath()}));
}
