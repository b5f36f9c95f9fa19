#pragma once

#include "Agent/Server/ui/uBossSitePopUp.h"

// Why the login cannot go on: five failed attempts.
class TfrmLoginFail : public TfrmBossSitePopUp
{
    Q_OBJECT

public:
    explicit TfrmLoginFail(QWidget* owner);
};
