// Stands in for the companion widget QXWidget, copied under that name into a
// test's program folder. Started as the agent starts it ("<agent name>"
// "<agent link>"), it serves a link of its own, announces it to the agent
// with CD_WIDGET_STARTED and journals its start and every frame it gets to
// widget-journal.txt beside itself. CD_WIDGET_CLOSE ends it. The
// environment scripts it:
//   QX_FAKE_WIDGET_ANSWER  the number it answers (1 by default)
//   QX_FAKE_WIDGET_NAME    the link name it announces instead of its own
//   QX_FAKE_WIDGET_MODE    "hang": never answers; "crash": dies on a frame without answering
//   QX_FAKE_WIDGET_SEND    "code[:text],…" sent to the agent after the
//                          announcement, texts in UTF-16

#include <cstdlib>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include "Agent/Main/uMainWindowRules.h"
#include "Agent/Main/uWidgetManager.h"
#include "Platform/CopyData.h"

namespace {

void prJournal(const QString& line)
{
    QFile journal(QFileInfo(QCoreApplication::applicationFilePath()).absolutePath()
                  + QStringLiteral("/widget-journal.txt"));
    if (journal.open(QIODevice::Append))
        journal.write(line.toUtf8() + '\n');
}

QByteArray fnUtf16(const QString& text)
{
    QByteArray bytes;
    for (const QChar character : text) {
        bytes.append(static_cast<char>(character.unicode() & 0xFF));
        bytes.append(static_cast<char>(character.unicode() >> 8));
    }
    return bytes;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    prJournal(QStringLiteral("start ") + arguments.mid(1).join(QLatin1Char(' ')));
    if (arguments.size() < 3)
        return 1;
    const QString agentLink = arguments[2];
    const QString mode = qEnvironmentVariable("QX_FAKE_WIDGET_MODE");
    bool answerOk = false;
    qint64 answer = qEnvironmentVariable("QX_FAKE_WIDGET_ANSWER").toLongLong(&answerOk);
    if (!answerOk)
        answer = 1;

    TCopyDataServer server([&](quint32 code, const QByteArray& data) -> qint64 {
        prJournal(QStringLiteral("frame %1 %2").arg(code).arg(QString::fromLatin1(data.toHex())));
        if (mode == QLatin1String("crash"))
            std::_Exit(134);
        if (mode == QLatin1String("hang"))
            QThread::sleep(3600);
        if (code == CD_WIDGET_CLOSE)
            QTimer::singleShot(0, &application, &QCoreApplication::quit);
        return answer;
    });
    const QString ownLink = QStringLiteral("QXWidgetFake-%1").arg(QCoreApplication::applicationPid());
    if (!server.fnListen(ownLink))
        return 1;
    const QString announced = qEnvironmentVariableIsSet("QX_FAKE_WIDGET_NAME")
                                  ? qEnvironmentVariable("QX_FAKE_WIDGET_NAME")
                                  : ownLink;
    // The agent answers on its main thread: the sends wait for the loop.
    QTimer::singleShot(0, &application, [agentLink, announced] {
        fnSendCopyData(agentLink, CD_WIDGET_STARTED, announced.toUtf8());
        const QStringList sends = qEnvironmentVariable("QX_FAKE_WIDGET_SEND").split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString& send : sends) {
            const qsizetype colon = send.indexOf(QLatin1Char(':'));
            const quint32 code = send.left(colon < 0 ? send.size() : colon).toUInt();
            fnSendCopyData(agentLink, code, colon < 0 ? QByteArray() : fnUtf16(send.mid(colon + 1)));
        }
    });
    const int result = application.exec();
    prJournal(QStringLiteral("exit"));
    return result;
}
