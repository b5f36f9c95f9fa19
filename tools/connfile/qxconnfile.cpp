// Writes a connection file for the agent, for installers, the service
// simulator and tests:
//   qxconnfile [--key-file FILE] OUTPUT KEY=VALUE...
// KEY is one of CHANNEL, DOMAIN_URL, DOMAIN_PORT, SECONDARY_DOMAIN_URL,
// SECONDARY_DOMAIN_PORT, PATSTO_REPRN_URL; keys are written in that order.
// The codec password comes from QX_CODEC_KEY or from the key file (by
// default QXAgent.key in the current folder).

#include <cstdio>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QMap>

#include "Agent/Common/uCipher.h"
#include "Agent/Common/uConnectionFile.h"

namespace {

int fnFail(const QString& text)
{
    std::fprintf(stderr, "qxconnfile: %s\n", qPrintable(text));
    return 1;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes an enciphered connection file."));
    parser.addHelpOption();
    const QCommandLineOption keyFile(QStringLiteral("key-file"), QStringLiteral("File holding the codec password."),
                                     QStringLiteral("file"), QString::fromLatin1(cCodecKeyFileName));
    parser.addOption(keyFile);
    parser.addPositionalArgument(QStringLiteral("output"), QStringLiteral("The connection file to write."));
    parser.addPositionalArgument(QStringLiteral("values"), QStringLiteral("KEY=VALUE pairs."), QStringLiteral("KEY=VALUE..."));
    parser.process(application);

    const QStringList arguments = parser.positionalArguments();
    if (arguments.size() < 2)
        return fnFail(QStringLiteral("an output file and at least one KEY=VALUE are needed"));

    QMap<QString, QString> given;
    for (const QString& argument : arguments.mid(1)) {
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const QString key = argument.left(equals).toUpper();
        if (equals <= 0 || !cConnectionKeys.contains(key))
            return fnFail(QStringLiteral("not a connection value: %1").arg(argument.left(equals < 0 ? argument.size() : equals)));
        given.insert(key, argument.mid(equals + 1));
    }
    QList<QPair<QString, QString>> values;
    for (const QString& key : cConnectionKeys) {
        if (given.contains(key))
            values.append({key, given.value(key)});
    }

    QString error;
    if (!fnLoadCodecPassword(parser.value(keyFile), error))
        return fnFail(error);
    if (!fnWriteConnectionFile(arguments.first(), values, error))
        return fnFail(error);
    return 0;
}
