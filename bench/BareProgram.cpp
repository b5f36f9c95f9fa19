// The reference program: a bare QApplication. With --window it shows an
// empty window of the login window's size. With --line FILE it writes one
// line there once it stands: with a window, once its event loop runs with the
// window shown. With --idle it then waits in its event loop until it is
// ended, otherwise it returns.

#include <QApplication>
#include <QFile>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace {

void prWriteLine(const QString& fileName)
{
    QFile file(fileName);
    if (file.open(QIODevice::Append))
        file.write("started\n");
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const qsizetype line = arguments.indexOf(QStringLiteral("--line"));
    const QString lineFile = line >= 0 ? arguments.value(line + 1) : QString();
    const bool idle = arguments.contains(QStringLiteral("--idle"));
    if (!arguments.contains(QStringLiteral("--window"))) {
        if (!lineFile.isEmpty())
            prWriteLine(lineFile);
        return idle ? QCoreApplication::exec() : 0;
    }
    QWidget window;
    window.setFixedSize(1024, 768);
    window.show();
    QTimer::singleShot(0, &application, [&lineFile, idle] {
        if (!lineFile.isEmpty())
            prWriteLine(lineFile);
        if (!idle)
            QCoreApplication::quit();
    });
    return QCoreApplication::exec();
}
