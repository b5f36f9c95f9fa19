/*
 * Shows a modal choice among three application modes as a column of picture rows, keeping the
 * pending choice in a TPOSModeRules. A press on a row writes the mode into the rules and relights
 * every row through prShowModes. Save does nothing but show a message when fnChanged is false.
 * Otherwise it asks OK/Cancel about a restart and then ends the dialog with Accepted only if
 * SaveApplicationMode returns true.
 */
#include "uPOSModeSetting.h"

#include <QLabel>

#include "Agent/Common/uGlobal.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uMessagePopUp.h"
#include "Agent/Widgets/uPopUpBase.h"
#include "Agent/Widgets/uPopupOKCancel.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uScreenControls.h"

namespace {

struct TModeRow
{
    const char* FName;
    const char* FCaption;
    const char* FStem;
};
// The row index is cast to TApplicationMode, so row 0 stands for mode value 0, and so on. Each
// stem gets _ON or _OFF appended.
const std::array<TModeRow, 3> cModeRows { {
    { "Img_PCA", "일반(배달, 포장, 매장 식사) 주문 접수 전용", "IMG_PCA_MODE" },
    { "Img_MTC", "구내식당 QR 코드 인식 전용", "IMG_MTC_MODE" },
    { "Img_PCAPlusMTC", "일반 주문 접수 및 구내식당 QR 코드 인식 전용", "IMG_PCA_MTC_MODE" },
} };

} // namespace

TfrmPOSModeSetting::TfrmPOSModeSetting(QWidget* AOwner)
    : QDialog(AOwner)
{
    setObjectName(QStringLiteral("frmPOSModeSetting"));
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(560, 420);
    setStyleSheet(QStringLiteral("TfrmPOSModeSetting { background: white; }"));
    fnTextLabel(this, QStringLiteral("POS 모드 설정"), QRect(30, 16, 400, 40), 24);
    Img_Close = fnStemImage(this, QStringLiteral("Img_Close"), QStringLiteral("IMG_CLOSE"), QRect(506, 14, 40, 40));
    connect(Img_Close, &TImage::Click, this, &QDialog::reject);
    for (size_t index = 0; index < cModeRows.size(); ++index) {
        const TModeRow& row = cModeRows[index];
        // Rows are 90 px apart from y=80, so they start at 80, 170 and 260, and the last one ends
        // at 330, above the Save button at 350.
        const int32_t top = 80 + int32_t(index) * 90;
        FModeImages[index] = fnFixedImage(this, QLatin1String(row.FName),
            QLatin1String(row.FStem) + QStringLiteral("_OFF"), QRect(30, top, 70, 70));
        QLabel* caption = fnTextLabel(this, QString::fromUtf8(row.FCaption), QRect(116, top, 380, 70), 17);
        caption->setWordWrap(true);
        fnFixedImage(this, QLatin1String(row.FName) + QStringLiteral("_Question"), QStringLiteral("IMG_CIRCULAR_QUESTION"),
            QRect(500, top + 23, 24, 24));
        const auto mode = TApplicationMode(index);
        connect(FModeImages[index], &TImage::MouseDown, this, [this, mode] { prChoose(mode); });
    }
    Img_Save = fnStemImage(this, QStringLiteral("Img_Save"), QStringLiteral("IMG_POPUP_BASE_CONFIRM_OK"),
        QRect(152, 350, 255, 56));
    connect(Img_Save, &TImage::Click, this, &TfrmPOSModeSetting::Img_SaveClick);
    prSetFormStyle(this);
    prShowModes();
}

void TfrmPOSModeSetting::prShowModes()
{
    for (size_t index = 0; index < cModeRows.size(); ++index) {
        // The mode and the row index are both compared as int32_t. Only a row whose index equals
        // the mode's value lights; a value outside 0..2 lights none.
        const bool lit = int32_t(FRules.ApplicationMode()) == int32_t(index);
        TImage* image = FModeImages[index];
        image->setResName(QLatin1String(cModeRows[index].FStem) + (lit ? QStringLiteral("_ON") : QStringLiteral("_OFF")));
        image->setResDownName(image->ResName());
    }
}

void TfrmPOSModeSetting::prChoose(TApplicationMode AMode)
{
    FRules.SetApplicationMode(AMode);
    prShowModes();
}

void TfrmPOSModeSetting::Img_SaveClick()
{
    if (!FRules.fnChanged()) {
        fnShowMessagePopUp(this, QString(), QStringLiteral("변경된 내용이 없습니다."), false, 0, true);
        return;
    }
    if (!fnShowOKCancelPopUp(this, QStringLiteral("프로그램이 다시 실행됩니다."), QStringLiteral("변경하시겠습니까?")))
        return;
    // A failed save closes the dialog as Rejected, which is the same result Cancel gives.
    done(FRules.SaveApplicationMode() ? QDialog::Accepted : QDialog::Rejected);
}

void TfrmPOSModeSetting::paintEvent(QPaintEvent*)
{
    prDrawFormFrame(this);
}
