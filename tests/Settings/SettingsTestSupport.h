#pragma once

#include <QList>

#include "Agent/Common/uTypeDef.h"
#include "tests/Common/SettingsTestEnv.h"

// The settings files of a fresh machine loaded into a folder of the test's
// own, with the store's slots as given; the business signed in when named.
class TSettingsScreenEnv
{
public:
    TSettingsScreenEnv();
    ~TSettingsScreenEnv();
    TSettingsScreenEnv(const TSettingsScreenEnv&) = delete;
    TSettingsScreenEnv& operator=(const TSettingsScreenEnv&) = delete;

    // Five slots: the given ones first, unused defaults after.
    void prSetSlots(const QList<TPrinterSetting>& ASlots);
    void prSignIn(const QString& ABizRegNo);
    // "pokaniPCA" of a settings file, without its save time.
    TJson fnFile(const char* AName) const;
    TJson fnSlotNode(int AIndex) const;

    TSettingsTestEnv FEnv;
};

// A slot in use with the given kind and connection.
TPrinterSetting fnUsedSlot(const QString& APrintType, const QString& AConnection = {}, int32_t APort = 9100);
