/*
 * Builds the pause-until dialog as a two-column grid of cTimeCount time entries with one wide "계속
 * 중지" entry below it. Each entry is a picture with a centred label laid over it. DoRefresh fills
 * the labels from fnPauseTimeList for the current time and stores each entry's pause text in the
 * label's "hint" property. A click reads that hint back into FSelectTime. The choice is accepted
 * only for "계속 중지" or for a time still offered at that moment; otherwise the times are rebuilt and
 * the dialog stays open.
 */
#include "uBizStatusPauseTimeSelect.h"

#include <QLabel>

#include "Agent/Common/uCurrentDateTime.h"
#include "Agent/Widgets/uMessagePopUp.h"
#include "Agent/Widgets/uPopUpBase.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Shop/uBizStatus.h"

namespace {

constexpr int cMargin = 25;
constexpr int cEntryWidth = 222;
constexpr int cEntryHeight = 56;
constexpr int cEntryGap = 16;
constexpr int cEntriesTop = 130;
const QString cPressedColour = QStringLiteral("#FB521C");
const QString cRestColour = QStringLiteral("#181818");
// Each time label keeps its value as its hint.
constexpr char cHint[] = "hint";

// Sets only the text colour; the transparent background lets the picture under the label show
// through.
void prColourLabel(QLabel* label, const QString& colour)
{
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour));
}

} // namespace

TfrmBizStatusPauseTimeSelect::TfrmBizStatusPauseTimeSelect(QWidget* owner)
    : TfrmModalBase(owner)
{
}

void TfrmBizStatusPauseTimeSelect::InitControls()
{
    auto* title = fnHeadlineLabel(pnlClient, QStringLiteral("시간 설정"));
    title->move(cMargin, 24);
    auto* caption = fnPlainLabel(pnlClient, 16);
    caption->setText(QStringLiteral("영업 임시중지 시간 설정"));
    caption->adjustSize();
    caption->move(cMargin, 80);
    Img_Close = new TImage(pnlClient);
    Img_Close->setResName(QStringLiteral("IMG_X_CLOSE_OFF"));
    Img_Close->setResDownName(QStringLiteral("IMG_X_CLOSE_ON"));
    Img_Close->setGeometry(pnlClient->width() - cMargin - 36, 20, 36, 36);
    connect(Img_Close, &TImage::Click, this, &QDialog::reject);

    // The label is created after the picture, so as the later sibling it lies on top. The
    // picture's mouse-down and mouse-up recolour the label, and its click passes the entry index,
    // with -1 for "계속 중지".
    const auto makeEntry = [this](const QRect& place, const char* resName, const char* resDownName, QLabel*& label,
                                  TImage*& image, int32_t entry) {
        image = new TImage(pnlClient);
        image->setResName(QLatin1String(resName));
        image->setResDownName(QLatin1String(resDownName));
        image->setGeometry(place);
        label = fnPlainLabel(pnlClient, 16);
        label->setGeometry(place);
        label->setAlignment(Qt::AlignCenter);
        // The picture takes the presses for its label.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        prColourLabel(label, cRestColour);
        // The slots capture the label pointer by value, not the reference parameter.
        QLabel* shown = label;
        connect(image, &TImage::MouseDown, this, [shown] { prColourLabel(shown, cPressedColour); });
        connect(image, &TImage::MouseUp, this, [shown] { prColourLabel(shown, cRestColour); });
        connect(image, &TImage::Click, this, [this, entry] { Img_Time01Click(entry); });
    };
    for (int32_t i = 0; i < cTimeCount; ++i) {
        // Entry i sits in column i % 2 and row i / 2; for example i = 3 gives x = 25 + 238 = 263
        // and y = 130 + 72 = 202.
        const QRect place(cMargin + (i % 2) * (cEntryWidth + cEntryGap), cEntriesTop + (i / 2) * (cEntryHeight + cEntryGap),
                          cEntryWidth, cEntryHeight);
        makeEntry(place, "IMG_PAUSE_TIME_SELECT_OFF_222", "IMG_PAUSE_TIME_SELECT_ON_222", LB_Time[size_t(i)],
                  Img_Time[size_t(i)], i);
    }
    // Below the last grid row: 10 / 2 = 5 rows, so allTop = 130 + 5 * 72 = 490. The wide entry
    // spans both columns and the gap, 2 * 222 + 16 = 460 pixels.
    const int allTop = cEntriesTop + (cTimeCount / 2) * (cEntryHeight + cEntryGap);
    makeEntry(QRect(cMargin, allTop, 2 * cEntryWidth + cEntryGap, cEntryHeight), "IMG_PAUSE_TIME_SELECT_OFF",
              "IMG_PAUSE_TIME_SELECT_ON", LB_TimeAll, Img_TimeAll, -1);
    LB_TimeAll->setText(QStringLiteral("계속 중지"));

    lblInfo = fnPlainLabel(pnlClient, 13);
    lblInfo->setText(fnDisplayText(
        QStringLiteral("· 선택한 시간이 지나면 영업중 상태로 자동 변경됩니다.\r\n· 시간 설정없이 중지가 필요한 경우 계속 중지로 설정해 "
                       "주세요.\r\n· 계속중지는 직접 영업중으로 변경하기 전까지 중지 상태로 유지됩니다.")));
    lblInfo->setWordWrap(true);
    lblInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Placed 24 pixels under the wide entry and as wide as the panel less both margins.
    lblInfo->setGeometry(cMargin, allTop + cEntryHeight + 24, pnlClient->width() - 2 * cMargin, 90);
}

void TfrmBizStatusPauseTimeSelect::DoRefresh()
{
    BuildTimeList();
}

void TfrmBizStatusPauseTimeSelect::BuildTimeList()
{
    // Each rebuild reads the clock afresh, so every label text and hint comes from the same list.
    FTimeList = fnPauseTimeList(fnGetCurrentDateTime());
    for (int32_t i = 0; i < cTimeCount; ++i) {
        const QDateTime& time = FTimeList[i];
        LB_Time[size_t(i)]->setText(time.toString(QStringLiteral("HH시 mm분 까지")));
        // The label shows only hours and minutes; the hint keeps fnPauseTimeText's full text,
        // which SelectTime returns.
        LB_Time[size_t(i)]->setProperty(cHint, fnPauseTimeText(time));
    }
}

QLabel* TfrmBizStatusPauseTimeSelect::fnEntryLabel(int32_t entry) const
{
    // Any negative entry picks the wide "계속 중지" label.
    return entry < 0 ? LB_TimeAll : LB_Time[size_t(entry)];
}

void TfrmBizStatusPauseTimeSelect::Img_Time01Click(int32_t entry)
{
    // "계속 중지" yields an empty FSelectTime, which is accepted at once without a time check.
    FSelectTime = entry < 0 ? QString() : fnEntryLabel(entry)->property(cHint).toString();
    if (FSelectTime.isEmpty() || fnPauseTimeOffered(FSelectTime, fnGetCurrentDateTime())) {
        accept();
        return;
    }
    // A time that has passed shows the message, then the times are rebuilt from now. FSelectTime
    // keeps the refused text until the next click.
    fnShowMessagePopUp(this, QString(), QStringLiteral("현재 시간을 다시 확인해 주세요.\r\n선택한 시간이 지났습니다."), false, 0,
                       true);
    BuildTimeList();
}
