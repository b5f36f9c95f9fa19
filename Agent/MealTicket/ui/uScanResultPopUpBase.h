#pragma once

#include <cstdint>

#include <QColor>
#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QTimer;

// One line of a scan result popup: its text, font family, pixel height and
// place; a centred line takes only its top and is centred across.
struct TScanPopUpLine
{
    QString FText;
    QString FFamily;
    int32_t FPixelSize = 0;
    int32_t FLeft = 0;
    int32_t FTop = 0;
    bool FCentred = false;
};

// What a popup plays once it is on screen: nothing, the success or failure
// announcement in the voice of SoundType (only when it is above 0), or the
// error sound whatever the options.
enum TScanPopUpSound : int { spsNone, spsScanSuccess, spsScanFailure, spsError };

// The full-colour popup that tells how a scan ended: 852 x 670 in the
// popup's colour without buttons, optionally announcing itself, and
// closing itself after AutoCloseTime milliseconds when AutoClose is set.
class TfrmScanResultPopUpBase : public QDialog
{
    Q_OBJECT

public:
    bool AutoClose() const { return FAutoClose; }
    void setAutoClose(bool value) { FAutoClose = value; }
    int32_t AutoCloseTime() const { return FAutoCloseTime; }
    void setAutoCloseTime(int32_t value) { FAutoCloseTime = value; }
    int32_t SoundType() const { return FSoundType; }
    void setSoundType(int32_t value) { FSoundType = value; }

    QWidget* pnlClient;
    QTimer* tmAutoClose;
    QTimer* tmSound;
    // The lines in the order they were added.
    QList<QLabel*> FLines;

    void tmAutoCloseTimer();
    void tmSoundTimer();

protected:
    TfrmScanResultPopUpBase(QWidget* owner, const QColor& colour, TScanPopUpSound sound,
                            const QColor& textColour = Qt::white);

    QLabel* fnAddLine(const TScanPopUpLine& line);
    void showEvent(QShowEvent* event) override;

private:
    const TScanPopUpSound FSound;
    const QColor FTextColour;
    bool FAutoClose = false;
    int32_t FAutoCloseTime = 0;
    int32_t FSoundType = 0;
};
