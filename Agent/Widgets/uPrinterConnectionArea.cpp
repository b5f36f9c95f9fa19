/*
 * Builds the printer connection area: three kind images over a stacked widget of three pages whose
 * order matches TKindPage, so prShowKind can pass its page as the index. Presses on kind images,
 * picker arrows and picker labels are reported as signals, and the screen answers by calling
 * prShowKind, prShowValues, prSetPickerValue or prShowPickerOpen. The network page keeps four
 * address edits and a port edit in one order, used by fnNextEdit, the on-screen keypad and the key
 * filter to move focus from a full part to the next.
 */
#include "uPrinterConnectionArea.h"

#include <algorithm>
#include <initializer_list>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStackedWidget>

#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uScreenControls.h"

namespace {

const QString cPickerClosed = QStringLiteral("IMG_PRINT_OPTION_SELECT_DOWN_OFF");
const QString cPickerOpen = QStringLiteral("IMG_PRINT_OPTION_SELECT_UP_OFF");
const QString cShortLine = QStringLiteral("IMG_PRINT_INPUT_SLINE");
const QString cLongLine = QStringLiteral("IMG_PRINT_INPUT_NLINE");

// Underline pictures come in _ON and _OFF forms; fnLine(cShortLine, true) gives
// IMG_PRINT_INPUT_SLINE_ON.
QString fnLine(const QString& stem, bool lit)
{
    return stem + (lit ? QStringLiteral("_ON") : QStringLiteral("_OFF"));
}

} // namespace

TPrinterConnectionArea::TPrinterConnectionArea(QWidget* AParent)
    : QWidget(AParent)
{
    setObjectName(QStringLiteral("PrinterConnectionArea"));
    fnTextLabel(this, QStringLiteral("연결방식"), QRect(0, 0, 120, 40));
    Img_Serial = fnFixedImage(this, QStringLiteral("Img_Serial"), QStringLiteral("IMG_PRINT_SERIAL_OFF"), QRect(130, 0, 120, 40));
    Img_USB = fnFixedImage(this, QStringLiteral("Img_USB"), QStringLiteral("IMG_PRINT_USB_OFF"), QRect(260, 0, 120, 40));
    Img_Network = fnFixedImage(this, QStringLiteral("Img_Network"), QStringLiteral("IMG_PRINT_NETWORK_OFF"), QRect(390, 0, 120, 40));
    // The array order is the page index, so the Serial image reports 0, USB 1 and Network 2.
    const std::array<TImage*, 3> kinds { Img_Serial, Img_USB, Img_Network };
    for (int32_t page = 0; page < 3; ++page) {
        TImage* image = kinds[size_t(page)];
        connect(image, &TImage::MouseDown, this, [this, image, page] {
            // prShowKind tags the lit kind 1, so only pressing an unlit kind asks for a page
            // change.
            if (fnImageTag(image) == 0)
                Q_EMIT KindPressed(page);
        });
    }
    PC_PrintDiv = new QStackedWidget(this);
    PC_PrintDiv->setObjectName(QStringLiteral("PC_PrintDiv"));
    PC_PrintDiv->setGeometry(0, 50, 780, 170);
    PC_PrintDiv->addWidget(fnBuildPortPage());
    PC_PrintDiv->addWidget(fnBuildUsbPage());
    PC_PrintDiv->addWidget(fnBuildNetworkPage());
    // A picker reports the same value whether its arrow is pressed here or its label is pressed
    // through eventFilter; the values are 0, 1, 4 and 6, not page indices.
    for (const TPicker picker : { pkPort, pkBaudRate, pkDevice, pkPrinterKind }) {
        connect(fnPickerArrow(picker), &TImage::MouseDown, this, [this, picker] { Q_EMIT PickerPressed(picker); });
        fnPickerLabel(picker)->installEventFilter(this);
    }
}

QWidget* TPrinterConnectionArea::fnBuildPortPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TS_PrintDiv_PORT"));
    fnTextLabel(page, QStringLiteral("연결포트"), QRect(0, 10, 120, 34));
    // The port is the short field of its underline's picture, from where
    // the speed field starts; the search button follows it.
    Img_Comport_Line = fnFixedImage(page, QStringLiteral("Img_Comport_Line"), fnLine(cShortLine, false), QRect());
    // TImage's size hint is its picture's own size, so the underline takes the picture's width and
    // the rest of the row is placed from it.
    const QSize portLine = Img_Comport_Line->sizeHint();
    Img_Comport_Line->setGeometry(QRect(QPoint(130, 44), portLine));
    // With a 120 wide underline, portRight is 250: the value label is 90 wide, the arrow sits at
    // 220 to 250, and the search button starts at 260.
    const int portRight = 130 + portLine.width();
    LB_PPortValue = fnTextLabel(page, QString(), QRect(130, 10, portLine.width() - 30, 34));
    LB_PPortValue->setObjectName(QStringLiteral("LB_PPortValue"));
    Img_ComPortSelect = fnFixedImage(page, QStringLiteral("Img_ComPortSelect"), cPickerClosed, QRect(portRight - 30, 10, 30, 30));
    Img_ComPrintSearch = fnStemImage(page, QStringLiteral("Img_ComPrintSearch"), QStringLiteral("IMG_PRINT_SEARCH"),
                                     QRect(portRight + 10, 10, 70, 34));
    fnTextLabel(page, QStringLiteral("연결속도"), QRect(0, 70, 120, 34));
    LB_BaudRateValue = fnTextLabel(page, QString(), QRect(130, 70, 200, 34));
    LB_BaudRateValue->setObjectName(QStringLiteral("LB_BaudRateValue"));
    Img_BaudRateSelect = fnFixedImage(page, QStringLiteral("Img_BaudRateSelect"), cPickerClosed, QRect(330, 70, 30, 30));
    Img_BaudRate_Line = fnFixedImage(page, QStringLiteral("Img_BaudRate_Line"), fnLine(cLongLine, false), QRect(130, 104, 240, 2));
    connect(Img_ComPrintSearch, &TImage::Click, this, &TPrinterConnectionArea::PortSearchClicked);
    return page;
}

QWidget* TPrinterConnectionArea::fnBuildUsbPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TS_PrintDiv_USB"));
    fnTextLabel(page, QStringLiteral("프린터 장치"), QRect(0, 10, 120, 34));
    fnTextLabel(page, QStringLiteral("네트워크 드라이버 제외"), QRect(0, 40, 160, 20), 12);
    LB_USBValue = fnTextLabel(page, QString(), QRect(130, 10, 200, 34));
    LB_USBValue->setObjectName(QStringLiteral("LB_USBValue"));
    Img_USBSelect = fnFixedImage(page, QStringLiteral("Img_USBSelect"), cPickerClosed, QRect(330, 10, 30, 30));
    Img_USB_Line = fnFixedImage(page, QStringLiteral("Img_USB_Line"), fnLine(cLongLine, false), QRect(130, 44, 240, 2));
    Img_PrintSearch_USB = fnStemImage(page, QStringLiteral("Img_PrintSearch_USB"), QStringLiteral("IMG_PRINT_SEARCH"), QRect(390, 10, 70, 34));
    Lb_USBPrintType = fnTextLabel(page, QStringLiteral("프린터종류"), QRect(0, 110, 120, 34));
    LB_USBPrintTypeValue = fnTextLabel(page, QString(), QRect(130, 110, 200, 34));
    LB_USBPrintTypeValue->setObjectName(QStringLiteral("LB_USBPrintTypeValue"));
    Img_USBPrintTypeSelect = fnFixedImage(page, QStringLiteral("Img_USBPrintTypeSelect"), cPickerClosed, QRect(330, 110, 30, 30));
    Img_USBPrintType_Line = fnFixedImage(page, QStringLiteral("Img_USBPrintType_Line"), fnLine(cLongLine, false), QRect(130, 144, 240, 2));
    connect(Img_PrintSearch_USB, &TImage::Click, this, &TPrinterConnectionArea::DeviceSearchClicked);
    return page;
}

QWidget* TPrinterConnectionArea::fnBuildNetworkPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TS_PrintDiv_NETWORK"));
    fnTextLabel(page, QStringLiteral("IP"), QRect(0, 10, 120, 34));
    // Parts sit 65 apart from x 130, so part 3 starts at 325; each dot at 182 + part * 65 falls in
    // the 15 pixel gap after a 50 wide edit.
    for (int32_t part = 0; part < 4; ++part) {
        QLineEdit* edit = fnDigitEdit(page, QStringLiteral("ED_IP%1").arg(part), 3, QRect(130 + part * 65, 10, 50, 34));
        ED_IP[size_t(part)] = edit;
        if (part < 3)
            fnTextLabel(page, QStringLiteral("."), QRect(182 + part * 65, 10, 10, 34));
        // A third character in parts 0 to 2 moves the focus on; part 3 never does. Every change
        // reports all four parts, empty ones included.
        connect(edit, &QLineEdit::textChanged, this, [this, edit] {
            if (edit->text().size() == 3 && edit != ED_IP[3])
                fnNextEdit(edit, 1)->setFocus();
            Q_EMIT AddressChanged(fnAddressParts());
        });
        edit->installEventFilter(this);
    }
    Img_IP_Line = fnFixedImage(page, QStringLiteral("Img_IP_Line"), fnLine(cLongLine, false), QRect(130, 44, 250, 2));
    fnTextLabel(page, QStringLiteral("연결포트"), QRect(0, 70, 120, 34));
    ED_IPPort = fnDigitEdit(page, QStringLiteral("ED_IPPort"), 5, QRect(130, 70, 120, 34));
    ED_IPPort->installEventFilter(this);
    connect(ED_IPPort, &QLineEdit::textChanged, this, &TPrinterConnectionArea::PortTextChanged);
    Img_IP_Port_Line = fnFixedImage(page, QStringLiteral("Img_IP_Port_Line"), fnLine(cShortLine, false), QRect(130, 104, 120, 2));
    for (int32_t digit = 0; digit < 10; ++digit) {
        // Keys 1 to 9 take columns 0 to 8 and key 0 the last column 9, in two rows of five: key 7
        // is column 6, so x 484 and y 60, and key 0 lands at x 676, y 60. Back sits under key 1 in
        // a third row.
        const int32_t column = digit == 0 ? 9 : digit - 1;
        Img_PKey[size_t(digit)] = fnStemImage(page, QStringLiteral("Img_PKey%1").arg(digit),
            QStringLiteral("IMG_PRINT_KEYPAD%1").arg(digit), QRect(420 + (column % 5) * 64, 10 + (column / 5) * 50, 60, 44));
        connect(Img_PKey[size_t(digit)], &TImage::MouseDown, this, [this, digit] { prKeypad(QString::number(digit)); });
    }
    Img_PKeyBack = fnStemImage(page, QStringLiteral("Img_PKeyBack"), QStringLiteral("IMG_PRINT_KEYPADBACK"), QRect(420, 110, 60, 44));
    connect(Img_PKeyBack, &TImage::MouseDown, this, [this] { prKeypad(QStringLiteral("Back")); });
    return page;
}

void TPrinterConnectionArea::prHidePrinterKind()
{
    for (QWidget* control : std::initializer_list<QWidget*> { Lb_USBPrintType, LB_USBPrintTypeValue, Img_USBPrintTypeSelect,
             Img_USBPrintType_Line })
        control->hide();
}

void TPrinterConnectionArea::prShowKind(TKindPage APage)
{
    // Each kind takes the same picture as up and down name, so a press does not change its look,
    // and the tag marks the lit one for the KindPressed check.
    const std::array<std::pair<TImage*, const char*>, 3> kinds { { { Img_Serial, "IMG_PRINT_SERIAL" },
        { Img_USB, "IMG_PRINT_USB" }, { Img_Network, "IMG_PRINT_NETWORK" } } };
    for (int32_t page = 0; page < 3; ++page) {
        const bool lit = page == APage;
        TImage* image = kinds[size_t(page)].first;
        image->setResName(QString::fromLatin1(kinds[size_t(page)].second) + (lit ? QStringLiteral("_ON") : QStringLiteral("_OFF")));
        image->setResDownName(image->ResName());
        prSetImageTag(image, lit ? 1 : 0);
    }
    PC_PrintDiv->setCurrentIndex(APage);
}

void TPrinterConnectionArea::prShowValues(const QString& AComPort, const QString& ABaudRate, const QString& AUSBPrint,
    const QString& APrinterKind, const QString& AAddress, int32_t APort)
{
    LB_PPortValue->setText(AComPort);
    LB_BaudRateValue->setText(ABaudRate);
    LB_USBValue->setText(AUSBPrint);
    LB_USBPrintTypeValue->setText(APrinterKind);
    {
        // Blocked so that filling the edits reports neither PortTextChanged nor AddressChanged,
        // and does not run the focus-advancing handler.
        const QSignalBlocker blocker(ED_IPPort);
        ED_IPPort->setText(QString::number(APort));
    }
    // The test strips spaces and dots: "", "   " or "..." clear all four parts. Otherwise the
    // untrimmed text is split, parts past the fourth are dropped and missing ones left empty, so
    // "192.168.0" leaves part 3 blank.
    const QStringList parts = QString(AAddress.trimmed()).remove(u'.').isEmpty() ? QStringList() : AAddress.split(u'.');
    for (int32_t part = 0; part < 4; ++part) {
        const QSignalBlocker blocker(ED_IP[size_t(part)]);
        ED_IP[size_t(part)]->setText(part < parts.size() ? parts.at(part) : QString());
    }
}

void TPrinterConnectionArea::prSetPickerValue(TPicker APicker, const QString& AValue)
{
    fnPickerLabel(APicker)->setText(AValue);
}

void TPrinterConnectionArea::prShowPickerOpen(TPicker APicker, bool AOpen)
{
    TImage* arrow = fnPickerArrow(APicker);
    arrow->setResName(AOpen ? cPickerOpen : cPickerClosed);
    arrow->setResDownName(arrow->ResName());
    prSetImageTag(arrow, AOpen ? 1 : 0);
    TImage* line = fnPickerLine(APicker);
    // The port picker's underline is the short picture and every other picker's the long one; only
    // the up name changes here.
    line->setResName(fnLine(APicker == pkPort ? cShortLine : cLongLine, AOpen));
}

QLabel* TPrinterConnectionArea::fnPickerLabel(TPicker APicker) const
{
    // pkPrinterKind and any value outside the enum both fall through to the printer-kind row;
    // fnPickerArrow and fnPickerLine do the same.
    switch (APicker) {
    case pkPort:
        return LB_PPortValue;
    case pkBaudRate:
        return LB_BaudRateValue;
    case pkDevice:
        return LB_USBValue;
    case pkPrinterKind:
        break;
    }
    return LB_USBPrintTypeValue;
}

TImage* TPrinterConnectionArea::fnPickerArrow(TPicker APicker) const
{
    switch (APicker) {
    case pkPort:
        return Img_ComPortSelect;
    case pkBaudRate:
        return Img_BaudRateSelect;
    case pkDevice:
        return Img_USBSelect;
    case pkPrinterKind:
        break;
    }
    return Img_USBPrintTypeSelect;
}

TImage* TPrinterConnectionArea::fnPickerLine(TPicker APicker) const
{
    switch (APicker) {
    case pkPort:
        return Img_Comport_Line;
    case pkBaudRate:
        return Img_BaudRate_Line;
    case pkDevice:
        return Img_USB_Line;
    case pkPrinterKind:
        break;
    }
    return Img_USBPrintType_Line;
}

QStringList TPrinterConnectionArea::fnAddressParts() const
{
    QStringList parts;
    for (const QLineEdit* edit : ED_IP)
        parts.append(edit->text());
    return parts;
}

void TPrinterConnectionArea::prFocusAddress()
{
    // A disabled first part neither takes the focus nor lights the underline.
    if (!ED_IP[0]->isEnabled())
        return;
    ED_IP[0]->setFocus();
    Img_IP_Line->setResName(fnLine(cLongLine, true));
}

QLineEdit* TPrinterConnectionArea::fnNextEdit(QLineEdit* AEdit, int32_t AStep) const
{
    // Address parts 0 to 3 and then the port, the order in which focus moves forward and back.
    const std::array<QLineEdit*, 5> edits { ED_IP[0], ED_IP[1], ED_IP[2], ED_IP[3], ED_IPPort };
    const auto found = std::find(edits.cbegin(), edits.cend(), AEdit);
    // An edit not in the list gives index 5 plus the step and is clamped, so a step of 1 lands on
    // the port; from part 0 a step of -1 stays on part 0.
    const auto index = std::clamp<std::ptrdiff_t>(std::distance(edits.cbegin(), found) + AStep, 0, 4);
    return edits[size_t(index)];
}

void TPrinterConnectionArea::prKeypad(const QString& AKey)
{
    QLineEdit* edit = nullptr;
    // Only the focused edit takes the key; with none focused the key is dropped.
    for (QLineEdit* candidate : { ED_IP[0], ED_IP[1], ED_IP[2], ED_IP[3], ED_IPPort })
        if (candidate->hasFocus())
            edit = candidate;
    if (!edit)
        return;
    const bool addressPart = edit != ED_IPPort;
    // Back removes one character; an address part after the first that ends empty hands the focus
    // to the part before it.
    if (AKey == QLatin1String("Back")) {
        if (!edit->text().isEmpty())
            edit->backspace();
        if (addressPart && edit != ED_IP[0] && edit->text().isEmpty())
            fnNextEdit(edit, -1)->setFocus();
        return;
    }
    // With text selected, the length limits are skipped because the insert replaces the selection.
    if (!edit->hasSelectedText()) {
        if (edit == ED_IPPort && edit->text().size() >= 5)
            return;
        if (edit == ED_IP[3] && edit->text().size() >= 3)
            return;
        // A full part among 0 to 2 moves the focus to the next edit, and the key is not inserted
        // anywhere.
        if (addressPart && edit->text().size() >= 3) {
            fnNextEdit(edit, 1)->setFocus();
            return;
        }
    }
    // Surrounding spaces are removed before the digit is added, so they never count toward the
    // length limits.
    const QString trimmed = edit->text().trimmed();
    if (trimmed != edit->text())
        edit->setText(trimmed);
    edit->insert(AKey);
}

bool TPrinterConnectionArea::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // A press on a picker label is reported and then passed on, not consumed.
    if (AEvent->type() == QEvent::MouseButtonPress) {
        for (const TPicker picker : { pkPort, pkBaudRate, pkDevice, pkPrinterKind })
            if (AWatched == fnPickerLabel(picker))
                Q_EMIT PickerPressed(picker);
    }
    auto* edit = qobject_cast<QLineEdit*>(AWatched);
    if (edit && (AEvent->type() == QEvent::FocusIn || AEvent->type() == QEvent::FocusOut)) {
        // The port has its own underline; all four address parts share one, lit on focus in and
        // dimmed on focus out.
        const bool lit = AEvent->type() == QEvent::FocusIn;
        if (edit == ED_IPPort)
            Img_IP_Port_Line->setResName(fnLine(cShortLine, lit));
        else
            Img_IP_Line->setResName(fnLine(cLongLine, lit));
    }
    // A typed key, other than Backspace, on a full part 0 to 2 with nothing selected moves the
    // focus to the next edit, and returning true keeps the key from either edit.
    if (edit && edit != ED_IPPort && edit != ED_IP[3] && AEvent->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(AEvent);
        if (key->key() != Qt::Key_Backspace && edit->text().size() >= 3 && !edit->hasSelectedText()) {
            fnNextEdit(edit, 1)->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(AWatched, AEvent);
}
