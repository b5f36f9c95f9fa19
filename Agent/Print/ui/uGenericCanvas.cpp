/*
 * Draws receipt text and images on a Qt paged paint device, usually a system printer opened by
 * name through fnSystemPrinters, in device pixels. TGenericCanvas begins a QPainter on the device
 * when constructed and ends it when destroyed. The device must therefore outlive the canvas, and
 * all drawing happens in between. Draw calls take a y position and return the y for the next line.
 * Before drawing a row they compare it with FBottom, and when it would not fit they start a new
 * page and reset y to the top margin. Margins are set in millimetres and converted with the
 * device's logical DPI.
 */
#include "Agent/Print/ui/uGenericCanvas.h"

#include <algorithm>
#include <cmath>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>

namespace {

constexpr double cMmPerInch = 25.4;
constexpr int32_t cLargePointSize = 14;
constexpr int32_t cBoldRightShift = 10;

int32_t fnMmToPixels(double AMillimetres, int32_t ADpi)
{
    // Example: 10 mm at 600 dpi is 10 * 600 / 25.4 = 236.2, rounded to 236 pixels.
    return static_cast<int32_t>(std::lround(AMillimetres * ADpi / cMmPerInch));
}

}  // namespace

TOpenGenericPrinter fnSystemPrinters()
{
    return [](const QString& APrinterName) -> std::unique_ptr<QPagedPaintDevice> {
        const QPrinterInfo info = QPrinterInfo::printerInfo(APrinterName);
        // An unknown printer name gives a null device instead of a default printer.
        if (info.isNull())
            return nullptr;
        return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    };
}

QString fnGenericFontFamily()
{
    const QString preferred = QStringLiteral("굴림체");
    // The fallback family is returned without checking that it is installed.
    return QFontDatabase::families().contains(preferred) ? preferred : QStringLiteral("Noto Sans Mono CJK KR");
}

QString Pad_Text(const QString& AText, int32_t AWidth, bool ARightAlign)
{
    // A text longer than AWidth comes back whole, not cut, since no truncation is requested.
    return ARightAlign ? AText.rightJustified(AWidth, u' ') : AText.leftJustified(AWidth, u' ');
}

TGenericCanvas::TGenericCanvas(QPagedPaintDevice& ADevice)
    : FDevice(ADevice)
{
    FPainter.begin(&FDevice);
    const int32_t dpiX = FDevice.logicalDpiX();
    const int32_t dpiY = FDevice.logicalDpiY();
    FLeftMargin = fnMmToPixels(10, dpiX);
    FTopMargin = fnMmToPixels(10, dpiY);
    FGap = fnMmToPixels(1, dpiY);
    // The driver's printable area within the sheet: its width less the
    // strip it cannot print on the right, its height less the one at the
    // bottom and the bottom margin.
    const QPageLayout layout = FDevice.pageLayout();
    const QRect physical = layout.fullRectPixels(dpiX);
    const QRect page = layout.paintRectPixels(dpiX);
    // Example: a physical width of 5000 with a paint rect at left 100 and width 4800 gives 2 *
    // 4800 + 100 - 5000 = 4700.
    FRight = 2 * page.width() + page.left() - physical.width();
    const QRect physicalY = layout.fullRectPixels(dpiY);
    const QRect pageY = layout.paintRectPixels(dpiY);
    FBottom = 2 * pageY.height() + pageY.top() - physicalY.height() - FTopMargin;
}

TGenericCanvas::~TGenericCanvas()
{
    FPainter.end();
}

void TGenericCanvas::prSetFont(int32_t AFontSize, bool ABold, bool ALarge)
{
    QFont font(fnGenericFontFamily());
    // ALarge overrides AFontSize with cLargePointSize.
    font.setPointSize(ALarge ? cLargePointSize : AFontSize);
    font.setBold(ABold);
    FPainter.setFont(font);
}

int32_t TGenericCanvas::fnWidth(const QString& AText) const
{
    return FPainter.fontMetrics().horizontalAdvance(AText);
}

int32_t TGenericCanvas::fnHeight() const
{
    return FPainter.fontMetrics().height();
}

void TGenericCanvas::prBreakPage(int32_t& AY, int32_t AHeight)
{
    // Because of the >=, a row ending exactly at FBottom also moves to a new page.
    if (AY + AHeight >= FBottom) {
        FDevice.newPage();
        AY = FTopMargin;
    }
}

void TGenericCanvas::prDraw(int32_t AX, int32_t AY, const QString& AText)
{
    // AY is the top of the row; adding the ascent turns it into the baseline that drawText
    // expects.
    FPainter.drawText(QPoint(AX, AY + FPainter.fontMetrics().ascent()), AText);
}

int32_t TGenericCanvas::prDrawAt(QPoint APosition, const QFont& AFont, const QString& AText)
{
    FPainter.setFont(AFont);
    prDraw(APosition.x(), APosition.y(), AText);
    return fnHeight();
}

int32_t TGenericCanvas::Draw_Generic_Line(int32_t AY, int32_t AFontSize, TGenericAlign AAlign, const QString& AText,
                                          bool ABold, bool ALarge)
{
    prSetFont(AFontSize, ABold, ALarge);
    const int32_t height = fnHeight();
    const int32_t width = fnWidth(AText);
    int32_t x = FLeftMargin;
    if (AAlign == gaCentre)
        x = FRight > 0 && width > 0 ? static_cast<int32_t>(std::lround((FRight - width) / 2.0)) : 0;
    else if (AAlign == gaRight)
        x = FRight - width - FLeftMargin - (ABold ? cBoldRightShift : 0);
    int32_t y = AY;
    const QString trimmed = AText.trimmed();
    if (trimmed == QLatin1String("-LINE-") || trimmed == QLatin1String("=LINE=")) {
        const QString dash = trimmed.left(1);
        // Example: room 4000 with a dash 40 pixels wide gives 100 + 1 = 101 dashes.
        const int32_t count = std::max(0, (FRight - 2 * FLeftMargin) / std::max(1, fnWidth(dash))) + 1;
        prBreakPage(y, height);
        prDraw(x, y, dash.repeated(count));
        return y + height;
    }
    const int32_t room = FRight - 2 * FLeftMargin;
    QString piece;
    bool broken = false;
    for (const QChar character : AText) {
        // The text wraps one character at a time: the piece is drawn when the next character would
        // not fit. A piece's first character always goes in, even if it is wider than the room.
        if (!piece.isEmpty() && room - fnWidth(piece) < fnWidth(QString(character))) {
            prBreakPage(y, height);
            prDraw(x, y, piece);
            y += height + FGap;
            piece.clear();
            broken = true;
        }
        piece += character;
    }
    // When the text wrapped and only blanks are left, the rest is not drawn and y steps back one
    // height. The result then sits one gap below the last drawn row.
    if (!broken || !piece.trimmed().isEmpty()) {
        prBreakPage(y, height);
        prDraw(x, y, piece);
    } else {
        y -= height;
    }
    return y + height;
}

int32_t TGenericCanvas::Draw_Generic_Menu_Line(int32_t AY, int32_t AFontSize, const QString& AAmount,
                                               const QString& AQuantity, const QString& AName, bool ALarge)
{
    prSetFont(AFontSize, true, ALarge);
    // Column widths come from sample strings in the current font; the large font uses shorter
    // samples.
    const int32_t quantityColumn = fnWidth(ALarge ? QStringLiteral(" 9,999") : QStringLiteral(" 9,999,999"));
    const int32_t amountColumn = fnWidth(ALarge ? QStringLiteral(" 9,999,999") : QStringLiteral(" 9,999,999,999"));
    const int32_t height = fnHeight();
    int32_t y = AY;
    prBreakPage(y, height);
    const QString quantity = u' ' + AQuantity;
    const QString amount = u' ' + AAmount;
    // Quantity and amount are right-aligned in their columns at the right edge, on the name's
    // first row.
    prDraw(FRight - FLeftMargin - quantityColumn - amountColumn + std::max(0, quantityColumn - fnWidth(quantity)), y,
           quantity);
    prDraw(FRight - FLeftMargin - amountColumn + std::max(0, amountColumn - fnWidth(amount)), y, amount);
    const int32_t room = FRight - quantityColumn - amountColumn - 2 * FLeftMargin;
    if (fnWidth(AName) <= room) {
        prDraw(FLeftMargin, y, AName);
        return y + height;
    }
    QString piece;
    for (const QChar character : AName) {
        piece += character;
        // Once the piece is too wide, all but its last character is drawn, and that character
        // starts the next piece. A single character wider than the room is never split.
        if (fnWidth(piece) > room && piece.size() > 1) {
            prBreakPage(y, height);
            prDraw(FLeftMargin, y, piece.chopped(1));
            y += height + FGap;
            piece = QString(character);
        }
    }
    prBreakPage(y, height);
    prDraw(FLeftMargin, y, piece);
    return y + height;
}

QPoint TGenericCanvas::Draw_Bitmap_Scaled(QPoint APosition, const QImage& ABitmap)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double screenDpiX = screen ? screen->logicalDotsPerInchX() : 96.0;
    const double screenDpiY = screen ? screen->logicalDotsPerInchY() : 96.0;
    // Scales from screen pixels to device pixels. Example: 200 px at 96 dpi on a 600 dpi printer
    // gives 200 * 600 / 96 = 1250. Without a screen, 96 dpi is assumed.
    const int32_t width = static_cast<int32_t>(std::lround(ABitmap.width() * FDevice.logicalDpiX() / screenDpiX));
    const int32_t height = static_cast<int32_t>(std::lround(ABitmap.height() * FDevice.logicalDpiY() / screenDpiY));
    const QRect target(APosition, QSize(width, height));
    FPainter.drawImage(target, ABitmap);
    // The result is the bottom-right corner of the drawn area, not the next line's y.
    return {target.left() + width, target.top() + height};
}
