// Draws the pictures of the receipt form editor: its buttons and the strips
// of the slip preview, one PNG file per resource name. The strips take their
// names and heights from the preview's own table and show one fictional
// sample order in the installed Korean monospace font, each size and weight
// drawn as the printer prints it (large: double width and height, medium:
// double height).
//
//   qxreceiptart <picture folder>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>

#include "Agent/Settings/uReceiptPreview.h"

namespace {

const QColor cAccent(0xFB, 0x52, 0x1C);
const QColor cAccentDown(0xD3, 0x41, 0x13);
const QColor cDark(0x3A, 0x2F, 0x2D);
const QColor cFrame(0xDD, 0xDD, 0xDD);
const QColor cDisabled(0xC8, 0xC8, 0xC8);
const QColor cInk(0x11, 0x11, 0x11);
const QColor cGrey(0x88, 0x88, 0x88);
const QString cButtonFont = QStringLiteral("Noto Sans CJK KR");
const QString cSlipFont = QStringLiteral("NanumGothicCoding");
// The printer's normal line: one character row of the 42-column slip.
constexpr int cSlipLineHeight = 16;
// Pixel size of the slip letters before any scaling; each line is drawn in a box cSlipLineHeight
// tall, and cSlipMargin keeps the text that many pixels from both side edges of the strip.
constexpr int cSlipPixelSize = 13;
constexpr int cSlipMargin = 6;

// Sample lines of a strip; a tab separates the columns menu / quantity /
// amount (two parts: text and a right-aligned amount).
struct TSampleStrip
{
    // Matched against the family that fnStripLook strips from a preview name, so one entry serves
    // every size and weight variant: IMG_MENU_LARGE_BOLD and IMG_MENU_SMALL_NORMAL both draw the
    // IMG_MENU lines.
    const char* FName;  // family or fixed strip
    // Empty for the break and dot strips; fnDrawStrip splits the strip height equally among the
    // lines, so four lines in a 64-pixel strip get 16 pixels each.
    std::vector<const char*> FLines;  // UTF-8
    // Used only for lines without a tab; tabbed lines are laid out in fixed columns by prDrawLine.
    Qt::Alignment FAlign = Qt::AlignLeft;
    // Draws the lines in cGrey instead of cInk.
    bool FGrey = false;
};

// The one fictional order every strip shows.
const std::vector<TSampleStrip> cSamples {
    { "IMG_LINEBREAK2", {} },
    { "IMG_LINEBREAK1", {} },
    { "IMG_DOT_LINE", {} },
    { "IMG_TITLE_DELV_CUST", { "[포카니] 배달 전표 (고객용)" }, Qt::AlignHCenter },
    { "IMG_TITLE_DELV_SHOP", { "[포카니] 배달 전표 (가게용)" }, Qt::AlignHCenter },
    { "IMG_TITLE_DELV_KITCHEN", { "[포카니] 배달 주방 주문서" }, Qt::AlignHCenter },
    { "IMG_TITLE_PACK_CUST", { "[포카니] 포장 전표 (고객용)" }, Qt::AlignHCenter },
    { "IMG_TITLE_PACK_SHOP", { "[포카니] 포장 전표 (가게용)" }, Qt::AlignHCenter },
    { "IMG_TITLE_PACK_KITCHEN", { "[포카니] 포장 주방 주문서" }, Qt::AlignHCenter },
    { "IMG_TITLE_PACK_EXCHANGE", { "[포카니] 포장 메뉴 교환권" }, Qt::AlignHCenter },
    { "IMG_TITLE_SHOPMEAL_CUST", { "[포카니] 매장식사 전표 (고객용)" }, Qt::AlignHCenter },
    { "IMG_TITLE_SHOPMEAL_SHOP", { "[포카니] 매장식사 전표 (가게용)" }, Qt::AlignHCenter },
    { "IMG_TITLE_SHOPMEAL_KITCHEN", { "[포카니] 매장식사 주방 주문서" }, Qt::AlignHCenter },
    { "IMG_TITLE_SHOPMEAL_EXCHANGE", { "[포카니] 매장식사 메뉴 교환권" }, Qt::AlignHCenter },
    { "IMG_PATSTONM", { "한빛 치킨 역삼점 (1042)" }, Qt::AlignHCenter },
    { "IMG_ORDID", { "주문번호 B2612130042" } },
    { "IMG_SETLDTTM", { "주문일시 : 2026-12-13 18:42" } },
    { "IMG_SCANDTTM", { "스캔일시 : 2026-12-13 18:43" }, Qt::AlignLeft, true },
    { "IMG_RSRV_TM", { "방문시간 : 19:10" }, Qt::AlignLeft, true },
    { "IMG_RSRV_VISI_PEPL_CNT", { "방문인원 : 2명" }, Qt::AlignLeft, true },
    { "IMG_TBL_NO", { "테이블 번호 : 7" } },
    { "IMG_MEMBER_ORDER_CNT", { "우리 가게 [첫 주문] 고객님이에요!" }, Qt::AlignHCenter },
    { "IMG_DELV_ADDR_TITLE", { "[배달주소]" } },
    { "IMG_ORDCONADRNO_TITLE", { "[고객 연락처]" } },
    { "IMG_CUST_NOTICE", { "※ 안심번호는 배달 완료 후 해지됩니다" } },
    { "IMG_REQPNT_TITLE", { "[요청사항]" } },
    { "IMG_MENU_HEAD", { "메뉴명\t수량\t금액" } },
    { "IMG_MENU_HEAD_NO_AMT", { "메뉴명\t수량\t" } },
    { "IMG_BOSS_DISCOUNT_DILIVERY", { "사장님 배달 할인\t-2,000" } },
    { "IMG_BOSS_DISCOUNT_PACKAGE", { "사장님 포장 할인\t-2,000" } },
    { "IMG_BOSS_DISCOUNT_SHOPMEAL", { "사장님 매장식사 할인\t-2,000" } },
    { "IMG_CUST_NOTICE_AMT", { "상세내역은 배달앱주문상세에서 확인하세요" } },
    { "IMG_SHOP_NOTICE_AMT", { "상세내역은 라운지주문상세에서 확인하세요" } },
    { "IMG_MEDIFEE",
        { "중개수수료\t1,870", "※ 중개수수료율은 주문금액의 6.8%입니다.", "※ 결제수수료와 부가세는 별도입니다.",
            "※ 요율은 사장님 사이트에서 확인하세요." } },
    { "IMG_PATSTO_COO_CONT", { "[원산지]", "닭고기 : 국내산", "감자 : 미국산" } },
    { "IMG_TCKTNO_DELV", { "번호표 : 042" }, Qt::AlignLeft, true },
    { "IMG_TCKTNO", { "번호표 : 042" } },
    { "IMG_DELV_ADDR_ROADNM", { "서울 강남구 한빛로 12길 34", "한빛빌딩 5층 501호" } },
    { "IMG_DELV_ADDR_LOTNONM", { "(지번) 서울 강남구 역삼동 123-45", "한빛빌딩 5층 501호" } },
    { "IMG_ORDCONADRNO", { "050-1234-5678" } },
    { "IMG_ETCREQPNTCONT", { "가게 : 양념 소스 따로 주세요" } },
    { "IMG_DELV_ORDREQPNTCONT", { "라이더 : 문 앞에 두고", "벨은 누르지 말아 주세요" } },
    { "IMG_ORDREQPNT", { "포장 : 소스 넉넉히", "수저 : 필요 (2개)" } },
    { "IMG_MENUGRPNM1", { "[치킨]" } },
    { "IMG_MENUGRPNM2", { "[사이드]" } },
    { "IMG_MENU", { "후라이드치킨\t1\t18,000", " + 순살 변경\t\t2,000", " + 콜라 1.25L\t\t2,500", "치즈볼\t1\t5,000" } },
    { "IMG_MENU_NO_AMT", { "후라이드치킨\t1\t", " + 순살 변경\t\t", " + 콜라 1.25L\t\t", "치즈볼\t1\t" } },
    { "IMG_MENU_MENUGRP1", { "후라이드치킨\t1\t18,000", " + 순살 변경\t\t2,000", " + 콜라 1.25L\t\t2,500" } },
    { "IMG_MENU_MENUGRP1_NO_AMT", { "후라이드치킨\t1\t", " + 순살 변경\t\t", " + 콜라 1.25L\t\t" } },
    { "IMG_MENU_MENUGRP2", { "치즈볼\t1\t5,000" } },
    { "IMG_MENU_MENUGRP2_NO_AMT", { "치즈볼\t1\t" } },
    { "IMG_DELVAMT", { "배달비\t\t3,000" } },
    { "IMG_MENU_ORD_AMT", { "주문합계\t\t30,500" } },
    { "IMG_MENU_NO_DELV_ORD_AMT", { "주문합계\t\t27,500" } },
    { "IMG_MENU_NO_DC_ORD_AMT", { "합계(결제완료)\t\t28,500" } },
    { "IMG_MENU_NO_DC_NO_DELV_ORD_AMT", { "합계(결제완료)\t\t25,500" } },
    { "IMG_EXCHANGE_ORDER_MENU1", { "후라이드치킨\t1\t18,000", " + 순살 변경\t\t2,000", " + 콜라 1.25L\t\t2,500" } },
    { "IMG_EXCHANGE_ORDER_MENU1_NO_AMT", { "후라이드치킨\t1\t", " + 순살 변경\t\t", " + 콜라 1.25L\t\t" } },
    { "IMG_EXCHANGE_ORDER_MENU2", { "치즈볼\t1\t5,000", "감자튀김\t1\t4,000", "합계(결제완료)\t\t25,500" } },
    { "IMG_EXCHANGE_ORDER_MENU2_NO_AMT", { "치즈볼\t1\t", "감자튀김\t1\t" } },
    { "IMG_EXCHANGE_MENUGROUP_MENU", { "치즈볼\t1\t5,000", "감자튀김\t1\t4,000", "합계(결제완료)\t\t9,000" } },
    { "IMG_EXCHANGE_MENU_MENU", { "치즈볼\t1\t5,000", "합계(결제완료)\t\t5,000" } },
    { "IMG_EXCHANGE_MENU_MENU_NO_AMT", { "치즈볼\t1\t" } },
};

// How a strip's letters are printed.
struct TStripLook
{
    // Key into the sample table in main, and the name that fnDrawStrip tests for the dashed-line
    // strip.
    QString FFamily;
    double FScaleX = 1;
    double FScaleY = 1;
    bool FBold = false;
};

// Tries each size suffix with each weight, six endings in all. For "IMG_MENU_MID_BOLD" the ending
// "_MID_BOLD" matches, giving family "IMG_MENU", scale 1 by 2 and bold. A name with none of these
// endings keeps its whole name as family.
TStripLook fnStripLook(const QString& name)
{
    static const struct
    {
        const char* FSuffix;
        double FScaleX;
        double FScaleY;
    } cSizes[] { { "_LARGE", 2, 2 }, { "_MID", 1, 2 }, { "_SMALL", 1, 1 } };
    for (const auto& size : cSizes) {
        for (const char* weight : { "_BOLD", "_NORMAL" }) {
            const QString suffix = QLatin1String(size.FSuffix) + QLatin1String(weight);
            if (name.endsWith(suffix))
                return { name.chopped(suffix.size()), size.FScaleX, size.FScaleY, suffix.endsWith(QLatin1String("_BOLD")) };
        }
    }
    // Fixed strips: titles and the order number print large and bold.
    const bool large = name.startsWith(QLatin1String("IMG_TITLE_")) || name == QLatin1String("IMG_ORDID");
    // Fixed large strips get only double height, not double width: IMG_TITLE_DELV_CUST gives 1 by
    // 2 bold, while IMG_PATSTONM gives 1 by 1, not bold.
    return { name, 1, large ? 2.0 : 1.0, large };
}

// Splits on tabs. One column uses the given alignment; otherwise the first column goes left and
// the last right. "사장님 배달 할인\t-2,000" has two columns, so it shows no quantity. "배달비\t\t3,000" has
// three, with an empty middle column. "메뉴명\t수량\t" ends with an empty column, so nothing is drawn
// at the right edge.
void prDrawLine(QPainter& painter, const QRectF& box, const QString& line, Qt::Alignment align)
{
    const QStringList columns = line.split(u'\t');
    if (columns.size() == 1) {
        painter.drawText(box, align | Qt::AlignVCenter, line);
        return;
    }
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, columns.first());
    if (columns.size() == 3) {
        // The quantity band spans 60% to 72% of the box width; a 300-pixel box would put it from
        // 180 to 216, centred there.
        const QRectF quantity(box.left() + box.width() * 0.60, box.top(), box.width() * 0.12, box.height());
        painter.drawText(quantity, Qt::AlignHCenter | Qt::AlignVCenter, columns[1]);
    }
    painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, columns.last());
}

// The strip is as wide as cPreviewStripWidth and as tall as the preview table's height for this
// name, filled white so blank strips still produce a picture.
QImage fnDrawStrip(const TPreviewStrip& strip, const TSampleStrip& sample)
{
    QImage image(cPreviewStripWidth, strip.FHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const TStripLook look = fnStripLook(strip.FName);
    // Checked before the empty-lines test, because the IMG_DOT_LINE sample has no lines and would
    // otherwise stay blank; the dash runs through the vertical middle, inset by cSlipMargin at
    // each end.
    if (look.FFamily == QLatin1String("IMG_DOT_LINE")) {
        painter.setPen(QPen(cInk, 1, Qt::DashLine));
        painter.drawLine(QPointF(cSlipMargin, strip.FHeight / 2.0), QPointF(cPreviewStripWidth - cSlipMargin, strip.FHeight / 2.0));
        return image;
    }
    if (sample.FLines.empty())
        return image;
    QFont font(cSlipFont);
    font.setPixelSize(cSlipPixelSize);
    font.setBold(look.FBold);
    painter.setFont(font);
    painter.setPen(sample.FGrey ? cGrey : cInk);
    const double lineBox = double(strip.FHeight) / double(sample.FLines.size());
    // A line never grows past its share of the strip.
    const double scaleY = std::min(look.FScaleY, lineBox / cSlipLineHeight);
    // Given in unscaled units so that, after scale(FScaleX), the box fills the inset width;
    // double-width strips therefore lay out their columns in half the width.
    const double width = (cPreviewStripWidth - 2 * cSlipMargin) / look.FScaleX;
    for (std::size_t index = 0; index < sample.FLines.size(); ++index) {
        painter.save();
        // Centres the scaled line in its share. With lineBox 40 and scaleY 2, the scaled line is
        // 32 tall, so it starts 4 pixels down. save/restore resets the transform and the clip
        // before the next line.
        painter.translate(cSlipMargin, lineBox * double(index) + (lineBox - cSlipLineHeight * scaleY) / 2);
        painter.scale(look.FScaleX, scaleY);
        // The clip is set after scaling, so over-long text is cut at the scaled box edge instead
        // of spilling into the margin.
        painter.setClipRect(QRectF(0, 0, width, cSlipLineHeight));
        prDrawLine(painter, QRectF(0, 0, width, cSlipLineHeight), QString::fromUtf8(sample.FLines[index]), sample.FAlign);
        painter.restore();
    }
    return image;
}

// Buttons of the editor --------------------------------------------------------

enum TButtonLook { blLatched, blIdle, blPressed, blDisabled };

// FName is also the file name and must stay readable until fnSave has run; the paired buttons
// point into the names vector of fnDrawButtons.
struct TButton
{
    const char* FName;
    const char* FCaption;  // UTF-8
    int FWidth;
    int FHeight;
    TButtonLook FLook;
};

QImage fnDrawButton(const TButton& button)
{
    QImage image(button.FWidth, button.FHeight, QImage::Format_ARGB32_Premultiplied);
    // Transparent, so the corners outside the rounded rectangle stay clear.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor back = Qt::white;
    QColor text = cDark;
    QColor frame = cFrame;
    // Latched uses an accent fill with a white caption and pressed uses the darker accent.
    // Disabled keeps the cFrame border on a light grey fill. Idle keeps the white fill, cDark text
    // and cFrame border.
    switch (button.FLook) {
    case blLatched:
        back = cAccent;
        text = Qt::white;
        frame = cAccent;
        break;
    case blPressed:
        back = cAccentDown;
        text = Qt::white;
        frame = cAccentDown;
        break;
    case blDisabled:
        back = QColor(0xF2, 0xF2, 0xF2);
        text = cDisabled;
        break;
    case blIdle:
        break;
    }
    painter.setPen(QPen(frame, 1));
    painter.setBrush(back);
    // The half-pixel inset puts the 1-pixel frame on pixel centres, so it is neither cut off at
    // the image edge nor smeared over two pixels.
    painter.drawRoundedRect(QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    QFont font(cButtonFont);
    // The caption is 40% of the height, with a floor of 11: 40 gives 16, 32 and 30 give 12, and 50
    // gives 20.
    font.setPixelSize(std::max(11, button.FHeight * 2 / 5));
    font.setBold(button.FLook == blLatched || button.FLook == blPressed);
    painter.setFont(font);
    painter.setPen(text);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::fromUtf8(button.FCaption));
    return image;
}

// The latched and idle pictures of a button, named "<name>_ON" / "<name>_OFF".
void prAddPair(std::vector<TButton>& buttons, std::vector<QByteArray>& names, const char* name, const char* caption,
    int width, int height)
{
    // names owns the texts and each TButton keeps only constData(). fnDrawButtons reserves 64
    // slots for the 30 names it adds, so the vector does not reallocate while these pointers are
    // held.
    names.push_back(QByteArray(name) + "_ON");
    buttons.push_back({ names.back().constData(), caption, width, height, blLatched });
    names.push_back(QByteArray(name) + "_OFF");
    buttons.push_back({ names.back().constData(), caption, width, height, blIdle });
}

// Writes "<name in lower case>.png" into the folder, so BTN_SAVE_ON becomes btn_save_on.png; a
// failed write prints the path and returns false.
bool fnSave(const QImage& image, const QDir& folder, const QString& name)
{
    const QString file = folder.filePath(name.toLower() + QStringLiteral(".png"));
    if (image.save(file))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    return false;
}

// Fifteen latched/idle pairs make 30 pictures, and the six action pictures bring the total to 36;
// the first failed save stops the run.
bool fnDrawButtons(const QDir& folder)
{
    std::vector<QByteArray> names;
    names.reserve(64);
    std::vector<TButton> buttons;
    const struct
    {
        const char* FName;
        const char* FCaption;
        int FWidth;
        int FHeight;
    } pairs[] {
        { "BTN_ORD_DELIVERY", "배달", 96, 40 },
        { "BTN_ORD_PACK", "포장", 96, 40 },
        { "BTN_ORD_SHOPMEAL", "매장식사", 96, 40 },
        { "BTN_RECEIPT_CUSTOMER", "고객용", 96, 40 },
        { "BTN_RECEIPT_SHOP", "가게용", 96, 40 },
        { "BTN_RECEIPT_KITCHEN", "주방용", 96, 40 },
        { "BTN_RECEIPT_EXCHANGE", "교환권", 96, 40 },
        { "BTN_SIZE_LARGE", "크게", 52, 30 },
        { "BTN_SIZE_MEDIUM", "보통", 52, 30 },
        { "BTN_SIZE_SMALL", "작게", 52, 30 },
        { "BTN_FONT_NORMAL", "기본", 52, 30 },
        { "BTN_FONT_BOLD", "굵게", 52, 30 },
        { "BTN_PRINT_UNIT_ORDER", "주문 단위", 96, 32 },
        { "BTN_PRINT_UNIT_MENUGROUP", "메뉴 그룹 단위", 110, 32 },
        { "BTN_PRINT_UNIT_MENU", "메뉴 단위", 96, 32 },
    };
    for (const auto& pair : pairs)
        prAddPair(buttons, names, pair.FName, pair.FCaption, pair.FWidth, pair.FHeight);
    // For these action buttons OFF/ON mean resting/pressed, except save, whose resting picture
    // already uses the latched accent look.
    buttons.push_back({ "BTN_INITIAL_OFF", "초기화", 150, 50, blIdle });
    buttons.push_back({ "BTN_INITIAL_ON", "초기화", 150, 50, blPressed });
    buttons.push_back({ "BTN_SAVE_OFF", "저장", 150, 50, blLatched });
    buttons.push_back({ "BTN_SAVE_ON", "저장", 150, 50, blPressed });
    buttons.push_back({ "BTN_CANCEL_OFF", "취소", 150, 50, blIdle });
    buttons.push_back({ "BTN_CANCEL_ON", "취소", 150, 50, blPressed });
    for (const TButton& button : buttons)
        if (!fnSave(fnDrawButton(button), folder, QString::fromLatin1(button.FName)))
            return false;
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    // Created before any font or painter is used; text drawing with QFont needs a running gui
    // application. Exit code 2 means wrong arguments, 1 a missing sample or failed write, and 0
    // success.
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: qxreceiptart <picture folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // The hash holds pointers into cSamples, a namespace-scope table that lives for the whole run.
    QHash<QString, const TSampleStrip*> samples;
    for (const TSampleStrip& sample : cSamples)
        samples.insert(QString::fromLatin1(sample.FName), &sample);
    for (const TPreviewStrip& strip : fnPreviewStrips()) {
        // The lookup uses the family, not the full name. Every name in the preview table must
        // therefore have a sample entry, or the run stops with exit code 1, leaving any strips
        // already written in place.
        const TSampleStrip* sample = samples.value(fnStripLook(strip.FName).FFamily);
        if (!sample) {
            std::fprintf(stderr, "no sample lines for %s\n", qPrintable(strip.FName));
            return 1;
        }
        if (!fnSave(fnDrawStrip(strip, *sample), folder, strip.FName))
            return 1;
    }
    // Buttons are drawn only after every strip has been written.
    return fnDrawButtons(folder) ? 0 : 1;
}
