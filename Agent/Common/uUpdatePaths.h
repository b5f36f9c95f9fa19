#pragma once

#include <QString>

// Names and paths of an update set come from the service (the file list)
// or from the update folder (the list of moves); neither may reach outside
// the folder they are meant for. Both separators count; "//" reads as "/".

// True for one plain name: not empty, no separator, not "." or "..".
bool fnIsPlainFileName(const QString& name);

// The path of the relative text below the root folder (which ends in "/"):
// false when the text is absolute (also "C:..."), holds a ".." part, or
// passes a symbolic link that exists below the root.
bool fnJoinInside(const QString& root, const QString& relative, QString& path);

// The part of the path below the root folder; empty when it is not below it.
QString fnRelativeTo(const QString& root, const QString& path);
