#include "uSimNoticePictures.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace {

const QString cPicturePrefix = QStringLiteral("/notice/");

// A banner of the width with a white frame 20 pixels in, so that a look
// shows whether it was cut or scaled (no text: the simulator has no fonts).
QByteArray fnBanner(int width, const char* format)
{
    QImage image(width, width * 3 / 8, QImage::Format_RGB32);
    image.fill(QColor(0xFB, 0x52, 0x1C));
    QPainter painter(&image);
    painter.setPen(QPen(Qt::white, 6));
    painter.drawRect(image.rect().adjusted(20, 20, -20, -20));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A 1 x 1 GIF: Qt reads GIF but does not write it.
QByteArray fnGif()
{
    static const unsigned char gif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00,
                                        0x00, 0xFB, 0x52, 0x1C, 0xFF, 0xFF, 0xFF, 0x2C, 0x00, 0x00, 0x00, 0x00,
                                        0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
    return QByteArray(reinterpret_cast<const char*>(gif), sizeof(gif));
}

} // namespace

std::optional<TSimReply> fnNoticePicture(const TSimRequest& request)
{
    if (request.FMethod != QLatin1String("GET") || !request.FPath.startsWith(cPicturePrefix))
        return std::nullopt;
    const QString name = request.FPath.mid(cPicturePrefix.size());
    for (const int width : {760, 761, 1600}) {
        if (name == QStringLiteral("pic-%1.png").arg(width))
            return TSimReply::fnRaw(fnBanner(width, "PNG"));
        if (name == QStringLiteral("pic-%1.jpg").arg(width))
            return TSimReply::fnRaw(fnBanner(width, "JPG"));
    }
    if (name == QLatin1String("pic.gif"))
        return TSimReply::fnRaw(fnGif());
    if (name == QLatin1String("stalled.png"))
        return TSimReply::fnStall(fnBanner(760, "PNG"));
    if (name == QLatin1String("huge.png"))
        return TSimReply::fnRaw(QByteArray(11 * 1024 * 1024, '\0'));
    return TSimReply::fnHttpError(404);
}

QString fnNoticePictureUrl(const QString& baseUrl, const QString& name)
{
    return baseUrl + cPicturePrefix + name;
}
