#include "uQXDownload.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Server/uVersionUpdateThread.h"

namespace {

constexpr int cClientWidth = 300;
constexpr int cClientHeight = 150;
// A refusal reads as a failed check (code 1), not as an update left half done.
constexpr int cRefusedCode = 1;
const QString cRefusedMessage = QStringLiteral("업데이트를 이미 진행하고 있습니다. 잠시 후 다시 시도해 주세요.");

QString fnBoolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

}  // namespace

TfrmQXDownload::TfrmQXDownload(QWidget* owner)
    : QDialog(owner)
    , FReceiver(this)
{
    setWindowTitle(QStringLiteral("Pokani 주문접수 POS 업데이트"));
    setFixedSize(cClientWidth, cClientHeight);
    auto* layout = new QVBoxLayout(this);
    imgLogoPKD = new QLabel(this);
    prInitFormImages();
    imgLogoPKD->setPixmap(QPixmap(QStringLiteral(":/images/IMG_LOGO_PKD_DOWNLOAD")));
    imgLogoPKD->setAlignment(Qt::AlignCenter);
    lblProgress = new QLabel(this);
    lblFileName = new QLabel(this);
    pgbProgress = new QProgressBar(this);
    pgbProgress->setTextVisible(false);
    for (QWidget* control : {static_cast<QWidget*>(imgLogoPKD), static_cast<QWidget*>(lblProgress),
                             static_cast<QWidget*>(lblFileName), static_cast<QWidget*>(pgbProgress)})
        layout->addWidget(control);
    prSetFormStyle(this);
    // A running update owns the folder: its files stay until it ends.
    if (!gVersionUpdateThread) {
        QDir().mkpath(fnUpdateFolderPath());
        prCleanUpdateFiles();
    }
    lblProgress->setText(QString());
    // Without a range the bar runs as a marquee.
    pgbProgress->setRange(0, 0);
    tmUpdateStart.setSingleShot(true);
    tmUpdateStart.setInterval(1);
    connect(&tmUpdateStart, &QTimer::timeout, this, &TfrmQXDownload::prUpdateStart);
    tmUpdateStart.start();
}

TfrmQXDownload::~TfrmQXDownload()
{
    prStopUpdate();
}

void TfrmQXDownload::prUpdateStart()
{
    tmUpdateStart.stop();
    // One update at a time: a second one would share the first one's folder
    // and hand over whichever set was written last.
    if (gVersionUpdateThread) {
        prWriteLog(llNotice, fnLogText(QStringLiteral("uQXDownload.prUpdateStart"),
                                       QStringLiteral("업데이트가 이미 진행 중이어서 시작하지 않습니다.")));
        FErrorMsg = QStringLiteral("%1^%2").arg(cRefusedCode).arg(cRefusedMessage);
        done(cResultFailed);
        return;
    }
    FUpdateThread = std::make_unique<TVersionUpdateThread>(fnHandle());
    gVersionUpdateThread = FUpdateThread.get();
    FUpdateThread->SetVersionListUrl(gUrlRequestVersionListNew.fnGet());
    FUpdateThread->SetOnTerminate([this](TVersionUpdateThread& thread) { DoTerminate(thread); });
    FUpdateThread->prResume();
}

bool TfrmQXDownload::event(QEvent* event)
{
    const int type = event->type();
    if (type < WM_UPDATE_LISTREQUEST || type > WM_UPDATE_FILENAME)
        return QDialog::event(event);
    auto* message = static_cast<TMessageEvent*>(event);
    switch (type) {
    case WM_UPDATE_LISTREQUEST:
        lblProgress->setText(QStringLiteral("서버의 업데이트 목록을 확인하고 있습니다..."));
        lblProgress->repaint();
        break;
    case WM_UPDATE_COMPARE:
        lblProgress->setText(QStringLiteral("업데이트 대상 파일을 확인하고 있습니다..."));
        lblProgress->repaint();
        break;
    case WM_UPDATE_DOWNLOAD:
        lblProgress->setText(QStringLiteral("업데이트 파일을 다운로드하고 있습니다..."));
        lblProgress->repaint();
        break;
    default:
        if (const QString* name = message->fnPayload<QString>())
            lblFileName->setText(*name);
        lblFileName->repaint();
        break;
    }
    return true;
}

void TfrmQXDownload::DoTerminate(TVersionUpdateThread& thread)
{
    prWriteLog(llNone, QStringLiteral("uQXDownload.DoTerminate"));
    int result = cResultNothing;
    if (thread.UpdateFailed() > 0) {
        FErrorMsg = QStringLiteral("%1^%2").arg(thread.UpdateFailed()).arg(thread.ErrorMsg());
        result = cResultFailed;
    } else if (thread.NeedRerun()) {
        result = cResultReady;
    }
    // Hiding ends a modal loop with the result the window holds then: it
    // must be this update's, or the caller reads a result that says nothing.
    setResult(result);
    hide();
    pgbProgress->setRange(0, 1);
    prWriteLog(llNone, QStringLiteral("UpdateFailed = %1").arg(thread.UpdateFailed()));
    prWriteLog(llNone, QStringLiteral("NeedRerun = ") + fnBoolText(thread.NeedRerun()));
    if (gVersionUpdateThread == &thread)
        gVersionUpdateThread = nullptr;
    // Closed once this handler has returned: closing frees the update and
    // tells a caller that did not wait in a modal loop.
    QTimer::singleShot(0, this, [this, result] { done(result); });
}

void TfrmQXDownload::done(int result)
{
    tmUpdateStart.stop();
    prStopUpdate();
    QDialog::done(result);
}

void TfrmQXDownload::prStopUpdate()
{
    if (!FUpdateThread)
        return;
    // The end handler must not run into a window that is closing.
    FUpdateThread->SetOnTerminate(nullptr);
    FUpdateThread->prTerminate();
    FUpdateThread->prWaitFor();
    if (gVersionUpdateThread == FUpdateThread.get())
        gVersionUpdateThread = nullptr;
    FUpdateThread.reset();
}
