/*
 * Plays sounds on a thread of their own. TQtSoundPlayer starts a QThread that owns a TSoundOutput.
 * fnPlay posts a shared TPlayRequest to that thread, blocks until FAnswered is set, and with
 * waitForEnd also blocks until FEnded is set. TSoundOutput keeps at most one current request. Each
 * play gets a fresh QSoundEffect, which ends on stop, on error or after cMaxPlayMs; the end sets
 * FEnded and deletes the effect.
 */
#include "Sound.h"

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QObject>
#include <QSoundEffect>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include "Platform/Sync.h"

namespace {

// Our sounds last a few seconds; a play that has not ended by then is taken
// as stuck so that the output does not stay busy for ever.
constexpr int cMaxPlayMs = 30000;
// How long a caller waits for the sound thread to take its request.
constexpr uint32_t cAnswerTimeoutMs = 5000;

// Shared between the caller and the sound thread, so it outlives a caller that stopped waiting.
struct TPlayRequest
{
    QString FSource;
    double FVolume = 0;
    TEvent FAnswered{TEvent::rmManual};
    TEvent FEnded{TEvent::rmManual};
    TSoundPlayer::TPlayResult FResult = TSoundPlayer::prFailed;
    QString FErrorText;
};

// ":/beep.wav" becomes "qrc:/beep.wav"; any other text is taken as a local file path.
QUrl fnSourceUrl(const QString& source)
{
    if (source.startsWith(QLatin1String(":/")))
        return QUrl(QStringLiteral("qrc") + source);
    return QUrl::fromLocalFile(source);
}

// Lives on the sound thread; QSoundEffect needs the event loop of the thread
// that owns it.
class TSoundOutput final : public QObject
{
public:
    void prStart(const std::shared_ptr<TPlayRequest>& request)
    {
        if (FCurrent) {
            prAnswer(*request, TSoundPlayer::prBusy, {});
            return;
        }
        if (QMediaDevices::audioOutputs().isEmpty()) {
            prAnswer(*request, TSoundPlayer::prFailed, QStringLiteral("no audio output device"));
            return;
        }
        if (!QFile::exists(request->FSource)) {
            prAnswer(*request, TSoundPlayer::prFailed, QStringLiteral("no such sound: ") + request->FSource);
            return;
        }
        // A fresh effect per play follows a change of the default output.
        auto* effect = new QSoundEffect(QMediaDevices::defaultAudioOutput(), this);
        // Set before play starts, so that a request arriving while this one plays gets prBusy.
        FCurrent = request;
        FEffect = effect;
        connect(effect, &QSoundEffect::playingChanged, this, [this, effect] {
            if (!effect->isPlaying())
                prEnd(effect);
        });
        connect(effect, &QSoundEffect::statusChanged, this, [this, effect] {
            if (effect->status() == QSoundEffect::Error)
                prEnd(effect);
        });
        // prEnd has three triggers: playback stops, an error, or this timer. The timer's context
        // is the effect, so deleting the effect cancels it.
        QTimer::singleShot(cMaxPlayMs, effect, [this, effect] { prEnd(effect); });
        effect->setSource(fnSourceUrl(request->FSource));
        effect->setVolume(float(request->FVolume));
        effect->play();
        // The answer comes right after play() is called; a load error that shows up later ends the
        // play through statusChanged.
        prAnswer(*request, TSoundPlayer::prStarted, {});
    }

private:
    // Results other than prStarted set FEnded too, so a caller waiting for the end does not block.
    static void prAnswer(TPlayRequest& request, TSoundPlayer::TPlayResult result, const QString& errorText)
    {
        request.FResult = result;
        request.FErrorText = errorText;
        request.FAnswered.prSet();
        if (result != TSoundPlayer::prStarted)
            request.FEnded.prSet();
    }

    // An effect that is no longer current is ignored, so a second trigger after the end does
    // nothing.
    void prEnd(QSoundEffect* effect)
    {
        if (effect != FEffect)
            return;
        // Cleared before stop(), so a playingChanged signal raised by stop() re-enters here and
        // returns at the first check.
        FEffect = nullptr;
        FCurrent->FEnded.prSet();
        FCurrent.reset();
        effect->stop();
        effect->deleteLater();
    }

    std::shared_ptr<TPlayRequest> FCurrent;
    QSoundEffect* FEffect = nullptr;
};

class TQtSoundPlayer final : public TSoundPlayer
{
public:
    TQtSoundPlayer()
    {
        FThread.setObjectName(QStringLiteral("SoundOutput"));
        FOutput = new TSoundOutput;
        FOutput->moveToThread(&FThread);
        // The output is deleted on its own thread after quit(); the destructor waits for that.
        QObject::connect(&FThread, &QThread::finished, FOutput, &QObject::deleteLater);
        FThread.start();
    }

    ~TQtSoundPlayer() override
    {
        FThread.quit();
        FThread.wait();
    }

    TPlayResult fnPlay(const QString& source, double volume, bool waitForEnd, QString& errorText) override
    {
        auto request = std::make_shared<TPlayRequest>();
        request->FSource = source;
        // Clamped to the range 0.0 to 1.0, so 1.5 plays at 1.0.
        request->FVolume = qBound(0.0, volume, 1.0);
        TSoundOutput* output = FOutput;
        QMetaObject::invokeMethod(output, [output, request] { output->prStart(request); }, Qt::QueuedConnection);
        if (request->FAnswered.fnWaitFor(cAnswerTimeoutMs) != wrSignaled) {
            errorText = QStringLiteral("sound output does not answer");
            return prFailed;
        }
        if (request->FResult == prFailed)
            errorText = request->FErrorText;
        if (waitForEnd && request->FResult == prStarted)
            request->FEnded.fnWaitFor(cMaxPlayMs + cAnswerTimeoutMs);
        return request->FResult;
    }

private:
    QThread FThread;
    TSoundOutput* FOutput;
};

}  // namespace

std::shared_ptr<TSoundPlayer> fnCreateSoundPlayer()
{
    return std::make_shared<TQtSoundPlayer>();
}
