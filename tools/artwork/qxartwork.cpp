// Draws the button, mark and logo pictures of the windows as PNG files named
// by their resource names, and the frames of the wait spinner (which
// scripts/make_artwork.sh joins into an animated GIF).
//
//   qxartwork <picture folder> <spinner frame folder>

#include <cmath>
#include <cstdio>
#include <deque>
#include <utility>
#include <vector>

#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSet>

namespace {

// The accent colour marks lit states. fnDraw frames an outline in the accent only when the
// picture's text colour equals cAccent exactly, so every lit caption must use this constant and
// not a colour that merely looks the same.
const QColor cAccent(0xFB, 0x52, 0x1C);
// Pressed shade of the accent, used for the "_ON" state of the accent-filled buttons listed by
// hand. prAddFilledButton derives its pressed shade with darker(125) instead, so those two shades
// can differ.
const QColor cAccentDown(0xD3, 0x41, 0x13);
// Dark caption and plate colour: the text of idle outlines and keys, and the fill of dark buttons
// and tabs.
const QColor cDark(0x3A, 0x2F, 0x2D);
// Pressed shade of cDark for the hand-listed dark buttons. It is also the idle fill of the page
// arrows of the order tab.
const QColor cDarkDown(0x1F, 0x19, 0x17);
// Grey of idle frames (outlines, keys, checkboxes, radios, scroll arrows), and the fill of idle
// volume segments, input underlines and divider lines.
const QColor cFrame(0xDD, 0xDD, 0xDD);
// Light tint behind a lit or pressed outline, key or framed picture, paired with cAccent text.
const QColor cFocusFill(0xFF, 0xF2, 0xE9);
// Grey fill of the "_DISABLE" variants, and the colour of disabled arrow chevrons and disabled
// captions.
const QColor cDisabled(0xC8, 0xC8, 0xC8);
// Every caption is set in this family through fnFont. If the family is not installed, Qt
// substitutes another font, and the measured widths in the intensity branch change with it.
const QString cFontFamily = QStringLiteral("Noto Sans CJK KR");

// Selects the branch of fnDraw. kOutline and kKey share one branch and differ only in caption
// weight. kCheckBox, kRadio, kArrowUp, kArrowDown, and kToggle with an empty caption draw no text.
enum TKind { kFilled, kOutline, kKey, kCheckBox, kRadio, kExclamation, kLogo, kBadge, kTimeLine, kArrowUp, kArrowDown, kRound, kToggle, kFramed, kIntensity };

// One picture to draw, built by positional aggregate initialisation. Every brace list in the
// adders must keep the field order: name, width, height, kind, caption, back colour, text colour,
// pixel size.
struct TPicture
{
    // Resource name; main lowercases it and appends ".png" for the file name. Only the pointer is
    // held, so a name built at run time must come from the name callable of fnPictures, whose
    // static deque outlives every TPicture.
    const char* FName;
    // Image size in pixels. Shapes are placed from it or scaled as fractions of it.
    int FWidth;
    int FHeight;
    TKind FKind;
    // Must not be null: fnDraw converts it with QString::fromUtf8, and the toggle branch reads its
    // first byte. An empty string means no text. Like FName, a run-time caption needs a lasting
    // buffer.
    const char* FCaption;  // UTF-8
    // Plate fill. For checkboxes and radios, white also means unchecked and any other colour
    // checked.
    QColor FBack;
    // Caption colour. For outlines and keys it also picks the frame (accent only if exactly
    // cAccent). For framed, intensity and time plates it is the frame colour. For toggles, white
    // means on.
    QColor FText;
    // Caption height passed to QFont::setPixelSize. Pictures that draw no text carry 0 here.
    int FPixelSize;
};

// Builds the caption font. Every text in fnDraw goes through here, so family and pixel sizing stay
// uniform across all pictures.
QFont fnFont(int pixelSize, bool bold)
{
    QFont font(cFontFamily);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// Draws the caption centred over the whole area in the picture's text colour, bold or regular as
// asked. No word-wrap flag is passed, so a caption stays on one line however wide it is.
void prDrawCaption(QPainter& painter, const QRect& area, const TPicture& picture, bool bold)
{
    painter.setPen(picture.FText);
    painter.setFont(fnFont(picture.FPixelSize, bold));
    // fromUtf8 is needed because the captions are UTF-8 literals with Hangul and symbols; a
    // Latin-1 conversion would garble them.
    painter.drawText(area, Qt::AlignCenter, QString::fromUtf8(picture.FCaption));
}

// Renders one picture from its kind, size, colours and caption. It starts from a transparent ARGB
// image, so corners outside rounded and round shapes stay clear in the PNG, and paints with
// antialiasing.
QImage fnDraw(const TPicture& picture)
{
    QImage image(picture.FWidth, picture.FHeight, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised data, so this fill is what makes the unpainted parts
    // transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half-pixel inset, so that a 1-pixel pen centred on this box covers whole pixels at the
    // border instead of smearing across two. A 40x40 image gives a box from 0.5 to 39.5.
    const QRectF box = QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    switch (picture.FKind) {
    case kFilled:
        // A filled picture is a hard-edged rectangle over the whole image with a bold caption. A
        // 2-pixel-high one with an empty caption serves as a plain rule.
        painter.fillRect(image.rect(), picture.FBack);
        prDrawCaption(painter, image.rect(), picture, true);
        break;
    case kOutline:
    case kKey:
        // The frame turns accent only when the caption colour is exactly cAccent, which is how lit
        // outlines are listed. Every other text colour, including cDisabled, gets the grey frame.
        painter.setPen(QPen(picture.FText == cAccent ? cAccent : cFrame, 1));
        painter.setBrush(picture.FBack);
        // Inset one more pixel, with 6-pixel corners, so the antialiased edge stays inside the
        // image.
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 6, 6);
        // Keys get a bold caption, plain outlines a regular one.
        prDrawCaption(painter, image.rect(), picture, picture.FKind == kKey);
        break;
    case kCheckBox:
        // A white back means unchecked: a grey frame around a white box. Any other back is the
        // checked colour, used for both frame and fill under a white tick.
        painter.setPen(QPen(picture.FBack == Qt::white ? cFrame : picture.FBack, 1.5));
        painter.setBrush(picture.FBack);
        painter.drawRoundedRect(box.adjusted(2, 2, -2, -2), 3, 3);
        if (picture.FBack != Qt::white) {
            QPainterPath tick;
            // Tick points are fractions of the size. For the 24x24 box they come to (6.5, 12.5),
            // (10.6, 16.3) and (17.8, 8.2): down to the low corner, then up to the right.
            tick.moveTo(picture.FWidth * 0.27, picture.FHeight * 0.52);
            tick.lineTo(picture.FWidth * 0.44, picture.FHeight * 0.68);
            tick.lineTo(picture.FWidth * 0.74, picture.FHeight * 0.34);
            // Round caps and joins keep the short 2.5-pixel strokes from ending in square corners.
            painter.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(tick);
        }
        break;
    case kRadio:
        // Same state rule as the checkbox, but the ring stays white inside and the checked state
        // adds a filled centre dot.
        painter.setPen(QPen(picture.FBack == Qt::white ? cFrame : picture.FBack, 1.5));
        painter.setBrush(Qt::white);
        painter.drawEllipse(box.adjusted(2, 2, -2, -2));
        if (picture.FBack != Qt::white) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(picture.FBack);
            // The dot radius is 22% of the size: 5.3 pixels in a 24-pixel radio, 3.1 in the
            // 14-pixel one.
            painter.drawEllipse(box.center(), picture.FWidth * 0.22, picture.FHeight * 0.22);
        }
        break;
    case kExclamation:
        painter.setPen(Qt::NoPen);
        painter.setBrush(picture.FBack);
        // A borderless ellipse over the whole box with a bold centred mark. Square sizes make it a
        // circle, from the 20-pixel mark to the 120-pixel notice.
        painter.drawEllipse(box);
        prDrawCaption(painter, image.rect(), picture, true);
        break;
    case kBadge:
        painter.setPen(Qt::NoPen);
        painter.setBrush(picture.FBack);
        // Badge: a borderless plate with 4-pixel corners and bold centred text. The link-state
        // banners use it too, at full row width.
        painter.drawRoundedRect(box, 4, 4);
        prDrawCaption(painter, image.rect(), picture, true);
        break;
    case kTimeLine:
        // The minutes are labels of the panel drawn over this plate.
        painter.setPen(QPen(picture.FText, 1.5));
        painter.setBrush(picture.FBack);
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 8, 8);
        painter.setFont(fnFont(picture.FPixelSize, true));
        // The caption sits in the bottom right corner, 14 pixels from the right edge and 8 from
        // the bottom, leaving the middle of the plate free.
        painter.drawText(image.rect().adjusted(0, 0, -14, -8), Qt::AlignRight | Qt::AlignBottom,
                         QString::fromUtf8(picture.FCaption));
        break;
    case kFramed:
        // A secondary action: a white (or lit) plate framed in the caption's
        // colour, so that it reads as pressable beside the filled buttons.
        painter.setPen(QPen(picture.FText, 1.5));
        painter.setBrush(picture.FBack);
        // Same geometry as an outline, but the 1.5-pixel frame always takes the caption colour and
        // the caption is bold.
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 6, 6);
        prDrawCaption(painter, image.rect(), picture, true);
        break;
    case kIntensity: {
        // An intensity plate: its name centred in the top band, clear of the
        // frame, over a rule; the minutes of a dialog go below the rule.
        const double band = 40;
        painter.setPen(QPen(picture.FText, 1.5));
        painter.setBrush(picture.FBack);
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 10, 10);
        const QFont font = fnFont(picture.FPixelSize, true);
        const QString caption = QString::fromUtf8(picture.FCaption);
        // The name is measured so that dot, gap and name can be centred together as one group.
        const int textWidth = QFontMetrics(font).horizontalAdvance(caption);
        const double dot = picture.FPixelSize * 0.45;
        const double gap = 6;
        // Example: a 180-pixel plate at pixel size 24 has a 10.8-pixel dot. With the 6-pixel gap
        // and a name w pixels wide, the group starts at (180 - 16.8 - w) / 2.
        const double left = (picture.FWidth - (dot + gap + textWidth)) / 2.0;
        painter.setPen(Qt::NoPen);
        painter.setBrush(picture.FText);
        // The dot is centred on the band's middle line, y 4 + 20.
        painter.drawEllipse(QRectF(left, 4 + band / 2 - dot / 2, dot, dot));
        painter.setPen(picture.FText);
        painter.setFont(font);
        // The text rectangle starts right after the gap and is the measured width plus 2. It is
        // left-aligned, so the name lands where the centring above assumed.
        painter.drawText(QRectF(left + dot + gap, 4, textWidth + 2, band), Qt::AlignLeft | Qt::AlignVCenter, caption);
        painter.setPen(QPen(picture.FText, 1));
        // The rule runs 16 pixels in from each side. The half pixel puts the 1-pixel line on a
        // single pixel row.
        painter.drawLine(QPointF(16, band + 4.5), QPointF(picture.FWidth - 16, band + 4.5));
        break;
    }
    case kArrowUp:
    case kArrowDown: {
        // Scroll arrows are a square-cornered white plate with a grey frame. Only the chevron
        // takes the text colour, so idle, lit and disabled differ only there.
        painter.setPen(QPen(cFrame, 1));
        painter.setBrush(Qt::white);
        painter.drawRect(box);
        QPainterPath arrow;
        const double mid = picture.FWidth / 2.0;
        // The chevron spans 38% to 62% of the height and 7 pixels either side of the middle. On a
        // 30x60 button that is y 22.8 to 37.2 around x 15.
        const double top = picture.FHeight * 0.38;
        const double bottom = picture.FHeight * 0.62;
        const bool up = picture.FKind == kArrowUp;
        // Up puts the two outer ends low and the tip high; down swaps the two heights.
        arrow.moveTo(mid - 7, up ? bottom : top);
        arrow.lineTo(mid, up ? top : bottom);
        arrow.lineTo(mid + 7, up ? bottom : top);
        painter.setPen(QPen(picture.FText, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(arrow);
        break;
    }
    case kRound:
        painter.setPen(Qt::NoPen);
        painter.setBrush(picture.FBack);
        // A corner radius of half the height turns the plate into a pill: 16 pixels for 54x32.
        painter.drawRoundedRect(box, picture.FHeight / 2.0, picture.FHeight / 2.0);
        prDrawCaption(painter, image.rect(), picture, true);
        break;
    case kToggle: {
        // A switch: the track in the back colour, the knob at the right when on.
        const bool on = picture.FText == Qt::white;
        // One pixel less than half the height matches the track's one-pixel inset, so its ends are
        // full half circles.
        const double radius = picture.FHeight / 2.0 - 1;
        painter.setPen(Qt::NoPen);
        painter.setBrush(picture.FBack);
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), radius, radius);
        // The knob leaves a 4-pixel margin on every side. For 52x30 it is 22 pixels wide, at x 26
        // when on and 4 when off. For 80x36 it is 28 wide, at x 48 or 4.
        const double knob = picture.FHeight - 8;
        const double knobX = on ? picture.FWidth - knob - 4 : 4;
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(knobX, 4, knob, knob));
        // The small switches have no caption. Labelled ones put the word in the free part of the
        // track: left of the knob when on, right of it when off.
        if (picture.FCaption[0] != '\0') {
            painter.setPen(on ? Qt::white : cDark);
            painter.setFont(fnFont(picture.FPixelSize, true));
            // For 80x36, on gives the text area x 6 to 48 and off gives x 32 to 74; both are 42
            // pixels wide. The text is white on and dark off, whatever FText holds.
            painter.drawText(on ? QRectF(6, 0, knobX - 6, picture.FHeight) : QRectF(knobX + knob, 0, picture.FWidth - knobX - knob - 6, picture.FHeight),
                             Qt::AlignCenter, QString::fromUtf8(picture.FCaption));
        }
        break;
    }
    case kLogo:
        painter.setPen(Qt::NoPen);
        painter.setBrush(picture.FBack);
        // The round mark fills a square of side height minus 12 at (4, 6): 48 pixels for the
        // 220x60 logo. The initial is centred in it in white.
        painter.drawEllipse(QRectF(4, 6, picture.FHeight - 12, picture.FHeight - 12));
        painter.setPen(Qt::white);
        painter.setFont(fnFont(picture.FPixelSize, true));
        painter.drawText(QRect(4, 6, picture.FHeight - 12, picture.FHeight - 12), Qt::AlignCenter,
                         QStringLiteral("P"));
        painter.setPen(picture.FText);
        // The name fills the rest of the width from x equal to the height, so the mark's square
        // and a margin stay to its left.
        painter.drawText(QRect(picture.FHeight, 0, picture.FWidth - picture.FHeight, picture.FHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(picture.FCaption));
        break;
    }
    return image;
}

// The pictures of the business status screen and the stop notices. A
// switch's text colour tells on (white) from off.
void prAddBizStatusPictures(std::vector<TPicture>& pictures)
{
    // Idle track grey, shared by both switch sizes.
    const QColor offTrack(0xDD, 0xDD, 0xDD);
    // A pale accent for a switch that is on but greyed.
    const QColor disabledOn(0xF5, 0xB8, 0xA4);
    // The 52x30 switches have no caption, so their pixel size of 0 never reaches fnFont.
    pictures.push_back({"BTN_TOGGLE_OFF_52X30", 52, 30, kToggle, "", offTrack, cDark, 0});
    pictures.push_back({"BTN_TOGGLE_ON_52X30", 52, 30, kToggle, "", cAccent, Qt::white, 0});
    pictures.push_back({"BTN_TOGGLE_DIS_OFF_52X30", 52, 30, kToggle, "", QColor(0xEE, 0xEE, 0xEE), cDark, 0});
    pictures.push_back({"BTN_TOGGLE_DIS_ON_52X30", 52, 30, kToggle, "", disabledOn, Qt::white, 0});
    // The sales switches carry a word in the free part of the track, at 12 pixels.
    pictures.push_back({"BTN_SALES_OPEN_OFF", 80, 36, kToggle, "중지", offTrack, cDark, 12});
    pictures.push_back({"BTN_SALES_OPEN_ON", 80, 36, kToggle, "영업", cAccent, Qt::white, 12});
    pictures.push_back({"BTN_SALES_OPEN_DIS_OFF", 80, 36, kToggle, "중지", QColor(0xEE, 0xEE, 0xEE), cDark, 12});
    pictures.push_back({"BTN_SALES_OPEN_DIS_ON", 80, 36, kToggle, "영업", disabledOn, Qt::white, 12});
    pictures.push_back({"BTN_CHANGE_POPUP_OFF", 255, 80, kFilled, "변경", cAccent, Qt::white, 22});
    pictures.push_back({"BTN_CHANGE_POPUP_ON", 255, 80, kFilled, "변경", cAccentDown, Qt::white, 22});
    // Captionless selection plates in two widths. "_ON" gets the accent frame and tint because its
    // text colour is cAccent.
    pictures.push_back({"IMG_PAUSE_TIME_SELECT_OFF", 460, 56, kOutline, "", Qt::white, cDark, 12});
    pictures.push_back({"IMG_PAUSE_TIME_SELECT_ON", 460, 56, kOutline, "", cFocusFill, cAccent, 12});
    pictures.push_back({"IMG_PAUSE_TIME_SELECT_OFF_222", 222, 56, kOutline, "", Qt::white, cDark, 12});
    pictures.push_back({"IMG_PAUSE_TIME_SELECT_ON_222", 222, 56, kOutline, "", cFocusFill, cAccent, 12});
}

// A picture button: "_OFF" idle, "_ON" pressed or lit, "_DISABLE" greyed.
struct TButton
{
    // Name before its state suffix; prAddButton appends _OFF, _ON and, where asked, _DISABLE.
    const char* FStem;
    int FWidth;
    int FHeight;
    const char* FCaption;
    // True draws a dark-filled idle and an accent-filled pressed picture. False draws a white
    // outline idle and a tinted, accent-framed lit one.
    bool FFilled;
    // Adds a third, grey-filled _DISABLE picture. It is filled even for outline buttons.
    bool FDisable;
};

// The name callable turns each temporary QByteArray into a pointer that outlives the vector.
// Storing stem + suffix directly in a TPicture would leave a pointer into a buffer freed at the
// end of the statement.
template <class TNameFunc>
void prAddButton(std::vector<TPicture>& pictures, const TNameFunc& name, const TButton& button)
{
    const QByteArray stem(button.FStem);
    // Every TButton picture uses pixel size 15. Filled idle plates are cDark with white text;
    // outlines are white with dark text.
    pictures.push_back({name(stem + "_OFF"), button.FWidth, button.FHeight, button.FFilled ? kFilled : kOutline,
                        button.FCaption, button.FFilled ? cDark : Qt::white, button.FFilled ? QColor(Qt::white) : cDark,
                        15});
    // Filled buttons press to accent with white text. Outlines light to the focus tint with accent
    // text, and that text colour is what turns their frame accent in fnDraw.
    pictures.push_back({name(stem + "_ON"), button.FWidth, button.FHeight, button.FFilled ? kFilled : kOutline,
                        button.FCaption, button.FFilled ? cAccent : cFocusFill,
                        button.FFilled ? QColor(Qt::white) : cAccent, 15});
    if (button.FDisable) {
        pictures.push_back({name(stem + "_DISABLE"), button.FWidth, button.FHeight, kFilled, button.FCaption, cDisabled,
                            Qt::white, 15});
    }
}

// A filled button at rest, pressed (a shade darker) and, where asked, greyed.
struct TFilledButton
{
    const char* FStem;
    int FWidth;
    int FHeight;
    const char* FCaption;
    // Idle fill. The pressed state uses darker(125), which scales the brightness to 100/125, that
    // is 80% of the idle value.
    QColor FColour;
    // Caption size, chosen per button, where TButton fixes 15.
    int FPixelSize;
    bool FDisable;
};

template <class TNameFunc>
void prAddFilledButton(std::vector<TPicture>& pictures, const TNameFunc& name, const TFilledButton& button)
{
    const QByteArray stem(button.FStem);
    pictures.push_back({name(stem + "_OFF"), button.FWidth, button.FHeight, kFilled, button.FCaption, button.FColour,
                        Qt::white, button.FPixelSize});
    pictures.push_back({name(stem + "_ON"), button.FWidth, button.FHeight, kFilled, button.FCaption,
                        button.FColour.darker(125), Qt::white, button.FPixelSize});
    if (button.FDisable) {
        // The disabled variant is always cDisabled, whatever the idle colour.
        pictures.push_back({name(stem + "_DISABLE"), button.FWidth, button.FHeight, kFilled, button.FCaption, cDisabled,
                            Qt::white, button.FPixelSize});
    }
}

// The number keypad, the label printer, application mode, scanner beep,
// administrator and alarm sound screens.
template <class TNameFunc>
void prAddLocalSettingsPictures(std::vector<TPicture>& pictures, const TNameFunc& name)
{
    // Digit captions; each is a literal, so it can be stored directly as a caption.
    static const char* const keys[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    for (const char* key : keys)
        prAddButton(pictures, name, {name(QByteArray("IMG_KEYPAD_") + key + "_90X60"), 90, 60, key, false, false});
    static const TButton buttons[] = {
        {"IMG_KEYPAD_DOT_90X60", 90, 60, ".", false, false},
        {"IMG_KEYPAD_BACK_90X60", 90, 60, "←", false, false},
        {"IMG_KEYPAD_CONFIRM", 182, 244, "확인", true, false},
        {"IMG_CLOSE", 40, 40, "✕", false, false},
        {"IMG_PCA_MODE", 70, 70, "주문", false, false},
        {"IMG_MTC_MODE", 70, 70, "QR", false, false},
        {"IMG_PCA_MTC_MODE", 70, 70, "주문+QR", false, false},
        {"IMG_SCANNER_BEEP_VOLUME0", 120, 100, "끄기", false, false},
        {"IMG_SCANNER_BEEP_VOLUME1", 120, 100, "작게", false, false},
        {"IMG_SCANNER_BEEP_VOLUME2", 120, 100, "보통", false, false},
        {"IMG_SCANNER_BEEP_VOLUME3", 120, 100, "크게", false, false},
        {"IMG_VOL_MINUS", 44, 44, "−", false, false},
        {"IMG_VOL_PLUS", 44, 44, "+", false, false},
        {"IMG_BTN_ALARM_SOUND", 110, 34, "미리듣기", false, true},
        {"IMG_BTN_INIT", 150, 50, "초기화", false, false},
        {"IMG_BTN_CANCEL", 150, 50, "취소", true, false},
        {"IMG_BTN_SAVE", 150, 50, "저장", true, false},
        {"IMG_SYSTEM_SETTINGS1", 200, 44, "일반 설정", false, false},
        {"IMG_SYSTEM_SETTINGS2", 200, 44, "네트워크 설정", false, false},
        {"IMG_LABEL_GENERAL", 150, 40, "일반 설정", false, false},
        {"IMG_LABEL_ADVANCED", 150, 40, "고급 설정", false, false},
        {"IMG_LABEL_TOP2BOTTOM", 130, 40, "위 → 아래", false, false},
        {"IMG_LABEL_BOTTOM2TOP", 130, 40, "아래 → 위", false, false},
        {"IMG_LABEL_TEAROFF", 130, 40, "절취", false, false},
        {"IMG_LABEL_CUTTER", 130, 40, "커터 사용", false, false},
        {"IMG_INPUT_CLEAR", 28, 28, "✕", false, false},
    };
    // Each entry yields _OFF and _ON; only IMG_BTN_ALARM_SOUND asks for a _DISABLE as well.
    for (const TButton& button : buttons)
        prAddButton(pictures, name, button);
    // The repeat buttons carry their size after the state.
    for (const char* count : {"C", "1", "3", "5"}) {
        // Only the "C" entry gets a word caption; the digit literals serve as their own captions.
        // Names read, for example, BTN_CYCLECNT_3_OFF_93X70.
        const char* caption = count[0] == 'C' ? "계속" : count;
        pictures.push_back({name(QByteArray("BTN_CYCLECNT_") + count + "_OFF_93X70"), 93, 70, kOutline, caption, Qt::white, cDark, 20});
        pictures.push_back({name(QByteArray("BTN_CYCLECNT_") + count + "_ON_93X70"), 93, 70, kOutline, caption, cFocusFill, cAccent, 20});
    }
    for (const char* seconds : {"1", "2", "3", "5"}) {
        // The seconds caption is a local QByteArray that dies at the end of each pass. It goes
        // through name, once per picture, to get a lasting pointer.
        const QByteArray caption = QByteArray(seconds) + "초";
        pictures.push_back({name(QByteArray("BTN_CYCLE_") + seconds + "_OFF_93X70"), 93, 70, kOutline, name(caption), Qt::white, cDark, 20});
        pictures.push_back({name(QByteArray("BTN_CYCLE_") + seconds + "_ON_93X70"), 93, 70, kOutline, name(caption), cFocusFill, cAccent, 20});
    }
    // Left, centre and right segments of the volume bar, each drawn lit in accent or idle in grey.
    // The caption is empty, so only the fill shows.
    for (const char* part : {"L", "C", "R"}) {
        pictures.push_back({name(QByteArray("IMG_VOL_PROG_") + part + "_ON"), 36, 32, kFilled, "", cAccent, Qt::white, 10});
        pictures.push_back({name(QByteArray("IMG_VOL_PROG_") + part + "_OFF"), 36, 32, kFilled, "", cFrame, Qt::white, 10});
    }
    // Small dark circle with a question mark, drawn by the exclamation branch.
    pictures.push_back({"IMG_CIRCULAR_QUESTION", 24, 24, kExclamation, "?", cDark, Qt::white, 15});
}

// The pictures of the order cards and the in-progress tab.
template <class TNameFunc>
void prAddOrderTabPictures(std::vector<TPicture>& pictures, const TNameFunc& name)
{
    // Type colours. prAddOrderCancelPictures declares the same values for its badges, so a change
    // here must be repeated there.
    const QColor blue(0x2F, 0x6B, 0xE0);
    const QColor green(0x1E, 0x9E, 0x6A);
    const QColor purple(0x7A, 0x4C, 0xD9);
    const QColor gold(0xF2, 0xA9, 0x00);
    // A button at rest, pressed and, where asked, disabled.
    const auto button = [&](const char* ABase, int AWidth, const char* ACaption, const QColor& AColor,
                            bool ADisable) {
        // Every button here is 72 high at pixel size 20; only base, width, caption, colour and the
        // disable flag vary.
        prAddFilledButton(pictures, name, {ABase, AWidth, 72, ACaption, AColor, 20, ADisable});
    };
    button("IMG_ORDER_ACCEPT", 160, "접수", cAccent, false);
    button("IMG_ORDER_ACCEPT_PACK", 160, "포장 접수", cAccent, false);
    button("IMG_ORDER_ACCEPT_SHOP", 160, "매장 접수", cAccent, false);
    button("IMG_ORDER_ACCEPT_RESERVE", 160, "예약 접수", cAccent, false);
    button("IMG_ORDER_ACCEPT_DELIVERY", 160, "접수+배달호출", blue, true);
    button("IMG_ORDER_CANCEL", 160, "주문취소", cDark, true);
    button("IMG_ORDER_CANCEL126", 126, "주문취소", cDark, true);
    // The two print buttons use the framed kind: white with a dark frame when idle, tinted with an
    // accent frame when lit.
    for (const auto& print : {std::pair{"IMG_PRINT_CUST", "고객용 출력"}, std::pair{"IMG_PRINT_SHOP", "매장용 출력"}}) {
        const QByteArray stem(print.first);
        pictures.push_back({name(stem + "_OFF"), 126, 72, kFramed, print.second, Qt::white, cDark, 20});
        pictures.push_back({name(stem + "_ON"), 126, 72, kFramed, print.second, cFocusFill, cAccent, 20});
    }
    button("IMG_COOK_START", 126, "조리시작", green, false);
    button("IMG_ORDER_COOKING_COMPLETION", 126, "조리완료", green, true);
    button("IMG_DELIVERY", 126, "배달호출", blue, true);
    button("IMG_DELIVERY_CALL_CANCEL", 126, "호출취소", blue, true);
    button("IMG_DELIVERY_CALL_ROBOT_CANCEL", 126, "로봇 호출취소", purple, true);
    button("IMG_DELIVERY_COMPLETION", 126, "배달완료", cAccent, true);
    button("IMG_ORDER_ACCEPT_PICKUP", 126, "픽업완료", cAccent, true);
    button("IMG_SHOP_FINISH", 126, "식사완료", cAccent, false);
    button("IMG_ORDER_ACCEPT_OWNER_DELIVERY", 160, "접수", cAccent, false);
    button("IMG_ORDER_ADD_COOKTIME_OWNER_DELIVERY", 126, "조리시간 추가", green, true);
    button("IMG_ORDER_COOKING_COMPLETION_OD", 126, "조리완료", green, false);
    // The page arrows take cDarkDown as their idle fill, so darker(125) presses them to a still
    // darker shade.
    button("IMG_PAGE_UP", 56, "▲", cDarkDown, false);
    button("IMG_PAGE_DOWN", 56, "▼", cDarkDown, false);
    // Lone disabled pictures without idle or pressed partners. The two allocation ones keep dark
    // text on grey.
    pictures.push_back({"IMG_ORDER_COOKING_COMPLETION160_DISABLE", 160, 72, kFilled, "조리완료", cDisabled, Qt::white, 20});
    pictures.push_back({"IMG_DELIVERY_ALLOC_DISABLE", 126, 72, kFilled, "배차완료", cDisabled, cDark, 20});
    pictures.push_back({"IMG_ROBOT_DELIVERY_ALLOC_DISABLE", 126, 72, kFilled, "로봇 배차완료", cDisabled, cDark, 20});
    pictures.push_back({"IMG_COOK_WAIT_OWNER_DELIVERY", 126, 72, kOutline, "조리 대기중", Qt::white, cDark, 18});
    pictures.push_back({"IMG_PICKUP_WAIT_OWNER_DELIVERY", 126, 72, kOutline, "픽업 대기중", Qt::white, cDark, 18});
    pictures.push_back({"IMG_ON_DELIVERY_OWNER_DELIVERY", 126, 72, kOutline, "배달중", Qt::white, cAccent, 18});
    // Time plates: normal in the accent's tint, busy in a warmer one.
    for (const char* kind : {"COOK_DELV", "COOK", "OD_COOK"}) {
        // Three kinds by two intensities by two states give twelve time plates, for example
        // IMG_COOK_BUSY_TIMELINE_ON.
        for (const char* intensity : {"NORMAL", "BUSY"}) {
            const bool busy = QByteArray(intensity) == "BUSY";
            const QByteArray base = QByteArray("IMG_") + kind + "_" + intensity + "_TIMELINE";
            const char* caption = busy ? "바쁨" : "보통";
            // The caption is a literal, so it needs no name call. Busy plates use cAccentDown for
            // text and frame, and a deeper tint when lit.
            pictures.push_back({name(base + "_OFF"), 220, 72, kTimeLine, caption, busy ? QColor(0xFF, 0xE8, 0xDD) : cFocusFill,
                                busy ? cAccentDown : cAccent, 14});
            pictures.push_back({name(base + "_ON"), 220, 72, kTimeLine, caption, busy ? QColor(0xFF, 0xD3, 0xC0) : QColor(0xFF, 0xE2, 0xCF),
                                busy ? cAccentDown : cAccent, 14});
        }
    }
    // The auto-switch plate reuses the normal plate's colours and sizes.
    pictures.push_back({"IMG_AUTO_SWITCH_TIME_OFF", 220, 72, kTimeLine, "예약", cFocusFill, cAccent, 14});
    pictures.push_back({"IMG_AUTO_SWITCH_TIME_ON", 220, 72, kTimeLine, "예약", QColor(0xFF, 0xE2, 0xCF), cAccent, 14});
    // Scroll arrows in three states; the disabled one differs from idle only in its chevron
    // colour.
    pictures.push_back({"IMG_SCROLL_UP_OFF", 30, 60, kArrowUp, "", Qt::white, cDark, 0});
    pictures.push_back({"IMG_SCROLL_UP_ON", 30, 60, kArrowUp, "", Qt::white, cAccent, 0});
    pictures.push_back({"IMG_SCROLL_UP_DISABLE", 30, 60, kArrowUp, "", Qt::white, cDisabled, 0});
    pictures.push_back({"IMG_SCROLL_DOWN_OFF", 30, 60, kArrowDown, "", Qt::white, cDark, 0});
    pictures.push_back({"IMG_SCROLL_DOWN_ON", 30, 60, kArrowDown, "", Qt::white, cAccent, 0});
    pictures.push_back({"IMG_SCROLL_DOWN_DISABLE", 30, 60, kArrowDown, "", Qt::white, cDisabled, 0});
    pictures.push_back({"IMG_COPY_OFF", 44, 24, kOutline, "복사", Qt::white, cDark, 12});
    pictures.push_back({"IMG_COPY_ON", 44, 24, kOutline, "복사", cFocusFill, cAccent, 12});
    // Badges of the cards and the detail pane.
    pictures.push_back({"IMG_BADGE_RESERVAITON", 42, 22, kBadge, "예약", gold, Qt::white, 12});
    pictures.push_back({"IMG_BADGE_OWNER_DELIVERY", 60, 27, kBadge, "포카니배달", cAccent, Qt::white, 11});
    pictures.push_back({"IMG_BADGE_OWNER_DELIVERY_24", 76, 24, kBadge, "포카니배달", cAccent, Qt::white, 12});
    pictures.push_back({"IMG_BADGE_DELIVERY", 44, 24, kBadge, "배달", blue, Qt::white, 13});
    pictures.push_back({"IMG_BADGE_ROBOT_DELIVERY", 64, 24, kBadge, "로봇배달", purple, Qt::white, 12});
    pictures.push_back({"IMG_BADGE_PACK", 44, 24, kBadge, "포장", green, Qt::white, 13});
    pictures.push_back({"IMG_BADGE_PACK_RESERV", 64, 24, kBadge, "포장예약", green, Qt::white, 12});
    pictures.push_back({"IMG_BADGE_SHOP", 44, 24, kBadge, "매장", cDark, Qt::white, 13});
    pictures.push_back({"IMG_BADGE_SHOP_RESERV", 64, 24, kBadge, "매장예약", cDark, Qt::white, 12});
    pictures.push_back({"IMG_TOP_FREQ", 44, 24, kBadge, "단골", gold, Qt::white, 13});
    pictures.push_back({"IMG_BADGE_MULTI_TIME_USEBOWL", 92, 24, kBadge, "다회용기", green, Qt::white, 12});
    pictures.push_back({"IMG_BADGE_SPOONPOKE_USE", 92, 24, kBadge, "수저포크 필요", blue, Qt::white, 12});
    pictures.push_back({"IMG_BADGE_SPOONPOKE_NOT_USE", 92, 24, kBadge, "수저포크 불필요", Qt::gray, Qt::white, 11});
    // A round plate with a number, drawn by the exclamation branch.
    pictures.push_back({"IMG_BADGE_ADULT", 24, 24, kExclamation, "19", cAccent, Qt::white, 11});
    // A wide note whose text colour is cAccent, which also gives it an accent frame.
    pictures.push_back({"IMG_OWNER_DELIVERY_COMMENT", 220, 22, kOutline, "주소는 배달 기사님께만 안내됩니다", Qt::white, cAccent, 11});
    // Card states.
    pictures.push_back({"IMG_NEW_ORDER", 54, 32, kRound, "NEW", cAccent, Qt::white, 14});
    pictures.push_back({"IMG_ORDER_FINISH", 54, 32, kRound, "완료", green, Qt::white, 14});
    pictures.push_back({"IMG_IC_MAIN_ORDER_CANCEL", 54, 32, kRound, "취소", Qt::gray, Qt::white, 14});
    // Large grey circle with a mark at pixel size 64.
    pictures.push_back({"IMG_NO_ORDER", 120, 120, kExclamation, "!", cDisabled, Qt::white, 64});
}

// The order cancel dialog: the reason buttons in the widths of their rows,
// the type badges of its header, the sold-out scroll and the bottom buttons.
template <class TNameFunc>
void prAddOrderCancelPictures(std::vector<TPicture>& pictures, const TNameFunc& name)
{
    // One reason: the two-digit code used in its resource name, and its caption.
    struct TReason
    {
        const char* FDigits;
        const char* FCaption;
    };
    // Codes 22 and 24 share a caption, but each still gets its own pictures because the code is
    // part of the name.
    const TReason reasons[] = {{"01", "고객 요청"},  {"02", "배달 불가 지역"}, {"03", "메뉴 품절"},
                               {"04", "가게 사정"},  {"05", "고객 정보 오류"}, {"06", "배달 지연"},
                               {"13", "좌석 부족"},  {"22", "배달 중 불편"},   {"24", "배달 중 불편"}};
    // One row width: the name part after the code, the width in pixels, and the codes drawn at
    // that width.
    struct TSize
    {
        const char* FPart;
        int FWidth;
        const char* FDigits;  // the reasons drawn in this size
    };
    // Six codes at 128, three at 262 and six at 195. That makes 15 reasons in two states, or 30
    // pictures.
    const TSize sizes[] = {{"", 128, "01 02 03 04 05 06"}, {"_260", 262, "01 03 04"}, {"_190", 195, "01 03 04 13 22 24"}};
    for (const TSize& size : sizes) {
        for (const TReason& reason : reasons) {
            // Splitting on spaces and matching whole items means a code is drawn in a size only if
            // it is listed there. A code in no list is never drawn.
            if (!QByteArray(size.FDigits).split(' ').contains(QByteArray(reason.FDigits)))
                continue;
            // Example: code 03 in the _260 size gives IMG_ORDER_CANCEL_REASON03_260_OFF and
            // IMG_ORDER_CANCEL_REASON03_260_ON.
            const QByteArray base = QByteArray("IMG_ORDER_CANCEL_REASON") + reason.FDigits + size.FPart;
            pictures.push_back({name(base + "_OFF"), size.FWidth, 68, kOutline, reason.FCaption, Qt::white, cDark, 17});
            // Idle reasons are outlined; the chosen one is filled in accent with white text.
            pictures.push_back({name(base + "_ON"), size.FWidth, 68, kFilled, reason.FCaption, cAccent, Qt::white, 17});
        }
    }
    const QColor blue(0x2F, 0x6B, 0xE0);
    const QColor green(0x1E, 0x9E, 0x6A);
    const QColor purple(0x7A, 0x4C, 0xD9);
    // The header badges are 28 high and one or two pixels larger in text than the card badges of
    // the order tab.
    pictures.push_back({"IMG_BADGE_CANCEL_DELIVERY", 52, 28, kBadge, "배달", blue, Qt::white, 15});
    pictures.push_back({"IMG_BADGE_CANCEL_OWNER_DELIVERY", 88, 28, kBadge, "포카니배달", cAccent, Qt::white, 14});
    pictures.push_back({"IMG_BADGE_CANCEL_ROBOT_DELIVERY", 76, 28, kBadge, "로봇배달", purple, Qt::white, 14});
    pictures.push_back({"IMG_BADGE_CANCEL_PACK", 52, 28, kBadge, "포장", green, Qt::white, 15});
    pictures.push_back({"IMG_BADGE_CANCEL_PACK_RESERV", 76, 28, kBadge, "포장예약", green, Qt::white, 14});
    pictures.push_back({"IMG_BADGE_CANCEL_SHOP", 52, 28, kBadge, "매장", cDark, Qt::white, 15});
    pictures.push_back({"IMG_BADGE_CANCEL_SHOP_RESERV", 76, 28, kBadge, "매장예약", cDark, Qt::white, 14});
    // Tall scroll arrows with only idle and lit states.
    pictures.push_back({"IMG_SOLDOUT_SCROLL_UP_OFF", 40, 108, kArrowUp, "", Qt::white, cDark, 0});
    pictures.push_back({"IMG_SOLDOUT_SCROLL_UP_ON", 40, 108, kArrowUp, "", Qt::white, cAccent, 0});
    pictures.push_back({"IMG_SOLDOUT_SCROLL_DOWN_OFF", 40, 108, kArrowDown, "", Qt::white, cDark, 0});
    pictures.push_back({"IMG_SOLDOUT_SCROLL_DOWN_ON", 40, 108, kArrowDown, "", Qt::white, cAccent, 0});
    pictures.push_back({"IMG_ORDER_CANCEL_CANCEL_OFF", 427, 80, kFilled, "닫기", cDark, Qt::white, 22});
    pictures.push_back({"IMG_ORDER_CANCEL_CANCEL_ON", 427, 80, kFilled, "닫기", cDarkDown, Qt::white, 22});
    pictures.push_back({"IMG_ORDER_CANCEL_CONFIRM_OFF", 427, 80, kFilled, "주문취소", cAccent, Qt::white, 22});
    pictures.push_back({"IMG_ORDER_CANCEL_CONFIRM_ON", 427, 80, kFilled, "주문취소", cAccentDown, Qt::white, 22});
}

// The business-hours and break-time screens.
template <class TNameFunc>
void prAddShopTimePictures(std::vector<TPicture>& pictures, const TNameFunc& name)
{
    // Each direction gets idle, lit and disabled 30x30 arrows, for example
    // IMG_SMALL_SCROLL_UP_DISABLE.
    for (const char* direction : {"UP", "DOWN"}) {
        const TKind kind = QByteArray(direction) == "UP" ? kArrowUp : kArrowDown;
        const QByteArray stem = QByteArray("IMG_SMALL_SCROLL_") + direction;
        pictures.push_back({name(stem + "_OFF"), 30, 30, kind, "", Qt::white, cDark, 0});
        pictures.push_back({name(stem + "_ON"), 30, 30, kind, "", Qt::white, cAccent, 0});
        pictures.push_back({name(stem + "_DISABLE"), 30, 30, kind, "", Qt::white, cDisabled, 0});
    }
    // The combo arrows come only as _OFF. The up one is drawn in the lit colours, so its frame is
    // accent.
    pictures.push_back({"IMG_DOWN_COMBO_OFF", 30, 30, kOutline, "▼", Qt::white, cDark, 12});
    pictures.push_back({"IMG_UP_COMBO_OFF", 30, 30, kOutline, "▲", cFocusFill, cAccent, 12});
    // Two-state outline choices at pixel size 15. Each entry yields _OFF and _ON.
    struct TToggle
    {
        const char* FStem;
        int FWidth;
        int FHeight;
        const char* FCaption;
    };
    static const TToggle toggles[] = {
        {"IMG_WEEKDAY", 130, 40, "주말 포함"},
        {"IMG_WEEKEND", 130, 40, "주말 별도"},
        {"IMG_24HOUR", 90, 34, "24시간"},
        {"IMG_BREAKTIME_ADD", 124, 40, "추가"},
        {"IMG_BREAKTIME_DELETE", 60, 34, "삭제"},
    };
    for (const TToggle& toggle : toggles) {
        const QByteArray stem(toggle.FStem);
        pictures.push_back({name(stem + "_OFF"), toggle.FWidth, toggle.FHeight, kOutline, toggle.FCaption, Qt::white, cDark, 15});
        pictures.push_back({name(stem + "_ON"), toggle.FWidth, toggle.FHeight, kOutline, toggle.FCaption, cFocusFill, cAccent, 15});
    }
    // Popup bottom buttons, accent save and dark cancel, each with a hand-picked pressed shade.
    pictures.push_back({"IMG_SAVEPOPUP_OFF", 427, 80, kFilled, "저장", cAccent, Qt::white, 22});
    pictures.push_back({"IMG_SAVEPOPUP_ON", 427, 80, kFilled, "저장", cAccentDown, Qt::white, 22});
    pictures.push_back({"IMG_CANCELPOPUP_OFF", 427, 80, kFilled, "취소", cDark, Qt::white, 22});
    pictures.push_back({"IMG_CANCELPOPUP_ON", 427, 80, kFilled, "취소", cDarkDown, Qt::white, 22});
}

// The closing-day, sold-out and nearby-delivery screens: choices "_ON"
// chosen, "_OFF" not, "_DISABLE" where they can be disabled.
template <class TNameFunc>
void prAddShopLimitPictures(std::vector<TPicture>& pictures, const TNameFunc& name)
{
    // A choice plate. FDisable defaults to true, so an entry given only four values also gets a
    // _DISABLE picture.
    struct TChoice
    {
        const char* FStem;
        int FWidth;
        int FHeight;
        const char* FCaption;
        bool FDisable = true;
    };
    // Only the two sold-out entries pass false, so they have no disabled picture.
    static const TChoice choices[] = {
        {"IMG_UNUSED", 160, 48, "사용안함"}, {"IMG_USED", 160, 48, "사용"}, {"IMG_ORDERS_FLOODING", 160, 48, "주문폭주"},
        {"IMG_BAD_WEATHER", 160, 48, "기상악화"}, {"IMG_1KM", 84, 48, "1km"}, {"IMG_1_5KM", 84, 48, "1.5km"},
        {"IMG_2KM", 84, 48, "2km"}, {"IMG_2_5KM", 84, 48, "2.5km"}, {"IMG_3KM", 84, 48, "3km"}, {"IMG_4KM", 84, 48, "4km"},
        {"IMG_5KM", 84, 48, "5km"}, {"IMG_30MIN", 84, 48, "30분"}, {"IMG_1HOUR", 84, 48, "1시간"}, {"IMG_2HOUR", 84, 48, "2시간"},
        {"IMG_3HOUR", 84, 48, "3시간"}, {"IMG_4HOUR", 84, 48, "4시간"}, {"IMG_5HOUR", 84, 48, "5시간"}, {"IMG_6HOUR", 84, 48, "6시간"},
        {"IMG_SOLDOUT_MENU", 160, 52, "메뉴", false}, {"IMG_SOLDOUT_OPTION", 160, 52, "옵션", false},
    };
    for (const TChoice& choice : choices) {
        const QByteArray stem(choice.FStem);
        pictures.push_back({name(stem + "_OFF"), choice.FWidth, choice.FHeight, kOutline, choice.FCaption, Qt::white, cDark, 16});
        pictures.push_back({name(stem + "_ON"), choice.FWidth, choice.FHeight, kOutline, choice.FCaption, cFocusFill, cAccent, 16});
        // The disabled choice stays an outline with a pale grey back and grey text. The grey text
        // also gives it the grey frame.
        if (choice.FDisable)
            pictures.push_back({name(stem + "_DISABLE"), choice.FWidth, choice.FHeight, kOutline, choice.FCaption, QColor(0xF2, 0xF2, 0xF2),
                                cDisabled, 16});
    }
    // The holiday choices use DEFAULT for the lit look and OFF for the idle one, with no _ON.
    pictures.push_back({"IMG_BTN_HOLIDAY_SETTING_DEFAULT", 140, 44, kOutline, "휴무", cFocusFill, cAccent, 16});
    pictures.push_back({"IMG_BTN_HOLIDAY_SETTING_OFF", 140, 44, kOutline, "휴무", Qt::white, cDark, 16});
    pictures.push_back({"IMG_BTN_HOLIDAY_SETTING_NOT_DEFAULT", 140, 44, kOutline, "휴무 안 함", cFocusFill, cAccent, 16});
    pictures.push_back({"IMG_BTN_HOLIDAY_SETTING_NOT_OFF", 140, 44, kOutline, "휴무 안 함", Qt::white, cDark, 16});
    // The add button's idle state is named DEFAULT and its pressed one ON.
    pictures.push_back({"IMG_BTN_HOLIDAY_ADD_DEFAULT", 174, 44, kFilled, "추가", cAccent, Qt::white, 17});
    pictures.push_back({"IMG_BTN_HOLIDAY_ADD_ON", 174, 44, kFilled, "추가", cAccentDown, Qt::white, 17});
    pictures.push_back({"IMG_HOLIDAY_DELETE_OFF", 60, 30, kOutline, "삭제", Qt::white, cDark, 13});
    pictures.push_back({"IMG_HOLIDAY_DELETE_ON", 60, 30, kOutline, "삭제", cFocusFill, cAccent, 13});
    // Sold-out toggling: an outline to mark an item, an accent fill to undo it.
    pictures.push_back({"IMG_SOLDOUT", 110, 36, kOutline, "품절", Qt::white, cDark, 15});
    pictures.push_back({"IMG_SOLDOUT_CANCEL", 110, 36, kFilled, "품절해제", cAccent, Qt::white, 15});
    pictures.push_back({"IMG_NEARBY_SAVEPOPUP_DISABLE", 427, 80, kFilled, "저장", cDisabled, Qt::white, 22});
}

// The management tab: its plates, the transparency steps (bright while
// released), and the buttons of its bottom row.
template <class TNameFunc>
void prAddManagementPictures(std::vector<TPicture>& pictures, const TNameFunc& name)
{
    // Captionless plates. The caption is empty, so pixel size 10 only sets a font that draws
    // nothing.
    pictures.push_back({"IMG_SETTING_BACK", 164, 100, kOutline, "", Qt::white, cDark, 10});
    pictures.push_back({"IMG_MANAGEMENT_TOP", 864, 40, kFilled, "매장 관리", cDark, Qt::white, 17});
    pictures.push_back({"IMG_NOTICE_ALL_BACK", 864, 56, kOutline, "", cFocusFill, cDark, 10});
    pictures.push_back({"IMG_MINUS_ON", 30, 30, kKey, "−", Qt::white, cDark, 18});
    pictures.push_back({"IMG_MINUS_OFF", 30, 30, kKey, "−", cFocusFill, cAccent, 18});
    pictures.push_back({"IMG_PLUS_ON", 30, 30, kKey, "+", Qt::white, cDark, 18});
    pictures.push_back({"IMG_PLUS_OFF", 30, 30, kKey, "+", cFocusFill, cAccent, 18});
    // Dark-filled logout with a darker pressed shade.
    pictures.push_back({"IMG_LOGOUT_OFF", 140, 40, kFilled, "로그아웃", cDark, Qt::white, 16});
    pictures.push_back({"IMG_LOGOUT_ON", 140, 40, kFilled, "로그아웃", cDarkDown, Qt::white, 16});
    pictures.push_back({"IMG_ALL_VIEW_OFF", 56, 36, kOutline, "전체보기", Qt::white, cDark, 12});
    pictures.push_back({"IMG_ALL_VIEW_ON", 56, 36, kOutline, "전체보기", cFocusFill, cAccent, 12});
    pictures.push_back({"IMG_BOSS_AUTO_LOGIN_OFF", 200, 40, kFilled, "사장님 사이트 바로 로그인", cAccent, Qt::white, 15});
    pictures.push_back({"IMG_BOSS_AUTO_LOGIN_ON", 200, 40, kFilled, "사장님 사이트 바로 로그인", cAccentDown, Qt::white, 15});
    // Four bottom-row buttons, each expanded below into _OFF and _ON outlines at 140x40.
    const std::pair<const char*, const char*> bottomRow[] = {{"IMG_SCANNER_SETTING", "스캐너 설정"},
                                                             {"IMG_POS_MODE_SETTING", "모드 설정"},
                                                             {"IMG_PCA_UPDATE", "업데이트 확인"},
                                                             {"IMG_ADMIN_SETTING", "관리자 설정"}};
    // The structured binding takes each pair. The caption pointers are literals and stay valid
    // without a name call.
    for (const auto& [stem, caption] : bottomRow) {
        pictures.push_back({name(QByteArray(stem) + "_OFF"), 140, 40, kOutline, caption, Qt::white, cDark, 16});
        pictures.push_back({name(QByteArray(stem) + "_ON"), 140, 40, kOutline, caption, cFocusFill, cAccent, 16});
    }
}

// The order-screen popups of the shop operations.
void prAddOrderPopupPictures(std::vector<TPicture>& pictures)
{
    // Fixed names only, so the list is a plain array appended in one step and needs no name
    // callable.
    const TPicture added[] = {
        {"IMG_POPUP_DELIVERY_CALL_CANCEL_OFF", 255, 80, kFilled, "호출 취소", cAccent, Qt::white, 22},
        {"IMG_POPUP_DELIVERY_CALL_CANCEL_ON", 255, 80, kFilled, "호출 취소", cAccentDown, Qt::white, 22},
        {"IMG_POPUP_DELIVERY_CALL_CANCEL_CLOSE_OFF", 255, 80, kFilled, "닫기", cDark, Qt::white, 22},
        {"IMG_POPUP_DELIVERY_CALL_CANCEL_CLOSE_ON", 255, 80, kFilled, "닫기", cDarkDown, Qt::white, 22},
        {"IMG_OWNER_DELIVERY_COOK_FINISH_OFF", 256, 80, kFilled, "조리완료", cAccent, Qt::white, 22},
        {"IMG_OWNER_DELIVERY_COOK_FINISH_ON", 256, 80, kFilled, "조리완료", cAccentDown, Qt::white, 22},
        {"IMG_OWNER_DELIVERY_COOK_CONTINUE_OFF", 256, 80, kFilled, "계속 조리", cDark, Qt::white, 22},
        {"IMG_OWNER_DELIVERY_COOK_CONTINUE_ON", 256, 80, kFilled, "계속 조리", cDarkDown, Qt::white, 22},
        {"IMG_ADD_COOKTIME_OK_OFF", 325, 80, kFilled, "추가하기", cAccent, Qt::white, 22},
        {"IMG_ADD_COOKTIME_OK_ON", 325, 80, kFilled, "추가하기", cAccentDown, Qt::white, 22},
        {"IMG_ADD_COOKTIME_CANCEL_OFF", 325, 80, kFilled, "취소", cDark, Qt::white, 22},
        {"IMG_ADD_COOKTIME_CANCEL_ON", 325, 80, kFilled, "취소", cDarkDown, Qt::white, 22},
        // The option plates: their minutes are labels over them.
        {"IMG_ADD_COOKTIME_BACK_OFF", 184, 80, kOutline, "", Qt::white, cDark, 12},
        {"IMG_ADD_COOKTIME_BACK_ON", 184, 80, kOutline, "", cAccent, cAccent, 12},
        {"IMG_ADD_COOKTIME_COMMENTS_BACK", 580, 96, kOutline, "", QColor(0xF6, 0xF6, 0xF6), cDark, 12},
        {"IMG_DELIVERY_DIRECT_LINE", 420, 2, kFilled, "", cFrame, cFrame, 1},
    };
    pictures.insert(pictures.end(), std::begin(added), std::end(added));
}

// The buttons of the meal-ticket pages: search, cancel, print, the ticket
// keypad's OK, the day picker, the binding switch, add, save and delete.
template <class TNameFunc>
void prAddMealTicketPagePictures(std::vector<TPicture>& pictures, const TNameFunc& name)
{
    // Filled buttons at pixel size 18, where width and height vary per button.
    const auto button = [&](const char* ABase, int AWidth, int AHeight, const char* ACaption, const QColor& AColor,
                            bool ADisable) {
        prAddFilledButton(pictures, name, {ABase, AWidth, AHeight, ACaption, AColor, 18, ADisable});
    };
    button("IMG_MEAL_TICKET_SEARCH", 120, 50, "조회", cAccent, false);
    button("IMG_MEAL_TICKET_SALES_PRINT", 140, 50, "매출 출력", cDark, false);
    button("IMG_MEAL_TICKET_SEARCH_KEYPAD_OK", 310, 70, "확인", cAccent, false);
    // Only the add and save buttons get _DISABLE pictures.
    button("IMG_MEAL_TICKET_MENU_ADD", 120, 44, "추가", cDark, true);
    button("IMG_MEAL_TICKET_SETTING_SAVE", 180, 52, "저장", cAccent, true);
    button("IMG_SELECT_DATE", 155, 40, "선택", cAccent, false);
    button("IMG_CANCEL_DATE", 155, 40, "취소", cDark, false);
    // Use-cancel comes only as an idle outline. Its accent text frames it in accent.
    pictures.push_back({"IMG_MEAL_TICKET_USE_CANCEL_OFF", 80, 32, kOutline, "사용 취소", Qt::white, cAccent, 13});
    pictures.push_back({"IMG_MEAL_TICKET_USAGE_OFF", 120, 36, kOutline, "사용", Qt::white, cDark, 15});
    // Usage has no pressed shade: an idle outline, an accent-filled on state and a grey disabled
    // one.
    pictures.push_back({"IMG_MEAL_TICKET_USAGE_ON", 120, 36, kFilled, "사용해제", cAccent, Qt::white, 15});
    pictures.push_back({"IMG_MEAL_TICKET_USAGE_DISALBE", 120, 36, kFilled, "사용해제", cDisabled, Qt::white, 15});
    pictures.push_back({"IMG_MEAL_TICKET_SETTING_DELETE_OFF", 36, 36, kKey, "✕", Qt::white, cDark, 16});
    pictures.push_back({"IMG_DOWN_CALENDAR_OFF", 34, 34, kArrowDown, "", Qt::white, cDark, 0});
    pictures.push_back({"IMG_DOWN_CALENDAR_ON", 34, 34, kArrowUp, "", Qt::white, cAccent, 0});
    // Month steppers as bold keys with lit partners.
    pictures.push_back({"IMG_PREV_MONTH_OFF", 36, 36, kKey, "<", Qt::white, cDark, 18});
    pictures.push_back({"IMG_PREV_MONTH_ON", 36, 36, kKey, "<", cFocusFill, cAccent, 18});
    pictures.push_back({"IMG_NEXT_MONTH_OFF", 36, 36, kKey, ">", Qt::white, cDark, 18});
    pictures.push_back({"IMG_NEXT_MONTH_ON", 36, 36, kKey, ">", cFocusFill, cAccent, 18});
}

// The preparation-time and pause dialogs, the auto-switch dialog and the
// notification-time screen: the intensity plates (their minutes are labels
// drawn over them), the pause lengths, the steppers and the bottom buttons.
void prAddPrepareTimePictures(std::vector<TPicture>& pictures)
{
    // Lit colours of the normal intensity and the lit back of the busy one. The stepper keys below
    // reuse them, so each key matches its plate.
    const QColor normalFill(0xEB, 0xFF, 0xF1);
    const QColor normalText(0x1E, 0x9E, 0x4A);
    const QColor busyFill(0xFF, 0xF7, 0xF8);
    // Intensity plates draw their name over a rule. Idle ones are white with dark text; lit ones
    // take the colours above. The text colour also colours the dot, frame and rule.
    const TPicture added[] = {
        {"IMG_NORMAL_TIME_OFF", 180, 110, kIntensity, "보통", Qt::white, cDark, 24},
        {"IMG_NORMAL_TIME_ON", 180, 110, kIntensity, "보통", normalFill, normalText, 24},
        {"IMG_BUSY_TIME_OFF", 180, 110, kIntensity, "바쁨", Qt::white, cDark, 24},
        {"IMG_BUSY_TIME_ON", 180, 110, kIntensity, "바쁨", busyFill, cAccent, 24},
        {"IMG_PAUSE_TIME_OFF", 180, 110, kOutline, "잠시 정지", Qt::white, cDark, 20},
        {"IMG_PAUSE_TIME_ON", 180, 110, kOutline, "잠시 정지", cFocusFill, cAccent, 20},
        {"IMG_NOT_PAUSE_TIME_OFF", 180, 110, kOutline, "정지 해제", Qt::white, cDark, 20},
        {"IMG_NOT_PAUSE_TIME_ON", 180, 110, kOutline, "정지 해제", cFocusFill, cAccent, 20},
        {"IMG_PAUSE_TIME_10MIN_OFF", 54, 40, kOutline, "10분", Qt::white, cDark, 13},
        {"IMG_PAUSE_TIME_10MIN_ON", 54, 40, kOutline, "10분", cFocusFill, cAccent, 13},
        {"IMG_PAUSE_TIME_30MIN_OFF", 54, 40, kOutline, "30분", Qt::white, cDark, 13},
        {"IMG_PAUSE_TIME_30MIN_ON", 54, 40, kOutline, "30분", cFocusFill, cAccent, 13},
        {"IMG_PAUSE_TIME_60MIN_OFF", 54, 40, kOutline, "60분", Qt::white, cDark, 13},
        {"IMG_PAUSE_TIME_60MIN_ON", 54, 40, kOutline, "60분", cFocusFill, cAccent, 13},
        {"IMG_AUTOSWITCH_MINUS_OFF", 40, 40, kKey, "−", Qt::white, cDark, 20},
        {"IMG_AUTOSWITCH_MINUS_ON", 40, 40, kKey, "−", Qt::white, cDisabled, 20},
        {"IMG_AUTOSWITCH_PLUS_OFF", 40, 40, kKey, "+", Qt::white, cDark, 20},
        {"IMG_AUTOSWITCH_PLUS_ON", 40, 40, kKey, "+", Qt::white, cDisabled, 20},
        {"IMG_NORMAL_TIME_MINUS_OFF", 40, 40, kKey, "−", normalFill, normalText, 20},
        {"IMG_NORMAL_TIME_PLUS_OFF", 40, 40, kKey, "+", normalFill, normalText, 20},
        {"IMG_BUSY_TIME_MINUS_OFF", 40, 40, kKey, "−", busyFill, cAccent, 20},
        {"IMG_BUSY_TIME_PLUS_OFF", 40, 40, kKey, "+", busyFill, cAccent, 20},
        {"IMG_AUTOSWITCH_TITLE", 130, 90, kOutline, "", cFocusFill, cAccent, 10},
        {"IMG_AUTOSWITCH_CANCEL_OFF", 300, 80, kFilled, "취소", cDark, Qt::white, 22},
        {"IMG_AUTOSWITCH_CANCEL_ON", 300, 80, kFilled, "취소", cDarkDown, Qt::white, 22},
        {"IMG_AUTOSWITCH_CHANGE_OFF", 300, 80, kFilled, "변경", cAccent, Qt::white, 22},
        {"IMG_AUTOSWITCH_CHANGE_ON", 300, 80, kFilled, "변경", cAccentDown, Qt::white, 22},
        {"IMG_COOK_AND_DELIVERY_CANCEL_OFF", 320, 80, kFilled, "취소", cDark, Qt::white, 22},
        {"IMG_COOK_AND_DELIVERY_CANCEL_ON", 320, 80, kFilled, "취소", cDarkDown, Qt::white, 22},
        {"IMG_COOK_AND_DELIVERY_SAVE_OFF", 320, 80, kFilled, "저장", cAccent, Qt::white, 22},
        {"IMG_COOK_AND_DELIVERY_SAVE_ON", 320, 80, kFilled, "저장", cAccentDown, Qt::white, 22},
    };
    // Appended in list order, after everything added before this call.
    pictures.insert(pictures.end(), std::begin(added), std::end(added));
}

// The login notice's buttons: do not show again, the cross, and the second
// button of each kind.
void prAddNoticePopupPictures(std::vector<TPicture>& pictures)
{
    // The login notice's filled buttons, 452 or 454 wide, each with a darker pressed shade. The
    // cross is a bold key.
    pictures.push_back({"IMG_NOTICE_POPUP_CLOSE2_OFF", 452, 80, kFilled, "다시 보지 않기", cDark, Qt::white, 22});
    pictures.push_back({"IMG_NOTICE_POPUP_CLOSE2_ON", 452, 80, kFilled, "다시 보지 않기", cDarkDown, Qt::white, 22});
    pictures.push_back({"IMG_NOTICE_POPUP_CLOSE_X_OFF", 40, 40, kKey, "✕", Qt::white, cDark, 18});
    pictures.push_back({"IMG_NOTICE_POPUP_CLOSE_X_ON", 40, 40, kKey, "✕", cFocusFill, cAccent, 18});
    pictures.push_back({"IMG_NOTICE_POPUP_CONFIRM_OFF", 454, 80, kFilled, "확인", cAccent, Qt::white, 22});
    pictures.push_back({"IMG_NOTICE_POPUP_CONFIRM_ON", 454, 80, kFilled, "확인", cAccentDown, Qt::white, 22});
    pictures.push_back({"IMG_NOTICE_POPUP_APPLY_OFF", 454, 80, kFilled, "신청하기", cAccent, Qt::white, 22});
    pictures.push_back({"IMG_NOTICE_POPUP_APPLY_ON", 454, 80, kFilled, "신청하기", cAccentDown, Qt::white, 22});
    pictures.push_back({"IMG_NOTICE_POPUP_SHORTCUT_OFF", 454, 80, kFilled, "바로가기", cAccent, Qt::white, 22});
    pictures.push_back({"IMG_NOTICE_POPUP_SHORTCUT_ON", 454, 80, kFilled, "바로가기", cAccentDown, Qt::white, 22});
    pictures.push_back({"IMG_NOTICE_POPUP_DETAILS_OFF", 454, 80, kFilled, "자세히 보기", cAccent, Qt::white, 22});
    pictures.push_back({"IMG_NOTICE_POPUP_DETAILS_ON", 454, 80, kFilled, "자세히 보기", cAccentDown, Qt::white, 22});
}

// The meal-ticket tab: the scan-mode switch of its status page, the
// settings tabs in their narrow and wide sets, and the meal-ticket printer
// page's letter-size switch, test and save buttons.
template <class TNameFunc>
void prAddMealTicketTabPictures(std::vector<TPicture>& pictures, const TNameFunc& name)
{
    // A captionless base plate, as wide as two of the 140-pixel halves below.
    pictures.push_back({"IMG_MEAL_TICKET_SCANMODE_BASE", 280, 57, kOutline, "", Qt::white, cDark, 10});
    const std::pair<const char*, const char*> modes[] = {{"IMG_MEAL_TICKET_USE_SCAN", "식권 스캔"},
                                                         {"IMG_MEAL_TICKET_ESG_SCAN", "제로 잔반 스캔"}};
    // On is accent-filled and off a plain outline, so the chosen half stands out.
    for (const auto& [stem, caption] : modes) {
        pictures.push_back({name(QByteArray(stem) + "_ON"), 140, 57, kFilled, caption, cAccent, Qt::white, 17});
        pictures.push_back({name(QByteArray(stem) + "_OFF"), 140, 57, kOutline, caption, Qt::white, cDark, 17});
    }
    // Tab captions, indexed by the tab number less one: entry 0 belongs to
    // IMG_TAB_MEAL_TICKET_SETTING1.
    const char* const tabs[] = {"식권 이용시간 설정", "QR사용 식권 설정", "식권 프린터 설정", "식권 알림음 설정"};
    for (int tab = 0; tab < 4; ++tab) {
        const QByteArray stem = QByteArray("IMG_TAB_MEAL_TICKET_SETTING") + QByteArray::number(tab + 1);
        // Two sets per tab: the unsuffixed set at 242 pixels and the _243 set at 243, for example
        // IMG_TAB_MEAL_TICKET_SETTING2_243_ON.
        for (const QByteArray& width : {QByteArray(), QByteArray("_243")}) {
            const int pixels = width.isEmpty() ? 242 : 243;
            // The chosen tab is dark-filled and the others are outlined.
            pictures.push_back({name(stem + width + "_ON"), pixels, 89, kFilled, tabs[tab], cDark, Qt::white, 18});
            pictures.push_back({name(stem + width + "_OFF"), pixels, 89, kOutline, tabs[tab], Qt::white, cDark, 18});
        }
    }
    // Only the printer save button gets a disabled picture.
    const TButton buttons[] = {
        {"IMG_PRINT_FONTSIZE_BIG", 56, 40, "크게", false, false},
        {"IMG_PRINT_FONTSIZE_BASIC", 56, 40, "기본", false, false},
        {"IMG_MEAL_TICKET_PRINTER_TEST", 180, 52, "테스트 출력", true, false},
        {"IMG_MEAL_TICKET_PRINTER_SAVE", 180, 52, "저장", true, true},
    };
    for (const TButton& button : buttons)
        prAddButton(pictures, name, button);
}

// The delivery-agency screens: the linking screen's slot tabs, link states
// and buttons, the authentication-code panel, the rider call's agency frames
// (their names are labels drawn over them) and the robot trays.
template <class TNameFunc>
void prAddDeliAgencyPictures(std::vector<TPicture>& pictures, const TNameFunc& name)
{
    // Outline pair helper: idle white with dark text, lit tint with accent text and frame, at the
    // given pixel size.
    const auto outline = [&](const char* AStem, int AWidth, int AHeight, const char* ACaption, int APixelSize) {
        const QByteArray stem(AStem);
        pictures.push_back({name(stem + "_OFF"), AWidth, AHeight, kOutline, ACaption, Qt::white, cDark, APixelSize});
        pictures.push_back({name(stem + "_ON"), AWidth, AHeight, kOutline, ACaption, cFocusFill, cAccent, APixelSize});
    };
    for (const char* slot : {"1", "2"}) {
        const QByteArray stem = QByteArray("IMG_DELIAGENCY") + slot + "_TAB_HEADER";
        // The caption is built at run time, so name keeps it alive. The slot digit is appended to
        // the caption just as to the name.
        const char* caption = name(QByteArray("배달대행사 ") + slot);
        pictures.push_back({name(stem + "_ON"), 250, 52, kFilled, caption, cDark, Qt::white, 18});
        pictures.push_back({name(stem + "_OFF"), 250, 52, kOutline, caption, Qt::white, cDark, 18});
    }
    // The link-state banners use the badge shape at full row width, so they have no frame.
    pictures.push_back({"IMG_DELIAGENT_SETTING_INTERLOCK_POSSIBLE", 512, 48, kBadge, "연동 가능", QColor(0xF2, 0xF2, 0xF2), cDark, 17});
    pictures.push_back({"IMG_DELIAGENT_SETTING_INTERLOCK_APPLYING", 512, 48, kBadge, "연동 신청중", cFocusFill, cAccent, 17});
    pictures.push_back({"IMG_DELIAGENT_SETTING_INTERLOCK_DONE", 512, 48, kBadge, "연동 완료", QColor(0x1E, 0x9E, 0x6A), Qt::white, 17});
    pictures.push_back({"IMG_DELIAGENT_SETTING_INTERLOCK_UNLOCKING", 512, 48, kBadge, "연동 해제중", Qt::gray, Qt::white, 17});
    // Filled buttons with their own pixel sizes; the first three also get _DISABLE pictures.
    const TFilledButton buttons[] = {
        {"IMG_DELIAGENT_LINK", 250, 64, "연동", cAccent, 22, true},
        {"IMG_DELIAGENT_UNLINK", 250, 64, "해제", cDark, 22, true},
        {"IMG_LOGISALL_SEARCH", 145, 48, "검색", cDark, 17, true},
        {"IMG_DELIVERY_DIRECT", 610, 90, "직접배달", cDark, 22, false},
        {"IMG_ROBOT_PREVIOUS", 280, 80, "이전", cDark, 22, false},
        {"IMG_ROBOT_CALL", 280, 80, "로봇 호출", cAccent, 22, false},
    };
    for (const TFilledButton& button : buttons)
        prAddFilledButton(pictures, name, button);
    outline("IMG_DELIAGENT_SEARCH", 52, 36, "검색", 13);
    outline("IMG_LOGISALL_PASTE", 145, 48, "붙여넣기", 17);
    outline("IMG_LOGISALL_BACKWARD", 100, 40, "이전", 15);
    // A captionless frame; the outline pair gives it an accent frame when lit.
    outline("IMG_DELIVERY_AGENCY_LINE", 295, 90, "", 10);
    // Checkbox pair, drawn like IMG_CHECKBOX_OFF and IMG_CHECKBOX_ON.
    pictures.push_back({"IMG_LOGISALL_SHOP_CHECK_OFF", 24, 24, kCheckBox, "", Qt::white, cDark, 0});
    pictures.push_back({"IMG_LOGISALL_SHOP_CHECK_ON", 24, 24, kCheckBox, "", cAccent, Qt::white, 0});
    // Six trays, each with an outlined idle picture and an accent-filled chosen one. The number
    // caption is made lasting through name.
    for (int tray = 1; tray <= 6; ++tray) {
        const QByteArray stem = "IMG_ROBOT_TRAY_COUNT" + QByteArray::number(tray);
        const char* caption = name(QByteArray::number(tray));
        pictures.push_back({name(stem + "_OFF"), 75, 100, kOutline, caption, Qt::white, cDark, 30});
        pictures.push_back({name(stem + "_ON"), 75, 100, kFilled, caption, cAccent, Qt::white, 30});
    }
    // One picture for every tray the robot does not carry: it shows no number.
    pictures.push_back({"IMG_ROBOT_TRAY_COUNT_DISABLED", 75, 100, kOutline, "", QColor(0xF2, 0xF2, 0xF2), cDisabled, 10});
}

// Collects every picture to draw, in the order main writes them: the fixed list below, the printer
// buttons, the two keypads, then each screen's adder.
std::vector<TPicture> fnPictures()
{
    // Fixed-name pictures; their names are literals, so they need no name call.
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
        // The main window's title bar.
        {"IMG_LOGO_PKD_SMALL", 100, 36, kLogo, "포카니", cAccent, Qt::white, 15},
        {"IMG_AUTO_ACCEPTING_ORDER", 100, 36, kFilled, "자동접수중", cAccent, Qt::white, 14},
        {"IMG_NEARBY_DELIVERY_ORDER_OFF", 60, 36, kOutline, "근거리", Qt::white, cDark, 13},
        {"IMG_NEARBY_DELIVERY_ORDER_ON", 60, 36, kOutline, "근거리", cFocusFill, cAccent, 13},
        {"IMG_BIZSTATUS_SETTING_OFF", 60, 36, kOutline, "영업설정", Qt::white, cDark, 13},
        {"IMG_BIZSTATUS_SETTING_ON", 60, 36, kOutline, "영업설정", cFocusFill, cAccent, 13},
        {"IMG_MENU_SOLD_OUT_OFF", 60, 36, kOutline, "품절", Qt::white, cDark, 13},
        {"IMG_MENU_SOLD_OUT_ON", 60, 36, kOutline, "품절", cFocusFill, cAccent, 13},
        {"IMG_BOSS_ROUNGE_SHORTCUT_OFF", 100, 36, kOutline, "사장님 사이트", Qt::white, cDark, 13},
        {"IMG_BOSS_ROUNGE_SHORTCUT_ON", 100, 36, kOutline, "사장님 사이트", cFocusFill, cAccent, 13},
        {"IMG_MINIMIZE_OFF", 36, 36, kKey, "—", Qt::white, cDark, 16},
        {"IMG_MINIMIZE_ON", 36, 36, kKey, "—", cFocusFill, cAccent, 16},
        {"IMG_X_CLOSE_OFF", 36, 36, kKey, "✕", Qt::white, cDark, 16},
        {"IMG_X_CLOSE_ON", 36, 36, kKey, "✕", cFocusFill, cAccent, 16},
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
    // Generated names live as long as the program.
    static std::deque<QByteArray> names;
    // A deque never moves its existing elements on push_back, so every constData pointer handed
    // out earlier stays valid as more names arrive; a vector could reallocate and leave them
    // dangling. Being static, the deque also outlives fnPictures's return to main.
    const auto name = [](const QByteArray& AName) {
        names.push_back(AName);
        return names.back().constData();
    };
    // Digit captions are literals indexed by the loops below, so they need no name call.
    static const char* const digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    // The printer and menu-link screens.
    static const TButton buttons[] = {
        {"IMG_PRINT1", 120, 48, "프린터1", false, false},
        {"IMG_PRINT2", 120, 48, "프린터2", false, false},
        {"IMG_PRINT3", 120, 48, "프린터3", false, false},
        {"IMG_PRINT4", 120, 48, "프린터4", false, false},
        {"IMG_PRINT5", 120, 48, "프린터5", false, false},
        {"IMG_PRINT_USE_Y", 56, 40, "사용", false, false},
        {"IMG_PRINT_USE_N", 56, 40, "미사용", false, false},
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
        {"IMG_ARROW_DOWN_NORMAL", 30, 30, "−", false, true},
        {"IMG_ARROW_UP_NORMAL", 30, 30, "+", false, true},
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
    };
    // Each printer button yields _OFF and _ON. The ON and OFF, stepper, select-all and
    // kitchen-save entries also yield a _DISABLE.
    for (const TButton& button : buttons)
        prAddButton(pictures, name, button);
    // The down combos come only idle and the up combos only in lit colours; both use literal
    // names.
    for (const char* stem : {"IMG_PRINT_OPTION_SELECT_DOWN_OFF", "IMG_SOLDOUT_DOWNCOMBO_OFF"})
        pictures.push_back({stem, 30, 30, kOutline, "▼", Qt::white, cDark, 13});
    for (const char* stem : {"IMG_PRINT_OPTION_SELECT_UP_OFF", "IMG_SOLDOUT_UPCOMBO_OFF"})
        pictures.push_back({stem, 30, 30, kOutline, "▲", cFocusFill, cAccent, 13});
    pictures.push_back({"IMG_ON_OFF_BASE", 124, 34, kOutline, "", Qt::white, cDark, 10});
    // The 14-pixel radio is drawn only in its chosen state.
    pictures.push_back({"IMG_PRINT_USE_POINT", 14, 14, kRadio, "", cAccent, Qt::white, 0});
    // Input underlines are 2-pixel-high filled rules, grey idle and accent lit. The text colour is
    // unused because the caption is empty.
    pictures.push_back({"IMG_PRINT_INPUT_SLINE_OFF", 120, 2, kFilled, "", cFrame, cDark, 10});
    pictures.push_back({"IMG_PRINT_INPUT_SLINE_ON", 120, 2, kFilled, "", cAccent, cDark, 10});
    pictures.push_back({"IMG_PRINT_INPUT_NLINE_OFF", 260, 2, kFilled, "", cFrame, cDark, 10});
    pictures.push_back({"IMG_PRINT_INPUT_NLINE_ON", 260, 2, kFilled, "", cAccent, cDark, 10});
    // Printer keypad keys at 60x44 and 20 pixels, for example IMG_PRINT_KEYPAD7_OFF.
    for (int digit = 0; digit < 10; ++digit) {
        pictures.push_back({name(QByteArray("IMG_PRINT_KEYPAD") + digits[digit] + "_OFF"), 60, 44, kKey, digits[digit],
                            Qt::white, cDark, 20});
        pictures.push_back({name(QByteArray("IMG_PRINT_KEYPAD") + digits[digit] + "_ON"), 60, 44, kKey, digits[digit],
                            cFocusFill, cAccent, 20});
    }
    // Main keypad keys at 100x64 and 26 pixels, for example IMG_KEYPAD_7_ON. The underscore before
    // the digit keeps them apart from the printer set.
    for (int digit = 0; digit < 10; ++digit) {
        pictures.push_back({name(QByteArray("IMG_KEYPAD_") + digits[digit] + "_OFF"), 100, 64, kKey, digits[digit],
                            Qt::white, cDark, 26});
        pictures.push_back({name(QByteArray("IMG_KEYPAD_") + digits[digit] + "_ON"), 100, 64, kKey, digits[digit],
                            cFocusFill, cAccent, 26});
    }
    // The order of these calls is the order in which files are written. A name that repeats
    // anywhere stops main at its second appearance.
    prAddOrderTabPictures(pictures, name);
    prAddOrderCancelPictures(pictures, name);
    prAddShopTimePictures(pictures, name);
    prAddManagementPictures(pictures, name);
    prAddBizStatusPictures(pictures);
    prAddOrderPopupPictures(pictures);
    prAddLocalSettingsPictures(pictures, name);
    prAddMealTicketPagePictures(pictures, name);
    prAddPrepareTimePictures(pictures);
    prAddShopLimitPictures(pictures, name);
    prAddNoticePopupPictures(pictures);
    prAddMealTicketTabPictures(pictures, name);
    prAddDeliAgencyPictures(pictures, name);
    return pictures;
}

// One frame of the spinner: twelve spokes, the leading one darkest.
QImage fnSpinnerFrame(int frame, int frameCount)
{
    // A 150-pixel square with the origin moved to its centre, so each spoke is drawn once on the
    // vertical and then rotated into place.
    QImage image(150, 150, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(75, 75);
    // The spoke count equals the frame count, so each frame moves the dark spoke on by one place.
    // Changing cFrameCount in main changes the spoke count too.
    for (int spoke = 0; spoke < frameCount; ++spoke) {
        // How many frames ago this spoke led. The spoke equal to the frame has age 0; adding
        // frameCount keeps the remainder non-negative. For frame 0, spoke 0 has age 0, spoke 11
        // age 1 and spoke 1 age 11.
        const int age = (frame - spoke + frameCount) % frameCount;
        // Opaque shades towards white: a GIF keeps only fully clear pixels.
        const double strength = std::max(0.15, 1.0 - age / static_cast<double>(frameCount));
        // Moves each accent channel towards 255 by one minus the strength. Strength 1 keeps the
        // accent; 0.15 keeps 15% of its distance from white.
        const auto shade = [strength](int channel) { return static_cast<int>(255 - (255 - channel) * strength); };
        const QColor colour(shade(cAccent.red()), shade(cAccent.green()), shade(cAccent.blue()));
        painter.save();
        // Positive rotation turns clockwise on screen in Qt's y-down space, 30 degrees apart for
        // twelve spokes, starting from the top.
        painter.rotate(spoke * 360.0 / frameCount);
        painter.setPen(QPen(colour, 10, Qt::SolidLine, Qt::RoundCap));
        // Spokes run from radius 38 to 62. The 10-pixel round caps reach 67, inside the 75-pixel
        // half size.
        painter.drawLine(QPointF(0, -38), QPointF(0, -62));
        painter.restore();
    }
    return image;
}

// One frame of the animated new-order picture: the mark pulses between the
// accent and a lighter tint.
QImage fnNewOrderFrame(int frame, int frameCount)
{
    // Half a sine wave over the frames. Frame 0 gives 0 (plain accent), frame 4 of 8 gives 1, and
    // frame 7 about 0.38, so the loop rises and falls back without repeating its start.
    const double phase = std::sin(frame * 3.14159265 / frameCount);
    // Moves each channel 45% of its distance to white at full phase.
    const QColor tint(static_cast<int>(cAccent.red() + (255 - cAccent.red()) * 0.45 * phase),
                      static_cast<int>(cAccent.green() + (255 - cAccent.green()) * 0.45 * phase),
                      static_cast<int>(cAccent.blue() + (255 - cAccent.blue()) * 0.45 * phase));
    // Same size, kind and caption as IMG_NEW_ORDER, so the frames match the still picture. The
    // name here names no file; main chooses the frame file names.
    return fnDraw({"IMG_NEW_ORDER_GIF", 54, 32, kRound, "NEW", tint, Qt::white, 14});
}

} // namespace

int main(int argc, char* argv[])
{
    // The application object must exist before any QFont is used or text is drawn.
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: qxartwork <picture folder> <spinner frame folder>\n");
        // Exit status 2 means wrong usage; 1 means any failure while writing.
        return 2;
    }
    // The folders are not created here. If one is missing, the first save into it fails and the
    // program exits 1.
    const QDir pictureDir(QString::fromLocal8Bit(argv[1]));
    const QDir frameDir(QString::fromLocal8Bit(argv[2]));
    QSet<QString> drawn;
    // The temporary vector returned by fnPictures lives for the whole loop.
    for (const TPicture& picture : fnPictures()) {
        // The file name is the resource name in lower case plus .png, so IMG_LOGIN_ON becomes
        // img_login_on.png.
        const QString file = pictureDir.filePath(QString::fromLatin1(picture.FName).toLower() + QStringLiteral(".png"));
        // Windows load pictures by name: a second drawing would silently replace the first.
        if (drawn.contains(file)) {
            std::fprintf(stderr, "%s is drawn twice\n", picture.FName);
            return 1;
        }
        drawn.insert(file);
        // save picks the PNG format from the suffix and returns false on failure, which stops the
        // run.
        if (!fnDraw(picture).save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    // Also the spinner's spoke count, since fnSpinnerFrame draws one spoke per frame.
    constexpr int cFrameCount = 12;
    for (int frame = 0; frame < cFrameCount; ++frame) {
        // Two-digit zero-padded numbers, frame00 to frame11, so the frames sort in order by name.
        const QString file = frameDir.filePath(QStringLiteral("frame%1.png").arg(frame, 2, 10, QLatin1Char('0')));
        if (!fnSpinnerFrame(frame, cFrameCount).save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    constexpr int cNewOrderFrames = 8;
    for (int frame = 0; frame < cNewOrderFrames; ++frame) {
        // neworder00 to neworder07, written into the same folder as the spinner frames.
        const QString file = frameDir.filePath(QStringLiteral("neworder%1.png").arg(frame, 2, 10, QLatin1Char('0')));
        if (!fnNewOrderFrame(frame, cNewOrderFrames).save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    // Reached only after every picture and frame is written.
    return 0;
}
