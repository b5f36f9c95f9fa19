#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "Agent/Common/uPatcherLink.h"
#include "Platform/Http.h"
#include "Platform/Process.h"
#include "SimulatorFixture.h"
#include "tests/support/TestSupport.h"

// A program the agent starts (the downloader, the patcher, the next instance
// of a restart) holds no descriptor of the agent's, not even those of the
// HTTPS connection the calling thread keeps: only the standard streams and
// the pipe it is handed on purpose.

namespace {

// The shell stands in for the started program: it names the descriptor its
// command line hands it, then waits to be looked at from outside (the
// shell's own redirections would show in a listing it made itself), and
// not for ever, should the test stop half-way.
const QString cShell = QStringLiteral("/bin/sh");
const QString cNameAndWait = QStringLiteral(
    "echo \"${1#fd:}\" > \"$2.part\"; mv \"$2.part\" \"$2\"; i=0;"
    " while [ ! -e \"$2.done\" ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i + 1)); done");

} // namespace

TEST(StartedProgram, SeesNoDescriptorButTheStandardStreamsAndTheHandedPipe)
{
    TSimulatorLink server;
    QString error;
    ASSERT_TRUE(server.fnStart(QString(), error)) << error.toStdString();
    // A request on this thread leaves its connection and its handle kept.
    THttpRequest request;
    request.FUrl = server.FSimulator.fnBaseUrl() + QStringLiteral("/kept/first");
    request.FBody = "{}";
    request.FCaFile = gHttpsCaFile.fnGet();
    ASSERT_TRUE(fnHttpPost(request).FOk);
    ASSERT_EQ(server.FSimulator.fnOpenHttpsConnections(), 1);

    const QString out = server.FLink.FDir.fnFile(QStringLiteral("handed"));
    const TStartResult started = fnStartWithCredentials(
        cShell, {QStringLiteral("-c"), cNameAndWait, QStringLiteral("sh"), out}, 3, QStringLiteral("sealed"));
    ASSERT_TRUE(started.fnStarted()) << started.FError.toStdString();
    ASSERT_TRUE(fnWaitUntil([&] { return QFileInfo::exists(out); }));

    const QSet<int> seen = fnOpenDescriptors(started.FPid);
    QFile done(out + QStringLiteral(".done"));
    EXPECT_TRUE(done.open(QIODevice::WriteOnly));
    const int handed = fnReadFile(out).trimmed().toInt();
    EXPECT_GT(handed, 2);
    EXPECT_EQ(seen, QSet<int>({0, 1, 2, handed}));
    // The shell ends by itself once it sees the mark.
    EXPECT_TRUE(fnWaitProcessEnd(started.FPid, 10000));
}
