#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QProcess>
#include <QString>

// A mount namespace of the test's own: what the test mounts there (a home
// made read-only, a small file system, a user database of its own) is seen
// by the processes it starts inside and nowhere else. A keeper process holds
// it; it reads its input until the test closes it, so the namespace and its
// mounts go with the test however the test ends. Needs root.
class TPrivateMounts
{
public:
    TPrivateMounts();
    ~TPrivateMounts();
    TPrivateMounts(const TPrivateMounts&) = delete;
    TPrivateMounts& operator=(const TPrivateMounts&) = delete;

    // Empty when the namespace stands; else why it could not be made.
    QString fnError() const { return FError; }

    // mount(2) inside the namespace; false with the reason.
    bool fnMount(const QString& source, const QString& target, const char* type, unsigned long flags,
                 const QString& data, QString& error) const;
    // The path as the namespace sees it, reachable from the test (as root).
    QString fnInside(const QString& path) const;
    // Makes the process start inside the namespace, as the user and group
    // given (the test's own: as it is).
    void prStartInside(QProcess& process, uid_t user, gid_t group) const;

private:
    // In a child between fork and exec: enters the namespace where the
    // child was, in the test's working folder; false when it could not.
    bool fnEnterInChild() const;

    QProcess FKeeper;
    int FNamespace = -1;
    QByteArray FWorkingFolder;
    QString FError;
};
