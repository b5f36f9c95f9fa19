/*
 * Packs a screen's load into a request record for the posting function, and finds the window that
 * its wait spinner should cover.
 */
#include "uScreenRequest.h"

#include <QWidget>

bool fnPostScreenRequest(const TPostRequest& post, const QString& url, const QString& request, int msg, THandle target)
{
    auto record = std::make_unique<TRequestHttp>();
    record->Url = url;
    record->RequestStr = request;
    record->Msg = msg;
    record->Target = target;
    if (post)
        post(record);
    // True only when the posting function took the record out and left it empty.
    return !record;
}

QWidget* fnSpinnerOwner(QWidget* screen)
{
    return screen->parentWidget() ? screen->parentWidget()->window() : screen;
}
