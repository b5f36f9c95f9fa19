#pragma once

#include <QString>

// String values under key paths ("Software\Name"), kept in one INI file that
// every program of an installation opens by the same path. The file may hold
// secrets, so it is created readable by its owner only (0600, its folder 0700);
// a file found wider is narrowed when it is read or written. Each call opens
// and closes the file, so calls from several threads and processes see each
// other's writes.

// The stored value, or the default when the value or the file is missing.
QString fnRegistryRead(const QString& fileName, const QString& keyPath, const QString& name,
                       const QString& defaultValue);

// Writes the value, creating the file and its key when missing; false with a
// reason when the file cannot be created or written.
bool fnRegistryWrite(const QString& fileName, const QString& keyPath, const QString& name, const QString& value,
                     QString* error = nullptr);

// Removes the value; true also when it did not exist.
bool fnRegistryDelete(const QString& fileName, const QString& keyPath, const QString& name,
                      QString* error = nullptr);
