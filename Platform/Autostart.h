#pragma once

#include <QString>
#include <QStringList>

// XDG autostart entries "<name>.desktop" in the user's autostart folder
// ($XDG_CONFIG_HOME/autostart): every XDG desktop runs their command when the
// user's graphical session begins.

QString fnAutostartDir();
// True when the entry exists; its command (program, then arguments) in
// `command`.
bool fnReadAutostartEntry(const QString& name, QStringList* command = nullptr);
bool fnWriteAutostartEntry(const QString& name, const QStringList& command);
// True when the entry is gone afterwards.
bool fnDeleteAutostartEntry(const QString& name);

// The "Run" value of a program: an entry that starts the program alone.
bool fnReadRunValue(const QString& name, QString* programPath = nullptr);
bool fnWriteRunValue(const QString& name, const QString& programPath);
bool fnDeleteRunValue(const QString& name);

// The Exec= value of a desktop entry for a command, and back (the quoting
// and escaping of the desktop entry format).
QString fnCommandToExec(const QStringList& command);
QStringList fnExecToCommand(const QString& exec);
