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
    // The printer and menu-link screens: "_OFF" idle, "_ON" pressed or lit,
    // "_DISABLE" greyed.
    struct TButton
    {
        const char* FStem;
        int FWidth;
        int FHeight;
        const char* FCaption;
        bool FFilled;
        bool FDisable;
    };
    static const TButton buttons[] = {
        {"IMG_PRINT1", 120, 48, "프린터1", false, false},
        {"IMG_PRINT2", 120, 48, "프린터2", false, false},
        {"IMG_PRINT3", 120, 48, "프린터3", false, false},
        {"IMG_PRINT4", 120, 48, "프린터4", false, false},
        {"IMG_PRINT5", 120, 48, "프린터5", false, false},
        {"IMG_PRINT_USE_Y", 90, 36, "사용", false, false},
        {"IMG_PRINT_USE_N", 90, 36, "미사용", false, false},
        {"IMG_ON", 60, 30, "ON", false, true},
        {"IMG_OFF", 60, 30, "OFF", false, true},
        {"IMG_PRINT_SERIAL", 120, 40, "시리얼/패러럴", false, false},
        {"IMG_PRINT_USB", 120, 40, "USB/드라이버", false, false},
        {"IMG_PRINT_NETWORK", 120, 40, "네트워크", false, false},
        {"IMG_DELIVERY_RECEIPT", 130, 40, "배달", false, false},
        {"IMG_PACKAGING_RECEIPT", 130, 40, "포장", false, false},
        {"IMG_SHOPMEAL_RECEIPT", 130, 40, "매장", false, false},
        {"IMG_ORDER_ACCEPT_OUTPUT_TIME", 110, 34, "주문접수시", false, false},
        {"IMG_ORDER_FINISH_OUTPUT_TIME", 110, 34, "주문완료시", false, false},
        {"IMG_ARROW_DOWN_NORMAL", 30, 30, "−", false, false},
        {"IMG_ARROW_UP_NORMAL", 30, 30, "+", false, false},
        {"IMG_PRINT_SEARCH", 70, 34, "검색", false, false},
        {"IMG_PRINT_KEYPADBACK", 60, 44, "←", false, false},
        {"IMG_PRINT_TEST", 150, 56, "테스트 출력", true, false},
        {"IMG_PRINT_SAVE", 150, 56, "저장", true, false},
        {"IMG_PRINT_CANCEL", 150, 56, "닫기", true, false},
        {"IMG_NOT_SAVE_MOVE", 255, 80, "저장 안 하고 이동", true, false},
        {"IMG_SAVE_MOVE", 255, 80, "저장 후 이동", true, false},
        {"IMG_NOT_SAVE_CLOSE", 255, 80, "저장 안 하고 닫기", true, false},
        {"IMG_SAVE_CLOSE", 255, 80, "저장 후 닫기", true, false},
        {"IMG_MENU_ALL_CHECKED", 110, 36, "전체 선택", false, true},
        {"IMG_MENU_ALL_UNCHECKED", 110, 36, "전체 해제", false, true},
        {"IMG_SAVE_KITCHENPRINTER", 150, 56, "저장", true, true},
        {"IMG_CLOSE_KITCHENPRINTER", 150, 56, "닫기", true, false},
        {"IMG_GO_PRINTER_SETTING", 200, 48, "프린터 설정 바로가기", false, false},
        {"IMG_SCROLL_UP", 40, 30, "▲", false, true},
        {"IMG_SCROLL_DOWN", 40, 30, "▼", false, true},
    };
    static std::vector<QByteArray> names;  // keeps the generated names alive
    names.reserve(200);
    for (const TButton& button : buttons) {
        const QByteArray stem(button.FStem);
        names.push_back(stem + "_OFF");
        pictures.push_back({names.back().constData(), button.FWidth, button.FHeight,
                            button.FFilled ? kFilled : kOutline, button.FCaption,
                            button.FFilled ? cDark : Qt::white, button.FFilled ? QColor(Qt::white) : cDark, 15});
        names.push_back(stem + "_ON");
        pictures.push_back({names.back().constData(), button.FWidth, button.FHeight,
                            button.FFilled ? kFilled : kOutline, button.FCaption,
                            button.FFilled ? cAccent : cFocusFill, button.FFilled ? QColor(Qt::white) : cAccent, 15});
        if (button.FDisable) {
            names.push_back(stem + "_DISABLE");
            pictures.push_back({names.back().constData(), button.FWidth, button.FHeight, kFilled, button.FCaption,
                                cDisabled, Qt::white, 15});
        }
    }
    for (const char* stem : {"IMG_PRINT_OPTION_SELECT_DOWN_OFF", "IMG_SOLDOUT_DOWNCOMBO_OFF"})
        pictures.push_back({stem, 30, 30, kOutline, "▼", Qt::white, cDark, 13});
    for (const char* stem : {"IMG_PRINT_OPTION_SELECT_UP_OFF", "IMG_SOLDOUT_UPCOMBO_OFF"})
        pictures.push_back({stem, 30, 30, kOutline, "▲", cFocusFill, cAccent, 13});
    pictures.push_back({"IMG_ON_OFF_BASE", 124, 34, kOutline, "", Qt::white, cDark, 10});
    pictures.push_back({"IMG_PRINT_USE_POINT", 14, 14, kRadio, "", cAccent, Qt::white, 0});
    pictures.push_back({"IMG_PRINT_INPUT_SLINE_OFF", 120, 2, kFilled, "", cFrame, cDark, 10});
    pictures.push_back({"IMG_PRINT_INPUT_SLINE_ON", 120, 2, kFilled, "", cAccent, cDark, 10});
    pictures.push_back({"IMG_PRINT_INPUT_NLINE_OFF", 260, 2, kFilled, "", cFrame, cDark, 10});
    pictures.push_back({"IMG_PRINT_INPUT_NLINE_ON", 260, 2, kFilled, "", cAccent, cDark, 10});
    static const char* const digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    for (int digit = 0; digit < 10; ++digit) {
        names.push_back(QByteArray("IMG_PRINT_KEYPAD") + digits[digit] + "_OFF");
        pictures.push_back({names.back().constData(), 60, 44, kKey, digits[digit], Qt::white, cDark, 20});
        names.push_back(QByteArray("IMG_PRINT_KEYPAD") + digits[digit] + "_ON");
        pictures.push_back({names.back().constData(), 60, 44, kKey, digits[digit], cFocusFill, cAccent, 20});
    }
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
