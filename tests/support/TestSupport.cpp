#include "TestSupport.h"

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

bool fnWaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        // The deadline is only checked after a failed try, so a condition that holds at once
        // returns true even with a zero deadline. Each round runs events for up to 10 ms and then
        // sleeps 1 ms.
        if (timer.elapsed() > deadline.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

bool fnWriteExecutable(const QString& path, const QByteArray& text)
{
    QFile file(path);
    // A short write counts as failure. The permissions become exactly 0700, whatever they were
    // before.
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size()
           && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QSet<int> fnOpenDescriptors(qint64 pid)
{
    QSet<int> descriptors;
    const QStringList names =
        QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names)
        descriptors.insert(name.toInt());
    return descriptors;
}

// The shell reads its script through a descriptor of its own: the stand-in
// runs its work in a shell that has none, so that what it holds is only what
// it was started with.
TUrlOpenerStandIn::TUrlOpenerStandIn(bool held)
    : FProgram(FDir.path() + QStringLiteral("/opener"))
{
    // Each start appends "pid address" to the record. The inner sh gets the script path as $0 and
    // the address as $1, and its loop gives up after 1200 rounds of 0.05 s, about a minute.
    fnWriteExecutable(FProgram,
                      "#!/bin/sh\n"
                      "exec /bin/sh -c 'printf \"%s %s\\n\" \"$$\" \"$1\" >> \"$0.record\"; i=0;"
                      " while [ ! -e \"$0.done\" ] && [ $i -lt 1200 ]; do sleep 0.05; i=$((i + 1)); done'"
                      " \"$0\" \"$1\"\n");
    if (!held)
        QFile(FProgram + QStringLiteral(".done")).open(QIODevice::WriteOnly);
    FVariable = std::make_unique<TScopedEnv>("QX_URL_OPENER", QFile::encodeName(FProgram));
}

TUrlOpenerStandIn::~TUrlOpenerStandIn()
{
    prLetGo();
}

QStringList TUrlOpenerStandIn::fnRecords() const
{
    QFile file(FProgram + QStringLiteral(".record"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

QStringList TUrlOpenerStandIn::fnOpened() const
{
    QStringList addresses;
    for (const QString& record : fnRecords())
        addresses.append(record.section(u' ', 1));
    return addresses;
}

QList<qint64> TUrlOpenerStandIn::fnPids() const
{
    QList<qint64> pids;
    for (const QString& record : fnRecords())
        pids.append(record.section(u' ', 0, 0).toLongLong());
    return pids;
}

bool TUrlOpenerStandIn::fnWaitOpened(const QStringList& addresses) const
{
    // The whole lists must be equal: an extra or reordered start makes it wait out the deadline
    // and return false.
    return fnWaitUntil([&] { return fnOpened() == addresses; });
}

void TUrlOpenerStandIn::prClear()
{
    // Only the record is removed, so later fnOpened and fnPids see only later starts, and prLetGo
    // no longer waits for the cleared ones.
    QFile::remove(FProgram + QStringLiteral(".record"));
}

void TUrlOpenerStandIn::prLetGo()
{
    // The done file comes first so every waiting start leaves its loop. Each recorded pid is then
    // waited on until its /proc entry is gone, up to 30 s each.
    QFile(FProgram + QStringLiteral(".done")).open(QIODevice::WriteOnly);
    for (const qint64 pid : fnPids())
        fnWaitUntil([pid] { return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)); }, std::chrono::seconds(30));
}

TFullDisk::TFullDisk(uint64_t maxFileBytes)
{
    // Crossing the limit also raises SIGXFSZ, which would end the test.
    FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit changes. With the default of 0, any write that grows a file fails.
    struct rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    FOldSoftLimit = limit.rlim_cur;
    limit.rlim_cur = maxFileBytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

TFullDisk::~TFullDisk()
{
    struct rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = FOldSoftLimit;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, FOldHandler);
}

std::unique_ptr<QProcess> fnStartReadyProcess(const QString& program, const QStringList& arguments)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(program, arguments);
    if (!process->waitForStarted(-1))
        return nullptr;
    // Reads until a whole line is buffered, so "ready" split over several reads still matches.
    while (!process->canReadLine())
        if (!process->waitForReadyRead(-1))
            return nullptr;
    // Any first line other than exactly "ready\n" gives null, and destroying the QProcess then
    // kills the helper.
    return process->readLine() == "ready\n" ? std::move(process) : nullptr;
}

QStringList fnFolderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TTestDir::TTestDir() = default;

QString TTestDir::fnPath() const
{
    return FDir.path() + QLatin1Char('/');
}

QString TTestDir::fnFile(const QString& name) const
{
    return fnPath() + name;
}

TScopedEnv::TScopedEnv(const char* name, const QByteArray& value)
    : TScopedEnv(name, euUnset)
{
    qputenv(name, value);
}

TScopedEnv::TScopedEnv(const char* name, TEnvUnset)
    : FName(name)
    , FWasSet(qEnvironmentVariableIsSet(name))
    , FOldValue(qgetenv(name))
{
    qunsetenv(name);
}

TScopedEnv::~TScopedEnv()
{
    // A variable that was set but empty is restored as set and empty, because FWasSet is kept
    // apart from the value.
    if (FWasSet)
        qputenv(FName, FOldValue);
    else
        qunsetenv(FName);
}

bool fnMakeFolderOf(const QString& folder, unsigned owner, unsigned mode)
{
    const QByteArray native = QFile::encodeName(folder);
    // The owner id serves as both user and group. The steps stop at the first failure, so a folder
    // may be left made but not chowned.
    return QDir().mkpath(folder) && ::chown(native.constData(), uid_t(owner), gid_t(owner)) == 0 &&
           ::chmod(native.constData(), mode_t(mode)) == 0;
}

bool fnOnOneFileSystem(const QString& first, const QString& second)
{
    struct stat firstInfo {};
    struct stat secondInfo {};
    return ::stat(QFile::encodeName(first).constData(), &firstInfo) == 0 &&
           ::stat(QFile::encodeName(second).constData(), &secondInfo) == 0 && firstInfo.st_dev == secondInfo.st_dev;
}

QByteArray fnReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString fnReadFolderText(const QString& folder, const QStringList& nameFilters)
{
    QString text;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(nameFilters, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}

int fnFileMode(const QString& path)
{
    const QFile::Permissions permissions = QFile::permissions(path);
    // Maps each Qt flag to its octal chmod bit. For example, owner read and write plus group and
    // other read give 0400|0200|040|04 = 0644.
    const QPair<QFile::Permission, int> bits[] = {
        {QFile::ReadOwner, 0400}, {QFile::WriteOwner, 0200}, {QFile::ExeOwner, 0100},
        {QFile::ReadGroup, 040},  {QFile::WriteGroup, 020},  {QFile::ExeGroup, 010},
        {QFile::ReadOther, 04},   {QFile::WriteOther, 02},   {QFile::ExeOther, 01}};
    int mode = 0;
    for (const auto& [permission, bit] : bits) {
        if (permissions.testFlag(permission))
            mode |= bit;
    }
    return mode;
}

uint64_t fnFileInode(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}
