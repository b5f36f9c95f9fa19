/*
 * Checks names and relative paths before they are joined to an update folder, so that a listed
 * name cannot lead out of it. fnJoinInside normalises separators, rejects absolute paths, ".."
 * parts and links on the way, and builds the joined path; fnRelativeTo splits a full path back
 * into its part below the root.
 */
#include "Agent/Common/uUpdatePaths.h"

#include <QFileInfo>
#include <QStringList>

bool fnIsPlainFileName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           name != QLatin1String(".") && name != QLatin1String("..");
}

bool fnJoinInside(const QString& root, const QString& relative, QString& path)
{
    QString text = relative;
    // Backslashes become slashes first, so the same tests below cover both separators.
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A ':' as second character catches drive paths such as "C:x", which have no leading slash.
    if (root.isEmpty() || !root.endsWith(QLatin1Char('/')) || text.startsWith(QLatin1Char('/')) ||
        (text.size() >= 2 && text.at(1) == QLatin1Char(':')))
        return false;
    QStringList parts;
    // SkipEmptyParts makes "a//b" read as "a/b"; "." parts are dropped, so "./a" yields root +
    // "a".
    for (const QString& part : text.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            return false;
        if (part != QLatin1String("."))
            parts.append(part);
    }
    if (parts.isEmpty())
        return false;
    QString walked = root;
    for (const QString& part : parts) {
        walked += part;
        // Each prefix is tested in turn, so a link anywhere along the way rejects the path, not
        // only one at its end.
        if (QFileInfo(walked).isSymLink())
            return false;
        walked += QLatin1Char('/');
    }
    path = root + parts.join(QLatin1Char('/'));
    return true;
}

QString fnRelativeTo(const QString& root, const QString& path)
{
    // A plain text prefix test: root "C:/u/" and "C:/u/a/b" give "a/b"; case and separators must
    // match exactly.
    return path.startsWith(root) ? path.mid(root.size()) : QString();
}
