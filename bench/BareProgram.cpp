// The reference program: a bare QCoreApplication. With --line FILE it writes
// one line there once it stands; with --idle it then waits in its event loop
// until it is ended, otherwise it returns at once.

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const qsizetype line = arguments.indexOf(QStringLiteral("--line"));
    if (line >= 0) {
        QFile file(arguments.value(line + 1));
        if (file.open(QIODevice::Append))
            file.write("started\n");
    }
    return arguments.contains(QStringLiteral("--idle")) ? QCoreApplication::exec() : 0;
}
