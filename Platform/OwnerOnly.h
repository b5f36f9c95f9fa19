#pragma once

#include <QFileDevice>
#include <QString>

// Files that hold secrets or customers' data (tokens, order bodies in the
// logs) are kept to their owner: folders 0700, files 0600.

inline constexpr QFileDevice::Permissions cOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
inline constexpr QFileDevice::Permissions cOwnerOnlyFolder = cOwnerOnlyFile | QFileDevice::ExeOwner;

// Takes every right of group and others from an existing file or folder,
// leaving the owner's rights as they are; true when nobody else has any
// right afterwards, also when nothing exists at the path.
bool fnRestrictToOwner(const QString& path);

// Creates the folder with its parents when missing and restricts it to its
// owner; false when it cannot be created or restricted, or when it is a link
// (whose target keeps its rights).
bool fnMakeOwnerOnlyFolder(const QString& folder);
