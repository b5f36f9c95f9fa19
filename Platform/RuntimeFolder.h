#pragma once

#include <functional>

#include <QString>

// The folder where the programs of one user keep their lock files and local
// links: the user's runtime folder when it can be used (its own, open to
// nobody else), else a folder of the user's own under the user's data
// folder, kept to its owner. No other user may create, replace or lock a
// file in either, so none can hold a writer or a start up.

// The folder, without a trailing "/"; empty when neither can be used (the
// data folder's one belongs to someone else), and then no path is to be
// built on it.
QString fnRuntimeFolder();

// A path in that folder; empty when there is none.
QString fnRuntimeFolderFile(const QString& name);

// Who is told that the fallback folder stands in for the runtime folder (or
// that no folder can be used): told once per folder, and a note made before
// anyone listens is told when the first listener comes.
using TRuntimeFolderLog = std::function<void(const QString& text)>;
void prSetRuntimeFolderLog(TRuntimeFolderLog log);
