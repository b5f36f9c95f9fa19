/*
 * Builds the dialog every scan result popup derives from: a one-pixel black frame around a
 * coloured client panel, text lines added one by one and fitted to that panel, and two one-shot
 * timers. The constructor makes the panel and both timers first, so subclass constructors can call
 * fnAddLine against a panel whose width is already set. showEvent centres the dialog on its
 * owner's window, queues the sound and arms the auto-close timer with AutoCloseTime, so AutoClose,
 * AutoCloseTime and SoundType must be set before the dialog is shown.
 */
#include "uScanResultPopUpBase.h"

#include <algorithm>

#include <QLabel>
#include <QTimer>

#include "Agent/Common/uSoundManager.h"
#include "Agent/Common/uWindowLayout.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uPopUpScreen.h"

namespace {

constexpr int cClientWidth = 852;
constexpr int cClientHeight = 670;
constexpr int32_t cLineMargin = 10;

// A plain QWidget paints its palette's Window colour only with auto-fill on.
void prFill(QWidget* widget, const QColor& colour)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

// A single-shot timer of 1 ms fires from the event loop after the current event is done, so its
// slot runs only once showEvent has returned.
QTimer* fnOneShot(QObject* owner)
{
    auto* timer = new QTimer(owner);
    timer->setSingleShot(true);
    timer->setInterval(1);
    return timer;
}

} // namespace

TfrmScanResultPopUpBase::TfrmScanResultPopUpBase(QWidget* owner, const QColor& colour, TScanPopUpSound sound,
                                                 const QColor& textColour)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
    , FSound(sound)
    , FTextColour(textColour)
{
    // The panel sits at (1, 1), so the extra 2 pixels leave the black dialog background showing as
    // a one-pixel border on every side.
    setFixedSize(cClientWidth + 2, cClientHeight + 2);
    prFill(this, Qt::black);
    pnlClient = new QWidget(this);
    pnlClient->setGeometry(1, 1, cClientWidth, cClientHeight);
    prFill(pnlClient, colour);
    tmAutoClose = fnOneShot(this);
    connect(tmAutoClose, &QTimer::timeout, this, &TfrmScanResultPopUpBase::tmAutoCloseTimer);
    tmSound = fnOneShot(this);
    connect(tmSound, &QTimer::timeout, this, &TfrmScanResultPopUpBase::tmSoundTimer);
    // The lines take their fonts through fnBuiltInFontName as they are added.
    prSetFormStyle(this);
}

QLabel* TfrmScanResultPopUpBase::fnAddLine(const TScanPopUpLine& line)
{
    auto* label = new QLabel(pnlClient);
    label->setTextFormat(Qt::PlainText);
    QFont font(fnBuiltInFontName(line.FFamily));
    font.setPixelSize(line.FPixelSize);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, FTextColour);
    label->setPalette(palette);
    label->setText(line.FText);
    label->adjustSize();
    // The fonts here may draw wider than those the places were chosen for:
    // a line that would not fit is drawn smaller, and none leaves the panel.
    const int32_t room = pnlClient->width() - 2 * cLineMargin;
    // The new size is the proportional guess size * room / width, but at least one below the
    // current size and never under 1, so the loop always ends. Example: size 100, width 900, room
    // 832 (852 - 2 * 10) gives 100 * 832 / 900 = 92.
    while (label->width() > room && font.pixelSize() > 1) {
        font.setPixelSize(std::max(1, std::min(font.pixelSize() - 1, font.pixelSize() * room / label->width())));
        label->setFont(font);
        label->adjustSize();
    }
    // A centred line ignores FLeft; any other line's left is kept between 10 and the point where
    // its right edge meets 842.
    const int32_t left = line.FCentred ? (pnlClient->width() - label->width()) / 2
                                       : std::clamp(line.FLeft, cLineMargin, cLineMargin + room - label->width());
    label->move(left, line.FTop);
    FLines << label;
    return label;
}

void TfrmScanResultPopUpBase::showEvent(QShowEvent* event)
{
    if (parentWidget())
        prCentreOnOwner(this, parentWidget()->window());
    QDialog::showEvent(event);
    // The error sound ignores SoundType; a success or failure announcement plays only when
    // SoundType is above 0.
    if (FSound == spsError || (FSound != spsNone && FSoundType > 0))
        tmSound->start();
    // Both must be set; an AutoCloseTime of 0 or less leaves the popup open until closed
    // otherwise.
    if (FAutoClose && FAutoCloseTime > 0) {
        tmAutoClose->setInterval(FAutoCloseTime);
        tmAutoClose->start();
    }
}

void TfrmScanResultPopUpBase::tmAutoCloseTimer()
{
    tmAutoClose->stop();
    // Closing the dialog also ends a modal showing of it.
    close();
}

void TfrmScanResultPopUpBase::tmSoundTimer()
{
    tmSound->stop();
    // Without a sound manager the popup stays silent.
    TSoundManager* manager = gSoundManager.load();
    if (!manager)
        return;
    switch (FSound) {
    case spsScanSuccess: manager->PlaySoundOnce(stScanSuccess, FSoundType); break;
    case spsScanFailure: manager->PlaySoundOnce(stScanFailure, FSoundType); break;
    // The error sound is played without a voice.
    case spsError: manager->PlaySoundOnce(stError); break;
    case spsNone: break;
    }
}
