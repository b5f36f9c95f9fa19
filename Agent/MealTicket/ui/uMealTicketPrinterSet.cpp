/*
 * Builds the meal-ticket printer settings page: a row of four option switch pairs, the shared
 * printer connection area with a form picker added to each of its three kind pages, test and save
 * buttons, and one drop-down picker shared by every list. Each press writes into the working copy
 * held by FRules and then recomputes the save button's enabled state from it, while
 * ShowPrinterSetting redraws the page from that copy. The constructor builds every widget before
 * it reads the port and USB lists and shows the stored setting. InitForm must run once the page
 * has its final size, because the option row and the buttons are laid out from width() and
 * height().
 */
#include "uMealTicketPrinterSet.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStackedWidget>

#include "Agent/Common/uConst.h"
#include "Agent/Widgets/uDropDownPicker.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uMessagePopUp.h"
#include "Agent/Widgets/uPopupOKCancel.h"
#include "Agent/Widgets/uPrinterConnectionArea.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uScreenControls.h"
#include "Agent/Print/uPrint.h"
#include "Agent/Settings/uPrinterSetRules.h"

namespace {

// The connection area's kind pages in order: page 0, 1 and 2 map to these PrintType strings, both
// when a stored type is shown and when a pressed kind is stored.
const std::array<QString, 3> cPrintTypes { QStringLiteral("COM"), QStringLiteral("USB"), QStringLiteral("NET") };
// The arrow images of a closed and an open picker; the arrow's tag (0 or 1) always mirrors which
// of the two is shown.
const QString cPickerClosed = QStringLiteral("IMG_PRINT_OPTION_SELECT_DOWN_OFF");
const QString cPickerOpen = QStringLiteral("IMG_PRINT_OPTION_SELECT_UP_OFF");
constexpr int32_t cOptionTop = 20;
// Each caption stands this far before its switch pair.
constexpr int32_t cCaptionGap = 8;
// Two switches side by side make the 112 px pair that fnOptionWidth adds to each caption.
constexpr int32_t cSwitchWidth = 56;
constexpr int32_t cSwitchHeight = 40;
// Both the space between the test and save buttons and the space left under them at the page's
// bottom.
constexpr int32_t cButtonGap = 12;

// Per option: the caption text, the object names of the yes and no images, and the image-name
// stems that get "_ON" or "_OFF" appended.
struct TOptionNames
{
    const char* FCaption;
    const char* FYes;
    const char* FNo;
    const char* FYesStem;
    const char* FNoStem;
};
// Indexed by TOption, so the entries must stay in the enum's order: use, font size, menu name,
// barcode.
const std::array<TOptionNames, TfrmMealTicketPrinterSet::opCount> cOptions { {
    { "프린터사용", "Img_PrintY", "Img_PrintN", "IMG_PRINT_USE_Y", "IMG_PRINT_USE_N" },
    { "글자크기", "Img_FontSizeY", "Img_FontSizeN", "IMG_PRINT_FONTSIZE_BIG", "IMG_PRINT_FONTSIZE_BASIC" },
    { "식권명 출력", "Img_MenuNmY", "Img_MenuNmN", "IMG_PRINT_USE_Y", "IMG_PRINT_USE_N" },
    { "식권번호 출력", "Img_BarcodeY", "Img_BarcodeN", "IMG_PRINT_USE_Y", "IMG_PRINT_USE_N" },
} };

// The page passes window() as the owner so that the untitled popup covers the whole window rather
// than only this tab.
void prShowMessage(QWidget* AOwner, const QString& AText)
{
    fnShowMessagePopUp(AOwner, QString(), AText, false, 0, true);
}

} // namespace

TfrmMealTicketPrinterSet::TfrmMealTicketPrinterSet(QWidget* AParent)
    : QWidget(AParent)
{
    setObjectName(QStringLiteral("frmMealTicketPrinterSet"));
    // The design size; InitForm lays the page out again for the size it really gets.
    resize(974, 622);
    prBuild();
    prSetFormStyle(this);
    // Save stays off until UpdateSaveButton, at the end of ShowMealTicketPrinter, asks the rules.
    Img_PrintSave->setEnabled(false);
    // The port and USB lists are read once here; the connection area's search buttons read them
    // again.
    FComPortList = ReadComPorts();
    FUSBList = ReadUsbPrinters();
    FBaudRateList = cBaudRates;
    // Hidden until ShowPrinterSetting sets its visibility from UsePrinter.
    Pan_PrintOption->hide();
    // ShowPrinterSetting only switches the kind page when PrintType matches one of the three
    // strings, so the port page is what an empty or unknown type leaves on screen.
    FConnection->prShowKind(TPrinterConnectionArea::kpPort);
    ShowMealTicketPrinter();
}

TfrmMealTicketPrinterSet::~TfrmMealTicketPrinterSet() = default;

// The options need their captions before they are laid out, and Pan_PrintOption must exist before
// prBuildConnection parents the connection area to it. Pan_Grid is created last, so as the newest
// child it is drawn above the controls it drops over.
void TfrmMealTicketPrinterSet::prBuild()
{
    prInitFormImages();
    prBuildOptions();
    Pan_PrintOption = new QWidget(this);
    Pan_PrintOption->setObjectName(QStringLiteral("Pan_PrintOption"));
    Pan_PrintOption->setGeometry(97, 90, 780, 230);
    prBuildConnection();
    // Both buttons start at the same placeholder rectangle; InitForm centres them side by side.
    Img_PrintTest = fnStemImage(this, QStringLiteral("Img_PrintTest"), QStringLiteral("IMG_MEAL_TICKET_PRINTER_TEST"),
        QRect(0, 540, 180, 52));
    Img_PrintSave = fnStemImage(this, QStringLiteral("Img_PrintSave"), QStringLiteral("IMG_MEAL_TICKET_PRINTER_SAVE"),
        QRect(0, 540, 180, 52), true);
    connect(Img_PrintTest, &TImage::Click, this, &TfrmMealTicketPrinterSet::Img_PrintTestClick);
    connect(Img_PrintSave, &TImage::Click, this, &TfrmMealTicketPrinterSet::Img_PrintSaveClick);
    Pan_Grid = new TDropDownPicker(this);
    Pan_Grid->setObjectName(QStringLiteral("Pan_Grid"));
    // The picker reports the owner id given to prOpen, which is always a TPicker value here.
    connect(Pan_Grid, &TDropDownPicker::RowChosen, this, &TfrmMealTicketPrinterSet::prChoose);
    connect(Pan_Grid, &TDropDownPicker::Closed, this, &TfrmMealTicketPrinterSet::prPickerClosed);
}

void TfrmMealTicketPrinterSet::prBuildOptions()
{
    for (int32_t option = 0; option < opCount; ++option) {
        const TOptionNames& names = cOptions[size_t(option)];
        // The empty rectangle is only a start; prLayoutOptions sizes the caption to its text, and
        // the right alignment makes the text end next to its pair.
        auto* caption = fnTextLabel(this, QString::fromUtf8(names.FCaption), QRect(), 16);
        caption->setObjectName(QStringLiteral("Lb_Option%1").arg(option));
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        TImage* yes = fnFixedImage(this, QString::fromLatin1(names.FYes), QString::fromLatin1(names.FYesStem) + QStringLiteral("_OFF"), QRect());
        TImage* no = fnFixedImage(this, QString::fromLatin1(names.FNo), QString::fromLatin1(names.FNoStem) + QStringLiteral("_OFF"), QRect());
        // Each lambda captures its own option index, so one handler serves all four pairs.
        connect(yes, &TImage::MouseDown, this, [this, option] { prOptionPressed(TOption(option), true); });
        connect(no, &TImage::MouseDown, this, [this, option] { prOptionPressed(TOption(option), false); });
        FCaptions[size_t(option)] = caption;
        FYes[size_t(option)] = yes;
        FNo[size_t(option)] = no;
        // Every pair starts with both sides unlit and tagged 0 until a setting is shown.
        prShowOption(TOption(option), false, false);
    }
    prLayoutOptions();
}

int32_t TfrmMealTicketPrinterSet::fnOptionWidth(TOption AOption) const
{
    const QLabel* caption = FCaptions[size_t(AOption)];
    // For example, a caption whose text is 60 px wide gives 60 + 8 + 112 = 180.
    return caption->fontMetrics().horizontalAdvance(caption->text()) + cCaptionGap + 2 * cSwitchWidth;
}

void TfrmMealTicketPrinterSet::prPlaceOption(TOption AOption, int32_t ALeft)
{
    // The pair starts right after the text and the gap. For example, with ALeft 100 and 60 px of
    // text: pairLeft is 168, the caption spans 100 to 160, yes spans 168 to 224 and no spans 224
    // to 280.
    const int32_t pairLeft = ALeft + fnOptionWidth(AOption) - 2 * cSwitchWidth;
    FCaptions[size_t(AOption)]->setGeometry(ALeft, cOptionTop, pairLeft - cCaptionGap - ALeft, cSwitchHeight);
    FYes[size_t(AOption)]->setGeometry(pairLeft, cOptionTop, cSwitchWidth, cSwitchHeight);
    FNo[size_t(AOption)]->setGeometry(pairLeft + cSwitchWidth, cOptionTop, cSwitchWidth, cSwitchHeight);
}

void TfrmMealTicketPrinterSet::prLayoutOptions()
{
    // One row: the font size at the left, the use switch at the right, the
    // other two spread evenly between them. Each caption is as wide as its
    // text, so that the row fits the tab beside the order tabs too.
    prPlaceOption(opFontSize, 0);
    // The use option ends exactly at the page's right edge.
    prPlaceOption(opUse, width() - fnOptionWidth(opUse));
    const int32_t first = fnOptionWidth(opFontSize);
    // Whatever width the four options leave is split into three equal gaps. For example, a width
    // of 974 with options of 180, 200, 220 and 180 leaves 194, so each gap is 64.
    const int32_t gap = (width() - first - fnOptionWidth(opMenuName) - fnOptionWidth(opBarcode) - fnOptionWidth(opUse)) / 3;
    prPlaceOption(opMenuName, first + gap);
    prPlaceOption(opBarcode, first + 2 * gap + fnOptionWidth(opMenuName));
}

void TfrmMealTicketPrinterSet::prBuildConnection()
{
    // Parented to the options panel, so it hides together with the panel whenever the printer is
    // not used.
    FConnection = new TPrinterConnectionArea(Pan_PrintOption);
    FConnection->setGeometry(0, 0, 780, 220);
    // This printer has no driver kind: its device page offers the form.
    FConnection->prHidePrinterKind();
    // The vertical position of the form row on each kind page: COM, USB, NET.
    const std::array<int32_t, 3> tops { 130, 110, 130 };
    const std::array<QString, 3> captions { QStringLiteral("프린터 양식"), QStringLiteral("프린터양식"), QStringLiteral("프린터양식") };
    const std::array<const char*, 3> values { "LB_ComPformValue", "LB_USBPformValue", "LB_IpPFormValue" };
    const std::array<const char*, 3> arrows { "Img_PFormSelect", "Img_USBPFormSelect", "Img_IpPFormSelect" };
    for (int32_t page = 0; page < 3; ++page) {
        QWidget* host = FConnection->PC_PrintDiv->widget(page);
        const int32_t top = tops[size_t(page)];
        fnTextLabel(host, captions[size_t(page)], QRect(0, top, 120, 34));
        QLabel* value = fnTextLabel(host, QString(), QRect(130, top, 200, 34));
        value->setObjectName(QString::fromLatin1(values[size_t(page)]));
        // The label is filtered so that a left press on the value text opens its picker, as the
        // arrow does (see eventFilter).
        value->installEventFilter(this);
        TImage* arrow = fnFixedImage(host, QString::fromLatin1(arrows[size_t(page)]), cPickerClosed, QRect(330, top, 30, 30));
        prSetImageTag(arrow, 0);
        TImage* line = fnFixedImage(host, QStringLiteral("Img_PForm_Line%1").arg(page),
            QStringLiteral("IMG_PRINT_INPUT_NLINE_OFF"), QRect(130, top + 34, 240, 2));
        // Page 0, 1 and 2 map to the COM, USB and network form pickers; eventFilter uses the same
        // mapping.
        const TPicker picker = page == 0 ? pkComForm : page == 1 ? pkUSBForm : pkIpForm;
        connect(arrow, &TImage::MouseDown, this, [this, picker] { ShowPicker(picker); });
        FFormValues[size_t(page)] = value;
        FFormArrows[size_t(page)] = arrow;
        FFormLines[size_t(page)] = line;
    }
    connect(FConnection, &TPrinterConnectionArea::KindPressed, this, &TfrmMealTicketPrinterSet::prKindPressed);
    // The ids are cast as they are in both directions (see fnPickerLabel and prShowPickerOpen), so
    // pkPort, pkBaudRate and pkDevice must share their values with the connection area's own
    // picker numbering.
    connect(FConnection, &TPrinterConnectionArea::PickerPressed, this,
        [this](int32_t APicker) { ShowPicker(TPicker(APicker)); });
    // Only the stored list is replaced; the next ShowPicker lists the new entries.
    connect(FConnection, &TPrinterConnectionArea::PortSearchClicked, this, [this] { FComPortList = ReadComPorts(); });
    connect(FConnection, &TPrinterConnectionArea::DeviceSearchClicked, this, [this] { FUSBList = ReadUsbPrinters(); });
    // Address parts and port text go straight into the working copy, and then the save button is
    // checked again.
    connect(FConnection, &TPrinterConnectionArea::AddressChanged, this, [this](const QStringList& AParts) {
        FRules.SetNetIPParts(AParts);
        UpdateSaveButton();
    });
    connect(FConnection, &TPrinterConnectionArea::PortTextChanged, this, [this](const QString& AText) {
        FRules.SetNetPortText(AText);
        UpdateSaveButton();
    });
}

void TfrmMealTicketPrinterSet::InitForm()
{
    prLayoutOptions();
    // Only x changes; the panel keeps its top of 90.
    Pan_PrintOption->move((width() - Pan_PrintOption->width()) / 2, Pan_PrintOption->y());
    const int32_t total = Img_PrintTest->width() + cButtonGap + Img_PrintSave->width();
    // The two buttons are centred as a pair. For example, a width of 974 gives total = 180 + 12 +
    // 180 = 372 and left = 301, with the top 52 + 12 px above the bottom.
    const int32_t left = (width() - total) / 2;
    const int32_t top = height() - Img_PrintTest->height() - cButtonGap;
    Img_PrintTest->move(left, top);
    Img_PrintSave->move(left + Img_PrintTest->width() + cButtonGap, top);
}

void TfrmMealTicketPrinterSet::RefreshForm()
{
    // Any open list is closed before the copy is replaced, so that no list stays open over values
    // it no longer matches.
    Pan_Grid->prClose();
    FRules.RefreshForm();
    ShowMealTicketPrinter();
}

// With ALit false both sides are drawn OFF and tagged 0. With ALit true only the side matching
// AYes is drawn ON and tagged 1, the tag prOptionPressed uses to ignore presses on the lit side.
// The pressed image is set to the normal one, so pressing changes nothing on screen.
void TfrmMealTicketPrinterSet::prShowOption(TOption AOption, bool AYes, bool ALit)
{
    const TOptionNames& names = cOptions[size_t(AOption)];
    TImage* yes = FYes[size_t(AOption)];
    TImage* no = FNo[size_t(AOption)];
    const bool yesLit = ALit && AYes;
    const bool noLit = ALit && !AYes;
    yes->setResName(QString::fromLatin1(names.FYesStem) + (yesLit ? QStringLiteral("_ON") : QStringLiteral("_OFF")));
    yes->setResDownName(yes->ResName());
    prSetImageTag(yes, yesLit ? 1 : 0);
    no->setResName(QString::fromLatin1(names.FNoStem) + (noLit ? QStringLiteral("_ON") : QStringLiteral("_OFF")));
    no->setResDownName(no->ResName());
    prSetImageTag(no, noLit ? 1 : 0);
}

void TfrmMealTicketPrinterSet::ShowMealTicketPrinter()
{
    // A business without a stored printer setting counts as not using the printer.
    const bool use = FRules.HasPrinterSetting() && FRules.PrinterSetting().UsePrinter;
    prShowOption(opUse, use, true);
    ShowPrinterSetting(use, false);
}

void TfrmMealTicketPrinterSet::ShowPrinterSetting(bool AUse, bool AReload)
{
    FRules.ShowPrinterSetting(AUse, AReload);
    const TPrinterSetting& copy = FRules.PrinterSetting();
    // Only the font-size and barcode pairs follow UsePrinter here.
    for (TOption option : { opFontSize, opBarcode })
        for (TImage* image : { FYes[size_t(option)], FNo[size_t(option)] })
            image->setEnabled(copy.UsePrinter);
    Pan_PrintOption->setVisible(copy.UsePrinter);
    prShowOption(opFontSize, copy.PrintLarge, copy.UsePrinter);
    prShowOption(opMenuName, copy.MealTickeMenuDispYN, copy.UsePrinter);
    prShowOption(opBarcode, copy.PlaceOrigin, copy.UsePrinter);
    // An unknown type gives -1, which leaves the current kind page shown.
    const int32_t page = copy.PrintType == cPrintTypes[0] ? 0 : copy.PrintType == cPrintTypes[1] ? 1 : copy.PrintType == cPrintTypes[2] ? 2 : -1;
    if (page >= 0)
        FConnection->prShowKind(TPrinterConnectionArea::TKindPage(page));
    // An address made of nothing but dots and spaces, such as "...", is shown empty; any other
    // address is shown trimmed.
    FConnection->prShowValues(copy.ComPort, copy.BaudRate, copy.USBPrint, QString(),
        QString(copy.Net_IP).trimmed().remove(QLatin1Char('.')).isEmpty() ? QString() : copy.Net_IP.trimmed(), copy.Net_Port);
    // One form name is written to all three kind pages, so the form reads the same whichever kind
    // is shown.
    const QString formName = TMealTicketPrinterRules::fnPrinterFormName(copy.PForm);
    for (QLabel* value : FFormValues)
        value->setText(formName);
    UpdateSaveButton();
}

void TfrmMealTicketPrinterSet::UpdateSaveButton()
{
    Img_PrintSave->setEnabled(FRules.fnSaveEnabled());
}

void TfrmMealTicketPrinterSet::prOptionPressed(TOption AOption, bool AYes)
{
    TImage* pressed = AYes ? FYes[size_t(AOption)] : FNo[size_t(AOption)];
    // A press on the side that is already lit changes nothing.
    if (fnImageTag(pressed) == 1)
        return;
    switch (AOption) {
    case opUse:
        // Asks for confirmation only when switching off a printer whose stored setting is in use;
        // cancelling leaves the screen and the copy untouched.
        if (!AYes && FRules.fnStoredInUse()
            && !fnShowOKCancelPopUp(window(), QString(),
                QStringLiteral("\"%1\" 를 미사용 설정 하시겠습니까?").arg(FRules.fnStoredName())))
            return;
        prShowOption(opUse, AYes, true);
        // Turning use on or off reloads the setting and returns early; ShowPrinterSetting already
        // recomputes the save button.
        ShowPrinterSetting(AYes, true);
        return;
    case opFontSize: FRules.SetPrintLarge(AYes); break;
    case opMenuName: FRules.SetMenuName(AYes); break;
    case opBarcode: FRules.SetBarcode(AYes); break;
    // opCount only counts the options; it is listed so that the switch covers every enumerator.
    case opCount: return;
    }
    prShowOption(AOption, AYes, true);
    UpdateSaveButton();
}

void TfrmMealTicketPrinterSet::prKindPressed(int32_t APage)
{
    // Only the three kind pages, 0 to 2, exist; any other page is ignored.
    if (APage < 0 || APage >= int32_t(cPrintTypes.size()))
        return;
    FRules.SetPrintType(cPrintTypes[size_t(APage)]);
    FConnection->prShowKind(TPrinterConnectionArea::TKindPage(APage));
    // The network page puts the focus in the address field right away.
    if (APage == TPrinterConnectionArea::kpNetwork)
        FConnection->prFocusAddress();
    UpdateSaveButton();
}

QLabel* TfrmMealTicketPrinterSet::fnPickerLabel(TPicker APicker) const
{
    // The form pickers belong to this page; every other id is passed on to the connection area,
    // cast as it is.
    switch (APicker) {
    case pkComForm: return FFormValues[0];
    case pkUSBForm: return FFormValues[1];
    case pkIpForm: return FFormValues[2];
    default: return FConnection->fnPickerLabel(TPrinterConnectionArea::TPicker(APicker));
    }
}

TImage* TfrmMealTicketPrinterSet::fnPickerArrow(TPicker APicker) const
{
    switch (APicker) {
    case pkComForm: return FFormArrows[0];
    case pkUSBForm: return FFormArrows[1];
    case pkIpForm: return FFormArrows[2];
    default: return FConnection->fnPickerArrow(TPrinterConnectionArea::TPicker(APicker));
    }
}

TImage* TfrmMealTicketPrinterSet::fnPickerLine(TPicker APicker) const
{
    switch (APicker) {
    case pkComForm: return FFormLines[0];
    case pkUSBForm: return FFormLines[1];
    case pkIpForm: return FFormLines[2];
    default: return FConnection->fnPickerLine(TPrinterConnectionArea::TPicker(APicker));
    }
}

void TfrmMealTicketPrinterSet::prShowPickerOpen(TPicker APicker, bool AOpen)
{
    // The connection area draws the state of its own pickers. For the form pickers, the arrow
    // image, its tag and the underline's ON or OFF image are switched here.
    if (APicker == pkPort || APicker == pkBaudRate || APicker == pkDevice) {
        FConnection->prShowPickerOpen(TPrinterConnectionArea::TPicker(APicker), AOpen);
        return;
    }
    TImage* arrow = fnPickerArrow(APicker);
    arrow->setResName(AOpen ? cPickerOpen : cPickerClosed);
    arrow->setResDownName(arrow->ResName());
    prSetImageTag(arrow, AOpen ? 1 : 0);
    TImage* line = fnPickerLine(APicker);
    line->setResName(AOpen ? QStringLiteral("IMG_PRINT_INPUT_NLINE_ON") : QStringLiteral("IMG_PRINT_INPUT_NLINE_OFF"));
}

void TfrmMealTicketPrinterSet::ShowPicker(TPicker APicker)
{
    // Pressing the owner of the list that is already open only closes it, so each arrow works as a
    // toggle. Any other open list is closed first.
    const bool wasOpen = Pan_Grid->Owner() == APicker;
    Pan_Grid->prClose();
    if (wasOpen)
        return;
    const bool form = APicker == pkComForm || APicker == pkUSBForm || APicker == pkIpForm;
    // The form list has the single entry cDefaultPrinterForm. Any id other than port, baud rate or
    // a form falls through to the USB list.
    const QStringList items = form ? QStringList { cDefaultPrinterForm }
        : APicker == pkPort        ? FComPortList
        : APicker == pkBaudRate    ? FBaudRateList
                                   : FUSBList;
    prShowPickerOpen(APicker, true);
    const TImage* line = fnPickerLine(APicker);
    // The list is anchored at the picker's underline, mapped into this page's coordinates.
    const QRect anchor(line->mapTo(this, QPoint(0, 0)), line->size());
    const QList<QWidget*> ownerControls { fnPickerLabel(APicker), fnPickerArrow(APicker) };
    if (form) {
        Pan_Grid->prOpen(APicker, items, 0, 0, anchor, true, ownerControls);
        return;
    }
    // The selected row and the top row are derived from the text the label shows now.
    const TPickerPosition position = TPrinterSetRules::fnPickerPosition(items, fnPickerLabel(APicker)->text());
    Pan_Grid->prOpen(APicker, items, position.FSelected, position.FTopRow, anchor, false, ownerControls);
}

void TfrmMealTicketPrinterSet::prPickerClosed(int32_t APicker)
{
    // The picker's arrow and underline return to their closed look, however the list was closed.
    prShowPickerOpen(TPicker(APicker), false);
}

void TfrmMealTicketPrinterSet::prChoose(int32_t APicker, int32_t ARow, const QString& AText)
{
    switch (APicker) {
    case pkPort:
        FRules.SetComPort(AText);
        break;
    case pkBaudRate:
        FRules.SetBaudRate(AText);
        break;
    case pkDevice:
        FRules.SetUSBPrint(AText);
        break;
    case pkComForm:
    case pkUSBForm:
    case pkIpForm:
        // Forms are stored by row, the other lists by their text.
        FRules.SetPrinterFormRow(ARow);
        break;
    default:
        // Any other id is ignored, and its label is left untouched.
        return;
    }
    fnPickerLabel(TPicker(APicker))->setText(AText);
    UpdateSaveButton();
}

void TfrmMealTicketPrinterSet::Img_PrintSaveClick()
{
    QString message;
    // When the check fails, the page is redrawn from the working copy before the rule's message is
    // shown, and nothing is saved.
    if (!FRules.CheckPrinterSettingInput(message)) {
        ShowMealTicketPrinter();
        prShowMessage(window(), message);
        return;
    }
    const bool saved = FRules.SaveMealTicketPrinterSetting();
    prShowMessage(window(), saved ? QStringLiteral("\"식권 출력 프린터\" 설정이 저장되었습니다.")
                                  : QStringLiteral("\"식권 출력 프린터\" 설정이 저장되지 않았습니다."));
    // The save button is recomputed from the rules after every save attempt, whether it succeeded
    // or not.
    UpdateSaveButton();
}

void TfrmMealTicketPrinterSet::Img_PrintTestClick()
{
    const QString message = FRules.fnTestPrint();
    // An empty message means there is nothing to report.
    if (!message.isEmpty())
        prShowMessage(window(), message);
}

bool TfrmMealTicketPrinterSet::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // Only a left press on one of the three form value labels opens its picker, and that press is
    // consumed; every other event passes on unchanged.
    if (AEvent->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton) {
        for (int32_t page = 0; page < 3; ++page)
            if (AWatched == FFormValues[size_t(page)]) {
                ShowPicker(page == 0 ? pkComForm : page == 1 ? pkUSBForm : pkIpForm);
                return true;
            }
    }
    return QWidget::eventFilter(AWatched, AEvent);
}
