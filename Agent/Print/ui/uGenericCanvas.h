#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QString>

class QPagedPaintDevice;

// Opens one document on the named driver printer; null when no printer of
// that name is installed.
using TOpenGenericPrinter = std::function<std::unique_ptr<QPagedPaintDevice>(const QString& APrinterName)>;

// The installed printers of the system through Qt's print support.
TOpenGenericPrinter fnSystemPrinters();

// "굴림체" when installed, else the Korean monospaced face of the system.
QString fnGenericFontFamily();

enum TGenericAlign : uint8_t { gaLeft, gaCentre, gaRight };

// One printer document being drawn, in device pixels: margins of 10 mm,
// the right edge and bottom limit of the printable area, lines 1 mm apart.
// The document ends when the canvas goes.
class TGenericCanvas
{
public:
    explicit TGenericCanvas(QPagedPaintDevice& ADevice);
    ~TGenericCanvas();
    TGenericCanvas(const TGenericCanvas&) = delete;
    TGenericCanvas& operator=(const TGenericCanvas&) = delete;

    int32_t TopMargin() const { return FTopMargin; }
    int32_t LeftMargin() const { return FLeftMargin; }
    int32_t Gap() const { return FGap; }
    int32_t Right() const { return FRight; }
    int32_t Bottom() const { return FBottom; }

    // Draws the text at y (a rule for "-LINE-" and "=LINE="), wrapped by
    // characters within the printable width, continuing on a new page
    // when the bottom is reached; the y below the line.
    int32_t Draw_Generic_Line(int32_t AY, int32_t AFontSize, TGenericAlign AAlign, const QString& AText, bool ABold,
                              bool ALarge);
    // A menu row: the name at the left (broken by characters), quantity and
    // amount right-aligned in their columns; the y below the row.
    int32_t Draw_Generic_Menu_Line(int32_t AY, int32_t AFontSize, const QString& AAmount, const QString& AQuantity,
                                   const QString& AName, bool ALarge);
    // The image at the position, scaled from screen to printer resolution;
    // its right and bottom edges.
    QPoint Draw_Bitmap_Scaled(QPoint APosition, const QImage& ABitmap);
    // Plain text with its top-left corner at the position; its height.
    int32_t prDrawAt(QPoint APosition, const QFont& AFont, const QString& AText);

private:
    void prSetFont(int32_t AFontSize, bool ABold, bool ALarge);
    // A new page when a line of that height would reach the bottom limit.
    void prBreakPage(int32_t& AY, int32_t AHeight);
    void prDraw(int32_t AX, int32_t AY, const QString& AText);
    int32_t fnWidth(const QString& AText) const;
    int32_t fnHeight() const;

    QPagedPaintDevice& FDevice;
    QPainter FPainter;
    int32_t FTopMargin = 0;
    int32_t FLeftMargin = 0;
    int32_t FGap = 0;
    int32_t FRight = 0;
    int32_t FBottom = 0;
};

// The text padded with blanks to the width (on the left when right-aligned);
// a text of the width or longer as it is.
QString Pad_Text(const QString& AText, int32_t AWidth, bool ARightAlign = false);
