#include "Platform/OwnerOnly.h"

#include <QDir>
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
    return fnRestrictToOwner(folder);
}
