// qxescpos: ESC/POS bytes as readable text and back, and a capture printer.
//   qxescpos render [file|-]        bytes (or a ".hex" file) to tagged text
//   qxescpos assemble [file|-] [--hex]  tagged text to bytes (or ".hex")
//   qxescpos listen <port> <folder> each connection a page: NNNN.bin + NNNN.txt

#include <cstdio>

#include <QCoreApplication>
#include <QFile>

#include "tools/escpos/uEscPosText.h"
#include "tools/printcapture/uPrintCapture.h"

using namespace Qt::StringLiterals;

namespace {

// An empty name or "-" reads standard input; otherwise the comma expression sets the file name
// before opening. On failure the reason goes to standard error and data is left as it was.
bool fnReadInput(const QString& name, QByteArray& data)
{
    QFile file;
    const bool opened = name.isEmpty() || name == u"-"_s ? file.open(stdin, QIODevice::ReadOnly)
                                                          : (file.setFileName(name), file.open(QIODevice::ReadOnly));
    if (!opened) {
        std::fprintf(stderr, "%s\n", qPrintable(file.errorString()));
        return false;
    }
    data = file.readAll();
    return true;
}

int fnRender(const QString& name)
{
    QByteArray data;
    if (!fnReadInput(name, data))
        return 1;
    // Only a named file ending in ".hex" is read as hex text, so standard input is always rendered
    // as raw bytes.
    if (name.endsWith(u".hex"_s)) {
        QByteArray bytes;
        if (!fnHexToBytes(data, bytes)) {
            std::fprintf(stderr, "not a hex file\n");
            return 1;
        }
        data = bytes;
    }
    std::fputs(fnRenderEscPos(data).toUtf8().constData(), stdout);
    return 0;
}

int fnAssemble(const QString& name, bool asHex)
{
    QByteArray data;
    if (!fnReadInput(name, data))
        return 1;
    QByteArray bytes;
    QString error;
    if (!fnAssembleEscPos(QString::fromUtf8(data), bytes, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const QByteArray out = asHex ? fnBytesToHex(bytes) : bytes;
    // Returns 1 when standard output takes fewer bytes than the output holds, so a short write is
    // not reported as success.
    return std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout) == static_cast<size_t>(out.size())
               ? 0
               : 1;
}

int fnListen(quint16 port, const QString& folder)
{
    TPrintCapture capture(folder);
    QString error;
    if (!capture.fnListen(port, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // Runs the event loop; the capture on this frame stays alive while it runs and receives the
    // connections.
    return QCoreApplication::exec();
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const QString mode = arguments.value(0);
    if (mode == u"render"_s)
        return fnRender(arguments.value(1));
    // When "--hex" stands right after the mode, the name becomes empty and the text is read from
    // standard input; "--hex" anywhere among the arguments selects hex output.
    if (mode == u"assemble"_s)
        return fnAssemble(arguments.value(1) == u"--hex"_s ? QString() : arguments.value(1),
                          arguments.contains(u"--hex"_s));
    if (mode == u"listen"_s && arguments.size() == 3)
        return fnListen(static_cast<quint16>(arguments.at(1).toUInt()), arguments.at(2));
    std::fprintf(stderr, "usage: qxescpos render [file|-] | assemble [file|-] [--hex] | listen <port> <folder>\n");
    return 2;
}
