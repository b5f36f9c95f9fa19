#include "tests/support/PrivateMounts.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

namespace {

// A child that could not do its part ends with this plus its errno.
constexpr int cChildFailed = 100;

// The mount namespace's identity, as the kernel shows it; 0 when unknown.
ino_t fnNamespaceOf(const QString& procFolder)
{
    struct stat info {};
    return ::stat(QFile::encodeName(procFolder + QStringLiteral("/ns/mnt")).constData(), &info) == 0 ? info.st_ino : 0;
}

} // namespace

TPrivateMounts::TPrivateMounts()
    : FWorkingFolder(QFile::encodeName(QDir::currentPath()))
{
    if (::geteuid() != 0) {
        FError = QStringLiteral("a mount namespace of the test's own needs root");
        return;
    }
    FKeeper.setChildProcessModifier([] {
        // Nothing mounted inside reaches the namespace the test runs in.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            ::_exit(cChildFailed + errno);
    });
    FKeeper.setStandardOutputFile(QProcess::nullDevice());
    FKeeper.start(QStringLiteral("/bin/cat"), {});
    if (!FKeeper.waitForStarted(30000)) {
        FError = QStringLiteral("the namespace's keeper did not start: ") + FKeeper.errorString();
        return;
    }
    const QString keeper = QStringLiteral("/proc/%1").arg(FKeeper.processId());
    const ino_t inside = fnNamespaceOf(keeper);
    if (inside == 0 || inside == fnNamespaceOf(QStringLiteral("/proc/self"))) {
        FError = QStringLiteral("no mount namespace of its own could be made (unshare: %1)")
                     .arg(FKeeper.waitForFinished(10000) ? QString::fromLocal8Bit(std::strerror(FKeeper.exitCode() - cChildFailed))
                                                         : QStringLiteral("the same namespace"));
        return;
    }
    FNamespace = ::open(QFile::encodeName(keeper + QStringLiteral("/ns/mnt")).constData(), O_RDONLY | O_CLOEXEC);
    if (FNamespace < 0)
        FError = QStringLiteral("the namespace cannot be entered: ") + QString::fromLocal8Bit(std::strerror(errno));
}

TPrivateMounts::~TPrivateMounts()
{
    if (FNamespace >= 0)
        ::close(FNamespace);
    if (FKeeper.state() != QProcess::NotRunning) {
        FKeeper.closeWriteChannel();
        if (!FKeeper.waitForFinished(10000)) {
            FKeeper.kill();
            FKeeper.waitForFinished(10000);
        }
    }
}

bool TPrivateMounts::fnEnterInChild() const
{
    return FNamespace >= 0 && ::setns(FNamespace, CLONE_NEWNS) == 0 && ::chdir(FWorkingFolder.constData()) == 0;
}

bool TPrivateMounts::fnMount(const QString& source, const QString& target, const char* type, unsigned long flags,
                             const QString& data, QString& error) const
{
    if (FNamespace < 0) {
        error = FError;
        return false;
    }
    const QByteArray nativeSource = QFile::encodeName(source);
    const QByteArray nativeTarget = QFile::encodeName(target);
    const QByteArray nativeData = data.toUtf8();
    QProcess mounter;
    mounter.setChildProcessModifier([this, nativeSource, nativeTarget, type, flags, nativeData] {
        if (!fnEnterInChild())
            ::_exit(cChildFailed + errno);
        if (::mount(nativeSource.isEmpty() ? nullptr : nativeSource.constData(), nativeTarget.constData(), type, flags,
                    nativeData.isEmpty() ? nullptr : nativeData.constData()) != 0)
            ::_exit(cChildFailed + errno);
    });
    mounter.start(QStringLiteral("/bin/true"), {});
    if (!mounter.waitForFinished(30000) || mounter.exitStatus() != QProcess::NormalExit) {
        error = QStringLiteral("mount %1: did not end").arg(target);
        return false;
    }
    if (mounter.exitCode() != 0) {
        error = QStringLiteral("mount %1: %2")
                    .arg(target, QString::fromLocal8Bit(std::strerror(mounter.exitCode() - cChildFailed)));
        return false;
    }
    return true;
}

QString TPrivateMounts::fnInside(const QString& path) const
{
    return QStringLiteral("/proc/%1/root%2").arg(FKeeper.processId()).arg(path);
}

void TPrivateMounts::prStartInside(QProcess& process, uid_t user, gid_t group) const
{
    process.setChildProcessModifier([this, user, group] {
        if (!fnEnterInChild())
            ::_exit(127);
        if (user != ::geteuid() && (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(user) != 0))
            ::_exit(127);
    });
}
