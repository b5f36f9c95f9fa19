/*
 * Sends every event delivery through fnDeliverCatching, wrapping QApplication::notify.
 */
#include "uQXAgentApplication.h"

#include "Agent/Main/window/uQXAgentMain.h"

TQXAgentApplication::TQXAgentApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool TQXAgentApplication::notify(QObject* receiver, QEvent* event)
{
    return fnDeliverCatching([&] { return QApplication::notify(receiver, event); });
}
