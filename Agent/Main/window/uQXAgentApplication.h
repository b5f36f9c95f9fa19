#pragma once

#include <QApplication>

// The agent's application object: an exception that escapes an event's
// handler is logged where it is delivered (DoApplicationException) and the
// program goes on.
class TQXAgentApplication final : public QApplication
{
    Q_OBJECT

public:
    TQXAgentApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
