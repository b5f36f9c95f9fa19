#include "Platform/OwnerOnly.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr QFileDevice::Permissions cOwnerRights = cOwnerOnlyFolder;
constexpr QFileDevice::Permissions cOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup
    | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

} // namespace

bool fnRestrictToOwner(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || !(info.permissions() & cOthers))
        return true;
    // The owner's own rights stay as they are: a folder made read-only stays so.
    return QFile::setPermissions(path, info.permissions() & cOwnerRights);
}

bool fnMakeOwnerOnlyFolder(const QString& folder)
{
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return false;
    // Changed through its own descriptor, never through a link: a link's
    // target may be any folder of the user's (their documents).
    const int handle = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (handle < 0)
        return false;
    struct stat info {};
    bool restricted = ::fstat(handle, &info) == 0;
    if (restricted && (info.st_mode & 077) != 0)
        restricted = ::fchmod(handle, info.st_mode & 0700) == 0;
    ::close(handle);
    return restricted;
}
