#pragma once

#include <QString>

// The "Run" value of a program: an XDG autostart entry "<name>.desktop" in
// the user's autostart folder ($XDG_CONFIG_HOME/autostart), which starts the
// program when the user's desktop session begins.

QString fnAutostartDir();
// True when the entry exists; its program path in `programPath`.
bool fnReadRunValue(const QString& name, QString* programPath = nullptr);
bool fnWriteRunValue(const QString& name, const QString& programPath);
// True when the entry is gone afterwards.
bool fnDeleteRunValue(const QString& name);
