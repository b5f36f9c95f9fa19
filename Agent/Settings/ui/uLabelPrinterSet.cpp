/*
 * Builds and drives the label printer dialog. Every edit goes straight into TLabelPrinterSetRules,
 * and the controls are then redrawn from it. One drop-down picker, Pan_Grid, serves every picker:
 * ids below lpVendor belong to the connection area, and the rest index FPickers by their offset
 * from lpVendor. Number boxes are read-only edits opened through the event filter with FAskNumber,
 * and prShowNumbers refreshes all of them after any change. Save checks with the rules, saves and
 * accepts; Cancel only rejects.
 */
#include "uLabelPrinterSet.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStackedWidget>

#include "Agent/Widgets/uDropDownPicker.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uMessagePopUp.h"
#include "Agent/Widgets/uNumericInput.h"
#include "Agent/Widgets/uPopUpBase.h"
#include "Agent/Widgets/uPopUpScreen.h"
#include "Agent/Widgets/uPopupOKCancel.h"
#include "Agent/Widgets/uPrinterConnectionArea.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uScreenControls.h"
#include "Agent/Print/uPrint.h"

namespace {

// Arrow pictures for a closed and an open picker.
const QString cPickerClosed = QStringLiteral("IMG_PRINT_OPTION_SELECT_DOWN_OFF");
const QString cPickerOpen = QStringLiteral("IMG_PRINT_OPTION_SELECT_UP_OFF");
// Stem of a picker's underline; "_ON" or "_OFF" is appended to light it.
const QString cPickerLine = QStringLiteral("IMG_PRINT_INPUT_NLINE");

// Rows "0" up to AHighest inclusive, so 13 gives 14 rows, "0" to "13"; a negative value gives no
// rows.
QStringList fnNumberRows(int32_t AHighest)
{
    QStringList rows;
    for (int32_t value = 0; value <= AHighest; ++value)
        rows.append(QString::number(value));
    return rows;
}

} // namespace

TfrmLabelPrinterSet::TfrmLabelPrinterSet(QWidget* AOwner, TLabelPrinterSetRules::TLibraryFactory AFactory)
    : QDialog(AOwner)
    , FRules(std::make_unique<TLabelPrinterSetRules>(std::move(AFactory)))
{
    // The default keypad returns nothing unless the keypad is accepted, so prEditNumber then
    // leaves the value as it was. The field is public and can be replaced after construction.
    FAskNumber = [this](const QString& title) -> std::optional<double> {
        TfrmNumericInput keypad(this);
        keypad.setTitle(title);
        if (fnShowModalOverPopUpScreen(&keypad, this) != QDialog::Accepted)
            return std::nullopt;
        return keypad.InputValue();
    };
    setObjectName(QStringLiteral("frmLabelPrinterSet"));
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(1000, 700);
    setStyleSheet(QStringLiteral("TfrmLabelPrinterSet { background: white; } QLineEdit { font-size: 18px; }"
                                 " QLineEdit:disabled { background: #e6e6e6; color: #999999; }"));
    prBuild();
    prSetFormStyle(this);
    // The COM port list is read once here; afterwards only the connection area's port search reads
    // it again.
    FComPortList = ReadComPorts();
    FBaudRateList = cBaudRates;
    prShowTab(0);
    // Fills every control from the setting the rules already hold, keeping its use flag and asking
    // for no reload.
    ShowLabelPrinterSetting(FRules->Setting().UsePrinter, false);
}

TfrmLabelPrinterSet::~TfrmLabelPrinterSet() = default;

void TfrmLabelPrinterSet::prBuild()
{
    fnTextLabel(this, QStringLiteral("라벨 프린터 설정"), QRect(30, 16, 400, 36), 24);
    fnTextLabel(this, QStringLiteral("프린터사용"), QRect(30, 70, 120, 36));
    Img_PrintY = fnFixedImage(this, QStringLiteral("Img_PrintY"), QStringLiteral("IMG_PRINT_USE_Y_OFF"), QRect(160, 68, 56, 40));
    Img_PrintN = fnFixedImage(this, QStringLiteral("Img_PrintN"), QStringLiteral("IMG_PRINT_USE_N_ON"), QRect(216, 68, 56, 40));
    // prLight tags the lit button 1, so pressing the already lit side does nothing and only the
    // unlit side switches.
    connect(Img_PrintY, &TImage::MouseDown, this, [this] {
        if (fnImageTag(Img_PrintY) == 0)
            prSwitchUse(true);
    });
    connect(Img_PrintN, &TImage::MouseDown, this, [this] {
        if (fnImageTag(Img_PrintN) == 0)
            prSwitchUse(false);
    });

    FUseArea = new QWidget(this);
    FUseArea->setObjectName(QStringLiteral("FUseArea"));
    FUseArea->setGeometry(30, 116, 940, 500);
    FPickers[0] = fnPicker(FUseArea, QStringLiteral("Vendor"), QStringLiteral("제조사"), QRect(0, 0, 360, 40), lpVendor);
    LB_VendorValue = FPickers[0].FValue;
    Img_General = fnFixedImage(FUseArea, QStringLiteral("Img_General"), QStringLiteral("IMG_LABEL_GENERAL_ON"), QRect(0, 54, 150, 40));
    Img_Advanced = fnFixedImage(FUseArea, QStringLiteral("Img_Advanced"), QStringLiteral("IMG_LABEL_ADVANCED_OFF"), QRect(160, 54, 150, 40));
    connect(Img_General, &TImage::MouseDown, this, [this] {
        if (fnImageTag(Img_General) == 0)
            prShowTab(0);
    });
    connect(Img_Advanced, &TImage::MouseDown, this, [this] {
        if (fnImageTag(Img_Advanced) == 0)
            prShowTab(1);
    });
    PC_PrinterSetting = new QStackedWidget(FUseArea);
    PC_PrinterSetting->setObjectName(QStringLiteral("PC_PrinterSetting"));
    PC_PrinterSetting->setGeometry(0, 104, 940, 396);

    // Created without a parent; addWidget puts it in the stacked widget as index 0, with the
    // advanced page as index 1, matching prShowTab's page numbers.
    FConnection = new TPrinterConnectionArea(nullptr);
    FConnection->prHidePrinterKind();
    PC_PrinterSetting->addWidget(FConnection);
    PC_PrinterSetting->addWidget(fnBuildAdvancedPage());
    // The page number picks the print type by position, so page 1 stores "USB". Only the network
    // page also moves focus into the address field.
    connect(FConnection, &TPrinterConnectionArea::KindPressed, this, [this](int32_t page) {
        const std::array<QString, 3> printTypes { QStringLiteral("COM"), QStringLiteral("USB"), QStringLiteral("NET") };
        FRules->SetPrintType(printTypes[size_t(page)]);
        FConnection->prShowKind(TPrinterConnectionArea::TKindPage(page));
        if (page == TPrinterConnectionArea::kpNetwork)
            FConnection->prFocusAddress();
    });
    connect(FConnection, &TPrinterConnectionArea::PickerPressed, this, &TfrmLabelPrinterSet::ShowPicker);
    // Only refreshes the list; the port picker shows it the next time it opens.
    connect(FConnection, &TPrinterConnectionArea::PortSearchClicked, this, [this] { FComPortList = ReadComPorts(); });
    // The device list is also read again each time the device picker opens.
    connect(FConnection, &TPrinterConnectionArea::DeviceSearchClicked, this, [this] { FUSBList = FRules->ReadUsbDevices(); });
    connect(FConnection, &TPrinterConnectionArea::AddressChanged, this,
        [this](const QStringList& parts) { FRules->SetNetIPParts(parts); });
    connect(FConnection, &TPrinterConnectionArea::PortTextChanged, this,
        [this](const QString& text) { FRules->SetNetPortText(text); });

    Img_PrintTest = fnStemImage(this, QStringLiteral("Img_PrintTest"), QStringLiteral("IMG_PRINT_TEST"), QRect(500, 630, 150, 56));
    Img_PrintSave = fnStemImage(this, QStringLiteral("Img_PrintSave"), QStringLiteral("IMG_PRINT_SAVE"), QRect(660, 630, 150, 56));
    Img_Print_Cancel = fnStemImage(this, QStringLiteral("Img_Print_Cancel"), QStringLiteral("IMG_PRINT_CANCEL"), QRect(820, 630, 150, 56));
    connect(Img_PrintTest, &TImage::Click, this, &TfrmLabelPrinterSet::Img_PrintTestClick);
    connect(Img_PrintSave, &TImage::Click, this, &TfrmLabelPrinterSet::Img_PrintSaveClick);
    connect(Img_Print_Cancel, &TImage::Click, this, &QDialog::reject);

    // The one shared picker: a chosen row goes to prChoose, and closing restores the arrow and
    // underline of the picker id it reports.
    Pan_Grid = new TDropDownPicker(this);
    connect(Pan_Grid, &TDropDownPicker::RowChosen, this, &TfrmLabelPrinterSet::prChoose);
    connect(Pan_Grid, &TDropDownPicker::Closed, this, [this](int32_t picker) { prShowPickerOpen(picker, false); });
}

// Lays a picker out in APlace: a 110-wide caption, the value from x+120 to 40 short of the right
// edge, a 34-square arrow at the right edge and a 2-high underline on the bottom row. For
// (0,0,360,40) the value is (120,0,200,40), the arrow sits at x 325 and the line at
// (120,39,240,2).
TfrmLabelPrinterSet::TPickerControls TfrmLabelPrinterSet::fnPicker(QWidget* AParent, const QString& AName,
    const QString& ACaption, const QRect& APlace, int32_t APicker)
{
    fnTextLabel(AParent, ACaption, QRect(APlace.x(), APlace.y(), 110, APlace.height()));
    TPickerControls controls;
    controls.FValue = fnTextLabel(AParent, QString(), QRect(APlace.x() + 120, APlace.y(), APlace.width() - 160, APlace.height()));
    controls.FValue->setObjectName(QStringLiteral("LB_%1Value").arg(AName));
    controls.FArrow = fnFixedImage(AParent, QStringLiteral("Img_%1Select").arg(AName), cPickerClosed,
        QRect(APlace.right() - 34, APlace.y() + 3, 34, 34));
    controls.FLine = fnFixedImage(AParent, QStringLiteral("Img_%1_Line").arg(AName), cPickerLine + QStringLiteral("_OFF"),
        QRect(APlace.x() + 120, APlace.bottom(), APlace.width() - 120, 2));
    // A press on the value label opens the picker too: the event filter finds the picker id in the
    // "picker" property.
    controls.FValue->installEventFilter(this);
    controls.FValue->setProperty("picker", APicker);
    connect(controls.FArrow, &TImage::MouseDown, this, [this, APicker] { ShowPicker(APicker); });
    return controls;
}

QWidget* TfrmLabelPrinterSet::fnBuildAdvancedPage()
{
    auto* page = new QWidget;
    // Paper type heads the right column at x 480, above the six paper boxes. Speed, density,
    // orientation, cutting and cutting space fill the left column.
    FPickers[1] = fnPicker(page, QStringLiteral("PaperType"), QStringLiteral("용지 종류"), QRect(480, 0, 400, 40), lpPaperType);
    FPickers[2] = fnPicker(page, QStringLiteral("Speed"), QStringLiteral("인쇄 속도"), QRect(0, 0, 400, 40), lpSpeed);
    FPickers[3] = fnPicker(page, QStringLiteral("Density"), QStringLiteral("인쇄 농도"), QRect(0, 50, 400, 40), lpDensity);
    LB_PaperTypeValue = FPickers[1].FValue;
    LB_SpeedValue = FPickers[2].FValue;
    Lb_DensityValue = FPickers[3].FValue;
    fnTextLabel(page, QStringLiteral("출력 방향"), QRect(0, 100, 110, 40));
    Img_Top2Bottom = fnFixedImage(page, QStringLiteral("Img_Top2Bottom"), QStringLiteral("IMG_LABEL_TOP2BOTTOM_OFF"), QRect(120, 100, 130, 40));
    Img_Bottom2Top = fnFixedImage(page, QStringLiteral("Img_Bottom2Top"), QStringLiteral("IMG_LABEL_BOTTOM2TOP_ON"), QRect(260, 100, 130, 40));
    // One handler per orientation, 0 for top to bottom and 1 for bottom to top. The lit button's
    // tag stops a repeated press, and both buttons are relit together so exactly one is on.
    for (const int32_t orientation : { 0, 1 })
        connect(orientation == 0 ? Img_Top2Bottom : Img_Bottom2Top, &TImage::MouseDown, this, [this, orientation] {
            if (fnImageTag(orientation == 0 ? Img_Top2Bottom : Img_Bottom2Top) != 0)
                return;
            FRules->SetOrientation(orientation);
            prLight(Img_Top2Bottom, QStringLiteral("IMG_LABEL_TOP2BOTTOM"), orientation == 0);
            prLight(Img_Bottom2Top, QStringLiteral("IMG_LABEL_BOTTOM2TOP"), orientation == 1);
        });
    fnTextLabel(page, QStringLiteral("절단 방식"), QRect(0, 150, 110, 40));
    Img_TearOff = fnFixedImage(page, QStringLiteral("Img_TearOff"), QStringLiteral("IMG_LABEL_TEAROFF_ON"), QRect(120, 150, 130, 40));
    Img_UseCutter = fnFixedImage(page, QStringLiteral("Img_UseCutter"), QStringLiteral("IMG_LABEL_CUTTER_OFF"), QRect(260, 150, 130, 40));
    connect(Img_TearOff, &TImage::MouseDown, this, [this] {
        if (fnImageTag(Img_TearOff) == 0)
            prSetAutoCut(false);
    });
    connect(Img_UseCutter, &TImage::MouseDown, this, [this] {
        if (fnImageTag(Img_UseCutter) == 0)
            prSetAutoCut(true);
    });
    prBuildNumber(page, lnCuttingSpace, QRect(0, 200, 400, 40));
    // The six paper boxes stack from y 50 every 50 px, so index 5 sits at y 300.
    const std::array<TLabelNumber, 6> paper { lnPaperWidth, lnPaperLength, lnHorizontalMargin, lnVerticalMargin, lnOffset,
        lnGapLength };
    for (size_t index = 0; index < paper.size(); ++index)
        prBuildNumber(page, paper[index], QRect(480, 50 + int32_t(index) * 50, 400, 40));
    return page;
}

void TfrmLabelPrinterSet::prBuildNumber(QWidget* AParent, TLabelNumber ABox, const QRect& APlace)
{
    // The caption and object name come from cLabelNumbers, indexed by the box's enum value.
    const TLabelNumberBox& box = cLabelNumbers[ABox];
    QLabel* caption = fnTextLabel(AParent, QString::fromUtf8(box.FCaption), QRect(APlace.x(), APlace.y(), 230, APlace.height()), 14);
    caption->setWordWrap(true);
    auto* edit = new QLineEdit(AParent);
    edit->setObjectName(QLatin1String(box.FName));
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignCenter);
    edit->setGeometry(APlace.x() + 240, APlace.y() + 2, 110, APlace.height() - 4);
    edit->installEventFilter(this);
    FNumbers[ABox] = edit;
    // The clear button is named "Pan_" plus the box's name from its fourth character on.
    TImage* clear = fnStemImage(AParent, QStringLiteral("Pan_%1_Clear").arg(QLatin1String(box.FName).mid(3)),
        QStringLiteral("IMG_INPUT_CLEAR"), QRect(APlace.x() + 356, APlace.y() + 6, 28, 28));
    FClearButtons[ABox] = clear;
    // Clearing stores 0, which also hides this button, because prShowNumbers shows it only for
    // values above zero.
    connect(clear, &TImage::Click, this, [this, ABox] {
        FRules->SetNumber(ABox, 0);
        prShowNumbers();
    });
}

// The pressed picture is the same as the resting one, so pressing does not flicker. The tag is 1
// when lit, which the click handlers read to ignore presses on the lit choice.
void TfrmLabelPrinterSet::prLight(TImage* AImage, const QString& AStem, bool AOn)
{
    AImage->setResName(AStem + (AOn ? QStringLiteral("_ON") : QStringLiteral("_OFF")));
    AImage->setResDownName(AImage->ResName());
    prSetImageTag(AImage, AOn ? 1 : 0);
}

// Page 0 is general and page 1 advanced; the two tab buttons and the stacked page always change
// together.
void TfrmLabelPrinterSet::prShowTab(int32_t APage)
{
    prLight(Img_General, QStringLiteral("IMG_LABEL_GENERAL"), APage == 0);
    prLight(Img_Advanced, QStringLiteral("IMG_LABEL_ADVANCED"), APage == 1);
    PC_PrinterSetting->setCurrentIndex(APage);
}

// Each box shows one decimal, so 3 reads "3.0" and 2.5 reads "2.5". Disabled boxes turn grey
// through the dialog's style sheet, and the clear button shows only when the value is positive and
// the box enabled. FNumbers and FClearButtons must be filled by prBuildNumber for every index
// first.
void TfrmLabelPrinterSet::prShowNumbers()
{
    for (int32_t index = 0; index < cLabelNumberCount; ++index) {
        const auto box = TLabelNumber(index);
        const double value = FRules->fnNumber(box);
        FNumbers[size_t(index)]->setText(QString::number(value, 'f', 1));
        FNumbers[size_t(index)]->setEnabled(FRules->fnNumberEnabled(box));
        FClearButtons[size_t(index)]->setVisible(value > 0 && FRules->fnNumberEnabled(box));
    }
}

// The rules are updated first, then every control is redrawn from Setting(), and the tab returns
// to general.
void TfrmLabelPrinterSet::ShowLabelPrinterSetting(bool AUse, bool AReload)
{
    FRules->ShowLabelPrinterSetting(AUse, AReload);
    const TLabelPrinterSetting& setting = FRules->Setting();
    prLight(Img_PrintY, QStringLiteral("IMG_PRINT_USE_Y"), setting.UsePrinter);
    prLight(Img_PrintN, QStringLiteral("IMG_PRINT_USE_N"), !setting.UsePrinter);
    FUseArea->setVisible(setting.UsePrinter);
    LB_VendorValue->setText(setting.VendorName);
    prShowTab(0);
    FConnection->prShowKind(TPrinterConnectionArea::TKindPage(FRules->ConnectionPage()));
    // An address made only of dots and spaces, such as " . . . ", counts as empty, and the
    // connection area gets an empty address instead.
    FConnection->prShowValues(setting.ComPort, setting.BaudRate, setting.USBPrint, QString(),
        QString(setting.Net_IP).remove(u'.').trimmed().isEmpty() ? QString() : setting.Net_IP, setting.Net_Port);
    const TLabelPrinterConfig& config = setting.LabelPrinterConfig;
    prLight(Img_Top2Bottom, QStringLiteral("IMG_LABEL_TOP2BOTTOM"), config.Orientation == 0);
    prLight(Img_Bottom2Top, QStringLiteral("IMG_LABEL_BOTTOM2TOP"), config.Orientation == 1);
    prLight(Img_UseCutter, QStringLiteral("IMG_LABEL_CUTTER"), config.AutoCut);
    prLight(Img_TearOff, QStringLiteral("IMG_LABEL_TEAROFF"), !config.AutoCut);
    LB_SpeedValue->setText(QString::number(config.Speed));
    Lb_DensityValue->setText(QString::number(config.Density));
    const int32_t media = setting.LabelPaper.MediaType;
    // A media type outside the paper type list shows an empty label instead of being looked up.
    LB_PaperTypeValue->setText(media >= 0 && media < cLabelPaperTypes.size() ? cLabelPaperTypes.at(media) : QString());
    prShowNumbers();
}

void TfrmLabelPrinterSet::prSwitchUse(bool AUse)
{
    // Turning the printer off asks first only when the stored setting is in use, and a cancel
    // leaves everything as it was. Turning it on asks the rules to reload; turning it off does
    // not.
    if (!AUse && TLabelPrinterSetRules::fnStoredInUse()
        && !fnShowOKCancelPopUp(this, QString(), QStringLiteral("\"라벨 프린터\"를 미사용 설정 하시겠습니까?")))
        return;
    ShowLabelPrinterSetting(AUse, AUse);
}

void TfrmLabelPrinterSet::prSetAutoCut(bool AValue)
{
    FRules->SetAutoCut(AValue);
    prLight(Img_UseCutter, QStringLiteral("IMG_LABEL_CUTTER"), AValue);
    prLight(Img_TearOff, QStringLiteral("IMG_LABEL_TEAROFF"), !AValue);
    prShowNumbers();
}

void TfrmLabelPrinterSet::prEditNumber(TLabelNumber ABox)
{
    // Disabled boxes, or a missing FAskNumber, do nothing.
    if (!FRules->fnNumberEnabled(ABox) || !FAskNumber)
        return;
    const std::optional<double> value = FAskNumber(QString::fromUtf8(cLabelNumbers[ABox].FCaption));
    if (!value)
        return;
    FRules->SetNumber(ABox, *value);
    prShowNumbers();
}

void TfrmLabelPrinterSet::prShowPickerOpen(int32_t APicker, bool AOpen)
{
    // Ids below lpVendor belong to the connection area. The rest are offsets into FPickers, so
    // lpSpeed (12) uses FPickers[2].
    if (APicker < lpVendor) {
        FConnection->prShowPickerOpen(TPrinterConnectionArea::TPicker(APicker), AOpen);
        return;
    }
    const TPickerControls& controls = FPickers[size_t(APicker - lpVendor)];
    controls.FArrow->setResName(AOpen ? cPickerOpen : cPickerClosed);
    controls.FArrow->setResDownName(controls.FArrow->ResName());
    controls.FLine->setResName(cPickerLine + (AOpen ? QStringLiteral("_ON") : QStringLiteral("_OFF")));
}

void TfrmLabelPrinterSet::ShowPicker(int32_t APicker)
{
    // Pressing the control of the picker already open only closes it. Pressing another picker
    // closes the open list and then opens this one.
    const bool wasOpen = Pan_Grid->Owner() == APicker;
    Pan_Grid->prClose();
    if (wasOpen)
        return;
    QStringList items;
    QLabel* value = nullptr;
    TImage* arrow = nullptr;
    TImage* line = nullptr;
    switch (APicker) {
    case TPrinterConnectionArea::pkPort:
        items = FComPortList;
        break;
    case TPrinterConnectionArea::pkBaudRate:
        items = FBaudRateList;
        break;
    case TPrinterConnectionArea::pkDevice:
        // The USB device list is read fresh on every open.
        FUSBList = FRules->ReadUsbDevices();
        items = FUSBList;
        break;
    case lpVendor:
        // The vendor picker offers a single row.
        items = QStringList { QLatin1String(cLabelVendorRow) };
        break;
    case lpPaperType:
        items = cLabelPaperTypes;
        break;
    case lpSpeed:
        // Speed offers 0 to 13 and density 0 to 20. The row index equals the value, which prChoose
        // relies on when it stores ARow.
        items = fnNumberRows(13);
        break;
    case lpDensity:
        items = fnNumberRows(20);
        break;
    // An unknown id returns after the open list was closed, so nothing is open.
    default:
        return;
    }
    if (APicker < lpVendor) {
        const auto picker = TPrinterConnectionArea::TPicker(APicker);
        value = FConnection->fnPickerLabel(picker);
        arrow = FConnection->fnPickerArrow(picker);
        line = FConnection->fnPickerLine(picker);
    } else {
        const TPickerControls& controls = FPickers[size_t(APicker - lpVendor)];
        value = controls.FValue;
        arrow = controls.FArrow;
        line = controls.FLine;
    }
    prShowPickerOpen(APicker, true);
    // The anchor is the underline's rectangle in dialog coordinates, so the list drops just below
    // the field.
    const QRect anchor(line->mapTo(this, QPoint(0, 0)), line->size());
    // The current label text decides the selected row and the first visible row.
    const TPickerPosition position = TPrinterSetRules::fnPickerPosition(items, value->text());
    Pan_Grid->prOpen(APicker, items, position.FSelected, position.FTopRow, anchor, false, { value, arrow });
}

// Paper type, speed and density are stored by row index, and the other pickers by their text. The
// shown value is then set, and the number boxes are redrawn after every choice.
void TfrmLabelPrinterSet::prChoose(int32_t APicker, int32_t ARow, const QString& AText)
{
    switch (APicker) {
    case TPrinterConnectionArea::pkPort:
        FRules->SetComPort(AText);
        break;
    case TPrinterConnectionArea::pkBaudRate:
        FRules->SetBaudRate(AText);
        break;
    case TPrinterConnectionArea::pkDevice:
        FRules->SetUSBPrint(AText);
        break;
    case lpVendor:
        FRules->SetVendorName(AText);
        break;
    case lpPaperType:
        FRules->SetMediaType(ARow);
        break;
    case lpSpeed:
        FRules->SetSpeed(ARow);
        break;
    case lpDensity:
        FRules->SetDensity(ARow);
        break;
    default:
        return;
    }
    if (APicker < lpVendor)
        FConnection->prSetPickerValue(TPrinterConnectionArea::TPicker(APicker), AText);
    else
        FPickers[size_t(APicker - lpVendor)].FValue->setText(AText);
    prShowNumbers();
}

// A press on a number box opens the keypad, and a press on a label with a "picker" property opens
// that picker. Both presses are consumed, and all other events take the default path.
bool TfrmLabelPrinterSet::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AEvent->type() == QEvent::MouseButtonPress) {
        for (int32_t index = 0; index < cLabelNumberCount; ++index)
            if (AWatched == FNumbers[size_t(index)]) {
                prEditNumber(TLabelNumber(index));
                return true;
            }
        const QVariant picker = AWatched->property("picker");
        if (picker.isValid()) {
            ShowPicker(picker.toInt());
            return true;
        }
    }
    return QDialog::eventFilter(AWatched, AEvent);
}

void TfrmLabelPrinterSet::prShowMessage(const QString& AText)
{
    fnShowMessagePopUp(this, QString(), AText, false, 0, true);
}

void TfrmLabelPrinterSet::Img_PrintSaveClick()
{
    QString message;
    // A failed check shows the rules' message and keeps the dialog open; otherwise the setting is
    // saved and the dialog accepted.
    if (!FRules->ValidateLabelPrinterSetting(message)) {
        prShowMessage(message);
        return;
    }
    FRules->SaveLabelPrinterSetting();
    accept();
}

void TfrmLabelPrinterSet::Img_PrintTestClick()
{
    // An empty result shows nothing; any other text is shown as a message.
    const QString message = FRules->fnTestPrint();
    if (!message.isEmpty())
        prShowMessage(message);
}

// Only the form frame is painted here; the children draw themselves.
void TfrmLabelPrinterSet::paintEvent(QPaintEvent*)
{
    prDrawFormFrame(this);
}
