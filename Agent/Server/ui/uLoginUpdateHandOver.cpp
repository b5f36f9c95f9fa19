/*
 * Fills in the steps of TUpdateHandOver for the login. The updater process and the fallback patch
 * both report to cLoginWindowLink. The download window runs modally and passes out its error text,
 * and ending the application quits the Qt event loop.
 */
#include "uLoginUpdateHandOver.h"

#include <QCoreApplication>

#include "Agent/Common/uSystem.h"
#include "Agent/Widgets/uPopUpScreen.h"
#include "Agent/Server/uUpdaterProcess.h"
#include "Agent/Server/ui/uQXDownload.h"

bool TLoginUpdateHandOver::fnStartDownloader()
{
    return prCreateUpdaterProcess(cLoginWindowLink, true, true);
}

int32_t TLoginUpdateHandOver::fnShowDownloadWindow(QString& errorText)
{
    TfrmQXDownload window;
    const int32_t result = fnShowModal(&window);
    errorText = window.fnErrorMsg();
    return result;
}

bool TLoginUpdateHandOver::fnStartFallbackPatch()
{
    return prStartFallbackPatch(cLoginWindowLink);
}

void TLoginUpdateHandOver::prTerminateApplication()
{
    QCoreApplication::quit();
}
