// Draws the button, mark and logo pictures of the windows as PNG files named
// by their resource names, and the frames of the wait spinner (which
// scripts/make_artwork.sh joins into an animated GIF).
//
//   qxartwork <picture folder> <spinner frame folder>

#include <cmath>
#include <cstdio>
#include <vector>

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor cAccent(0xFB, 0x52, 0x1C);
const QColor cAccentDown(0xD3, 0x41, 0x13);
const QColor cDark(0x3A, 0x2F, 0x2D);
const QColor cDarkDown(0x1F, 0x19, 0x17);
const QColor cFrame(0xDD, 0xDD, 0xDD);
const QColor cFocusFill(0xFF, 0xF2, 0xE9);
const QColor cDisabled(0xC8, 0xC8, 0xC8);
const QString cFontFamily = QStringLiteral("Noto Sans CJK KR");

enum TKind { kFilled, kOutline, kKey, kCheckBox, kRadio, kExclamation, kLogo };

struct TPicture
{
    const char* FName;
    int FWidth;
    int FHeight;
    TKind FKind;
    const char* FCaption;  // UTF-8
    QColor FBack;
    QColor FText;
    int FPixelSize;
};

QFont fnFont(int pixelSize, bool bold)
{
    QFont font(cFontFamily);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void prDrawCaption(QPainter& painter, const QRect& area, const TPicture& picture, bool bold)
{
    painter.setPen(picture.FText);
    painter.setFont(fnFont(picture.FPixelSize, bold));
    painter.drawText(area, Qt::AlignCenter, QString::fromUtf8(picture.FCaption));
}

QImage fnDraw(const TPicture& picture)
{
    QImage image(picture.FWidth, picture.FHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    switch (picture.FKind) {
    case kFilled:
        painter.fillRect(image.rect(), picture.FBack);
        prDrawCaption(painter, image.rect(), picture, true);
        break;
    case kOutline:
    case kKey:
        painter.setPen(QPen(picture.FText == cAccent ? cAccent : cFrame, 1));
        painter.setBrush(picture.FBack);
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 6, 6);
        prDrawCaption(painter, image.rect(), picture, picture.FKind == kKey);
        break;
    case kCheckBox:
        painter.setPen(QPen(picture.FBack == Qt::white ? cFrame : picture.FBack, 1.5));
        painter.setBrush(picture.FBack);
        painter.drawRoundedRect(box.adjusted(2, 2, -2, -2), 3, 3);
        if (picture.FBack != Qt::white) {
            QPainterPath tick;
            tick.moveTo(picture.FWidth * 0.27, picture.FHeight * 0.52);
            tick.lineTo(picture.FWidth * 0.44, picture.FHeight * 0.68);
            tick.lineTo(picture.FWidth * 0.74, picture.FHeight * 0.34);
            painter.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(tick);
        }
        break;
    case kRadio:
        painter.setPen(QPen(picture.FBack == Qt::white ? cFrame : picture.FBack, 1.5));
        painter.setBrush(Qt::white);
        painter.drawEllipse(box.adjusted(2, 2, -2, -2));
        if (picture.FBack != Qt::white) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(picture.FBack);
            painter.drawEllipse(box.center(), picture.FWidth * 0.22, picture.FHeight * 0.22);
        }
        break;
    case kExclamation:
        painter.setPen(Qt::NoPen);
        painter.setBrush(picture.FBack);
        painter.drawEllipse(box);
        prDrawCaption(painter, image.rect(), picture, true);
        break;
    case kLogo:
        painter.setPen(Qt::NoPen);
        painter.setBrush(picture.FBack);
        painter.drawEllipse(QRectF(4, 6, picture.FHeight - 12, picture.FHeight - 12));
        painter.setPen(Qt::white);
        painter.setFont(fnFont(picture.FPixelSize, true));
        painter.drawText(QRect(4, 6, picture.FHeight - 12, picture.FHeight - 12), Qt::AlignCenter,
                         QStringLiteral("P"));
        painter.setPen(picture.FText);
        painter.drawText(QRect(picture.FHeight, 0, picture.FWidth - picture.FHeight, picture.FHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(picture.FCaption));
        break;
    }
    return image;
}

std::vector<TPicture> fnPictures()
{
    std::vector<TPicture> pictures{
        {"IMG_POPUP_BASE_OK_OFF", 510, 80, kFilled, "확인", cAccent, Qt::white, 22},
        {"IMG_POPUP_BASE_OK_ON", 510, 80, kFilled, "확인", cAccentDown, Qt::white, 22},
        {"IMG_POPUP_BASE_CONFIRM_OK_OFF", 255, 80, kFilled, "확인", cAccent, Qt::white, 22},
        {"IMG_POPUP_BASE_CONFIRM_OK_ON", 255, 80, kFilled, "확인", cAccentDown, Qt::white, 22},
        {"IMG_POPUP_BASE_CONFIRM_CANCEL_OFF", 255, 80, kFilled, "취소", cDark, Qt::white, 22},
        {"IMG_POPUP_BASE_CONFIRM_CANCEL_ON", 255, 80, kFilled, "취소", cDarkDown, Qt::white, 22},
        {"IMG_GO_BOSS_SITE_OFF", 510, 80, kFilled, "사장님 사이트 바로가기", cAccent, Qt::white, 22},
        {"IMG_GO_BOSS_SITE_ON", 510, 80, kFilled, "사장님 사이트 바로가기", cAccentDown, Qt::white, 22},
        {"IMG_LOGO_PKD", 220, 60, kLogo, "포카니 주문접수", cAccent, cDark, 24},
        {"IMG_LOGO_PKD_DOWNLOAD", 200, 48, kLogo, "포카니 주문접수", cAccent, cDark, 20},
        {"IMG_KEYPAD_ALL_DELETE_OFF", 100, 64, kKey, "전체삭제", Qt::white, cDark, 18},
        {"IMG_KEYPAD_ALL_DELETE_ON", 100, 64, kKey, "전체삭제", cFocusFill, cAccent, 18},
        {"IMG_KEYPAD_BACK_OFF", 100, 64, kKey, "←", Qt::white, cDark, 26},
        {"IMG_KEYPAD_BACK_ON", 100, 64, kKey, "←", cFocusFill, cAccent, 26},
        {"IMG_REMOT_CANCEL_OFF", 150, 56, kFilled, "닫기", cDark, Qt::white, 20},
        {"IMG_REMOT_CANCEL_ON", 150, 56, kFilled, "닫기", cDarkDown, Qt::white, 20},
        {"IMG_REMOT_CONFIRM_OFF", 150, 56, kFilled, "확인", cAccent, Qt::white, 20},
        {"IMG_REMOT_CONFIRM_ON", 150, 56, kFilled, "확인", cAccentDown, Qt::white, 20},
        {"IMG_CHECKBOX_OFF", 24, 24, kCheckBox, "", Qt::white, cDark, 0},
        {"IMG_CHECKBOX_ON", 24, 24, kCheckBox, "", cAccent, Qt::white, 0},
        {"IMG_RADIO_OFF", 24, 24, kRadio, "", Qt::white, cDark, 0},
        {"IMG_RADIO_ON", 24, 24, kRadio, "", cAccent, Qt::white, 0},
        {"IMG_EXCLAMATION_MARK", 20, 20, kExclamation, "!", cAccent, Qt::white, 15},
        {"IMG_REMOTE_SUPPORT_OFF", 140, 40, kOutline, "원격지원", Qt::white, cDark, 16},
        {"IMG_REMOTE_SUPPORT_ON", 140, 40, kOutline, "원격지원", cFocusFill, cAccent, 16},
        {"IMG_PRINTER_SETTINGS_OFF", 140, 40, kOutline, "프린터 설정", Qt::white, cDark, 16},
        {"IMG_PRINTER_SETTINGS_ON", 140, 40, kOutline, "프린터 설정", cFocusFill, cAccent, 16},
        {"IMG_LOGIN_CANCEL_OFF", 180, 60, kFilled, "취소", cDark, Qt::white, 22},
        {"IMG_LOGIN_CANCEL_ON", 180, 60, kFilled, "취소", cDarkDown, Qt::white, 22},
        {"IMG_LOGIN_OFF", 180, 60, kFilled, "로그인", cAccent, Qt::white, 22},
        {"IMG_LOGIN_ON", 180, 60, kFilled, "로그인", cAccentDown, Qt::white, 22},
        {"IMG_LOGIN_DISABLED", 180, 60, kFilled, "로그인", cDisabled, Qt::white, 22},
    };
    static const char* const digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    static std::vector<QByteArray> names;  // keeps the generated names alive
    names.reserve(20);
    for (int digit = 0; digit < 10; ++digit) {
        names.push_back(QByteArray("IMG_KEYPAD_") + digits[digit] + "_OFF");
        pictures.push_back({names.back().constData(), 100, 64, kKey, digits[digit], Qt::white, cDark, 26});
        names.push_back(QByteArray("IMG_KEYPAD_") + digits[digit] + "_ON");
        pictures.push_back({names.back().constData(), 100, 64, kKey, digits[digit], cFocusFill, cAccent, 26});
    }
    return pictures;
}

// One frame of the spinner: twelve spokes, the leading one darkest.
QImage fnSpinnerFrame(int frame, int frameCount)
{
    QImage image(150, 150, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(75, 75);
    for (int spoke = 0; spoke < frameCount; ++spoke) {
        const int age = (frame - spoke + frameCount) % frameCount;
        // Opaque shades towards white: a GIF keeps only fully clear pixels.
        const double strength = std::max(0.15, 1.0 - age / static_cast<double>(frameCount));
        const auto shade = [strength](int channel) { return static_cast<int>(255 - (255 - channel) * strength); };
        const QColor colour(shade(cAccent.red()), shade(cAccent.green()), shade(cAccent.blue()));
        painter.save();
        painter.rotate(spoke * 360.0 / frameCount);
        painter.setPen(QPen(colour, 10, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -38), QPointF(0, -62));
        painter.restore();
    }
    return image;
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: qxartwork <picture folder> <spinner frame folder>\n");
        return 2;
    }
    const QDir pictureDir(QString::fromLocal8Bit(argv[1]));
    const QDir frameDir(QString::fromLocal8Bit(argv[2]));
    for (const TPicture& picture : fnPictures()) {
        const QString file = pictureDir.filePath(QString::fromLatin1(picture.FName).toLower() + QStringLiteral(".png"));
        if (!fnDraw(picture).save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    constexpr int cFrameCount = 12;
    for (int frame = 0; frame < cFrameCount; ++frame) {
        const QString file = frameDir.filePath(QStringLiteral("frame%1.png").arg(frame, 2, 10, QLatin1Char('0')));
        if (!fnSpinnerFrame(frame, cFrameCount).save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
