#include "TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

bool fnWaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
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
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size()
           && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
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
    : FName(name)
    , FWasSet(qEnvironmentVariableIsSet(name))
    , FOldValue(qgetenv(name))
{
    qputenv(name, value);
}

TScopedEnv::~TScopedEnv()
{
    if (FWasSet)
        qputenv(FName, FOldValue);
    else
        qunsetenv(FName);
}
