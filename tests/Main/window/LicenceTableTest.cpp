#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QStringList>

namespace {

// The C and C++ runtime: part of the system the program runs on, not of
// what it is built with.
bool fnRuntimeSource(const QString& source)
{
    return source == QLatin1String("glibc") || source.startsWith(QLatin1String("gcc-"));
}

// The standard output of a program; empty when it did not run or failed.
QString fnRun(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString fnSourceOf(const QString& package)
{
    return fnRun(QStringLiteral("dpkg-query"), {QStringLiteral("-W"), QStringLiteral("-f=${source:Package}"), package}).trimmed();
}

// Every library the agent is linked against (its ELF NEEDED entries) has its
// licence in the licence screen's table, by Debian source package; a new
// library without one fails here.
TEST(LicenceTable, EveryLinkedLibraryHasItsLicence)
{
    if (QStandardPaths::findExecutable(QStringLiteral("readelf")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("dpkg-query")).isEmpty())
        GTEST_SKIP() << "readelf or dpkg-query missing";
    QFile table(QStringLiteral(QX_SOURCE_DIR "/Agent/Widgets/uOpenSourceLicense.tsv"));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    QSet<QString> covered;
    for (const QString& line : QString::fromUtf8(table.readAll()).split(u'\n')) {
        const QStringList fields = line.split(u'\t');
        if (line.startsWith(u'#') || fields.size() != 2)
            continue;
        const QString source = fnSourceOf(fields.at(1).trimmed());
        EXPECT_FALSE(source.isEmpty()) << "not installed: " << fields.at(1).toStdString();
        covered.insert(source);
    }

    const QString dynamic = fnRun(QStringLiteral("readelf"), {QStringLiteral("-d"), QStringLiteral(QX_AGENT_PROGRAM)});
    static const QRegularExpression needed(QStringLiteral("\\(NEEDED\\)\\s+Shared library: \\[([^\\]]+)\\]"));
    QStringList libraries;
    for (const QRegularExpressionMatch& match : needed.globalMatch(dynamic))
        libraries.append(match.captured(1));
    ASSERT_FALSE(libraries.isEmpty()) << dynamic.toStdString();
    for (const QString& library : libraries) {
        const QString owner = fnRun(QStringLiteral("dpkg"), {QStringLiteral("-S"), QStringLiteral("*/") + library});
        const QString package = owner.section(u':', 0, 0).trimmed();
        ASSERT_FALSE(package.isEmpty()) << "no package owns " << library.toStdString();
        const QString source = fnSourceOf(package);
        if (fnRuntimeSource(source))
            continue;
        EXPECT_TRUE(covered.contains(source))
            << library.toStdString() << " (" << source.toStdString() << ") has no row in uOpenSourceLicense.tsv";
    }
}

} // namespace
