/*
 * Tests starting a detached program and handing it a secret. fnStartDetached starts a program that
 * is not this process's child and, when given a secret, puts an "fd:N" argument on its command
 * line in place of the secret, N naming a descriptor the program reads the secret from.
 * fnReadHandedSecret is the receiving side: it reads such a descriptor to its end and closes it,
 * and refuses anything that is not a hand-over. A last test checks that a QProcess prepared with
 * prStartWithOwnStreamsOnly passes on only descriptors 0, 1 and 2.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>

#include "Platform/Process.h"
#include "tests/support/TestSupport.h"

namespace {

// F_GETFD succeeds on any open descriptor and returns -1 on a closed one, so this tests openness
// without reading or changing the descriptor.
bool fnIsOpen(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1;
}

// A pipe of the test's own; either end may be closed early.
struct TTestPipe
{
    // -1 marks an end that was never opened or has been closed.
    int FRead = -1;
    int FWrite = -1;

    TTestPipe()
    {
        int fds[2];
        if (::pipe(fds) == 0) {
            FRead = fds[0];
            FWrite = fds[1];
        }
    }
    // The read end is checked before closing because fnReadHandedSecret closes the descriptor it
    // reads from.
    ~TTestPipe()
    {
        prCloseWrite();
        if (FRead >= 0 && fnIsOpen(FRead))
            ::close(FRead);
    }
    TTestPipe(const TTestPipe&) = delete;
    TTestPipe& operator=(const TTestPipe&) = delete;

    // ASSERT inside a void member ends only this member on failure, not the calling test.
    void prWrite(const QByteArray& bytes) { ASSERT_EQ(::write(FWrite, bytes.constData(), bytes.size()), bytes.size()); }
    void prCloseWrite()
    {
        if (FWrite >= 0)
            ::close(FWrite);
        FWrite = -1;
    }
    // The argument form a receiver expects: read end 7 gives "fd:7".
    QString fnName() const { return QStringLiteral("fd:%1").arg(FRead); }
};

// The shell stands in for a started program: it copies what its first
// argument's descriptor holds and the command line that others can see.
const QString cShell = QStringLiteral("/bin/sh");
// Strips "fd:" from $1 to read the secret through /dev/fd, copies the shell's own command line
// with its NUL separators turned into spaces, and records its pid; writing to ".part" and renaming
// last makes the output file appear only when complete, which is what the tests wait for.
const QString cReport = QStringLiteral(
    "cat \"/dev/fd/${1#fd:}\" > \"$2.part\"; tr '\\000' ' ' < /proc/$$/cmdline > \"$2.cmdline\"; echo $$ > \"$2.pid\";"
    " mv \"$2.part\" \"$2\"");

}  // namespace

TEST(ProcessStart, TheSecretArrivesThroughThePipeAndNotOnTheCommandLine)
{
    TTestDir dir;
    const QString out = dir.fnFile(QStringLiteral("secret"));
    // A fixed test value; the checks only need it to be recognisable on the command line.
    const QByteArray secret = QByteArrayLiteral("U2KfrJAcB8QwCQKufEnwmNC=");
    // With 3 as the last argument the hand-over sits at index 3 of the list, so the shell sees
    // "sh" as $0, the "fd:N" argument as $1 and the output path as $2.
    const TStartResult result = fnStartDetached(cShell, {QStringLiteral("-c"), cReport, QStringLiteral("sh"), out}, secret, 3);
    ASSERT_TRUE(result.fnStarted()) << result.FError.toStdString();
    ASSERT_TRUE(fnWaitUntil([&] { return QFileInfo::exists(out); }));

    EXPECT_EQ(fnReadFile(out), secret);
    const QByteArray commandLine = fnReadFile(out + QStringLiteral(".cmdline"));
    EXPECT_FALSE(commandLine.contains(secret)) << commandLine.constData();
    EXPECT_TRUE(commandLine.contains(" fd:")) << commandLine.constData();
    // The pid the script wrote must equal FPid, so FPid names the started program itself.
    EXPECT_EQ(fnReadFile(out + QStringLiteral(".pid")).trimmed().toLongLong(), result.FPid);
    // Started on its own: never this process's child, so nothing to reap.
    errno = 0;
    EXPECT_EQ(::waitpid(static_cast<pid_t>(result.FPid), nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(ProcessStart, WithoutASecretTheArgumentsStayAsGiven)
{
    TTestDir dir;
    const QString out = dir.fnFile(QStringLiteral("args"));
    const QString script = QStringLiteral("echo \"$1|$2\" > \"$3.part\"; mv \"$3.part\" \"$3\"");
    // With no secret, "0" and "RELOGIN" reach the script unchanged as $1 and $2, and no fd:
    // argument is inserted.
    const TStartResult result = fnStartDetached(
        cShell, {QStringLiteral("-c"), script, QStringLiteral("sh"), QStringLiteral("0"), QStringLiteral("RELOGIN"), out});
    ASSERT_TRUE(result.fnStarted()) << result.FError.toStdString();
    ASSERT_TRUE(fnWaitUntil([&] { return QFileInfo::exists(out); }));
    EXPECT_EQ(fnReadFile(out), QByteArrayLiteral("0|RELOGIN\n"));
}

TEST(ProcessStart, AStartThatCannotRunSaysWhy)
{
    struct TCase
    {
        const char* FName;
        QString FProgram;
        QByteArray FSecret;
        const char* FErrorPart;
    };
    // Each start must fail with pid 0 and an error naming its cause: an exec failure, a path that
    // is not absolute, and a secret one byte over cMaxHandedSecretSize.
    const TCase cases[] = {
        {"MissingProgram", QStringLiteral("/nonexistent/QXAgent"), QByteArrayLiteral("x"), "exec"},
        {"RelativePath", QStringLiteral("QXAgent"), QByteArray(), "absolute"},
        {"SecretTooLong", cShell, QByteArray(cMaxHandedSecretSize + 1, 'x'), "too long"},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.FName);
        const TStartResult result = fnStartDetached(row.FProgram, {QStringLiteral("-c"), QStringLiteral("true")}, row.FSecret);
        EXPECT_FALSE(result.fnStarted());
        EXPECT_EQ(result.FPid, 0);
        EXPECT_TRUE(result.FError.contains(QLatin1String(row.FErrorPart))) << result.FError.toStdString();
    }
}

TEST(HandedSecret, ReadToTheEndAndTheDescriptorClosed)
{
    TTestPipe pipe;
    pipe.prWrite(QByteArrayLiteral("sealed text"));
    pipe.prCloseWrite();
    QByteArray secret;
    QString error;
    // End-of-file comes only because the write end was closed above.
    ASSERT_TRUE(fnReadHandedSecret(pipe.fnName(), secret, error)) << error.toStdString();
    EXPECT_EQ(secret, QByteArrayLiteral("sealed text"));
    EXPECT_FALSE(fnIsOpen(pipe.FRead));
}

TEST(HandedSecret, WhatIsNotAHandOverIsRefused)
{
    TTestDir dir;
    QFile plainFile(dir.fnFile(QStringLiteral("plain")));
    ASSERT_TRUE(plainFile.open(QIODevice::ReadWrite));
    TTestPipe pipe;
    pipe.prWrite(QByteArrayLiteral("x"));
    pipe.prCloseWrite();

    struct TCase
    {
        const char* FName;
        QString FArgument;
    };
    // Rows in order: no "fd:" prefix, no number, a non-numeric number, a standard stream, a
    // descriptor that is not open, a regular file rather than a pipe, and a bare number without
    // the prefix.
    const TCase cases[] = {
        {"CipherText", QStringLiteral("U2VhbGVk")},
        {"NoNumber", QStringLiteral("fd:")},
        {"NotANumber", QStringLiteral("fd:x3")},
        {"StandardStream", QStringLiteral("fd:0")},
        {"ClosedDescriptor", QStringLiteral("fd:1000")},
        {"PlainFile", QStringLiteral("fd:%1").arg(plainFile.handle())},
        {"NumberWithoutPrefix", QString::number(pipe.FRead)},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.FName);
        // Starts non-empty so the check below shows a refusal clears the output.
        QByteArray secret = QByteArrayLiteral("old");
        QString error;
        EXPECT_FALSE(fnReadHandedSecret(row.FArgument, secret, error));
        EXPECT_TRUE(secret.isEmpty());
        EXPECT_FALSE(error.isEmpty());
    }
    // Descriptors that were not a hand-over are left as they were.
    EXPECT_TRUE(fnIsOpen(plainFile.handle()));
    EXPECT_TRUE(fnIsOpen(pipe.FRead));
}

TEST(HandedSecret, AWriterThatNeverFinishesOrSendsTooMuchFails)
{
    {
        TTestPipe open;
        open.prWrite(QByteArrayLiteral("partial"));
        QByteArray secret;
        QString error;
        // The write end stays open, so end-of-file never comes; the last argument, 100, bounds the
        // wait, and the error must say the secret did not arrive in time.
        EXPECT_FALSE(fnReadHandedSecret(open.fnName(), secret, error, 100));
        EXPECT_TRUE(error.contains(QLatin1String("in time"))) << error.toStdString();
    }
    {
        TTestPipe large;
        // One byte over the limit with the write end closed, so the refusal comes from size rather
        // than from waiting.
        large.prWrite(QByteArray(cMaxHandedSecretSize + 1, 'x'));
        large.prCloseWrite();
        QByteArray secret;
        QString error;
        EXPECT_FALSE(fnReadHandedSecret(large.fnName(), secret, error));
        EXPECT_TRUE(secret.isEmpty());
    }
}

// A program that this process waits for or talks to over its standard
// streams gets those and nothing else, not a descriptor that a library left
// without close-on-exec (as curl leaves its wake-up pair).
TEST(ProcessStart, AWaitedProgramGetsOnlyItsStandardStreams)
{
    int leaky[2] = {-1, -1};
    // A socket pair made without close-on-exec, standing in for a descriptor a library leaves
    // open.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, leaky), 0);
    QProcess process;
    prStartWithOwnStreamsOnly(process);
    // The shell expands $$ to its own pid, so ls lists the started shell's descriptors.
    process.start(cShell, {QStringLiteral("-c"), QStringLiteral("ls /proc/$$/fd")});
    ASSERT_TRUE(process.waitForFinished(30000));

    QSet<int> seen;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty())
            seen.insert(line.trimmed().toInt());
    // Only 0, 1 and 2 may remain; an inherited end of the pair would show as an extra number.
    EXPECT_EQ(seen, QSet<int>({0, 1, 2}));
    ::close(leaky[0]);
    ::close(leaky[1]);
}
