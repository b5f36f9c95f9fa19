#include <QApplication>
#include <QMessageBox>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLoadSettings.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessagePopUp.h"
#include "Agent/Main/ui/uFormHelper.h"
#include "Agent/Server/uEnvironment.h"
#include "Platform/QuitSignals.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QXAgent"));
    QApplication::setApplicationVersion(QStringLiteral(QX_PRODUCT_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);
    fnQuitOnTerminationSignals();
    prSetMessagePopUpProc([](const QString& text) { QMessageBox::warning(nullptr, QString(), text); });

    if (!fnInitEnvironment(QCoreApplication::applicationFilePath())) {
        prFreeLog();
        return 1;
    }
    prLoadSettings({QCoreApplication::arguments(), fnLoadBuiltInFonts});
    prCreateGlobalObjects();

    const int result = application.exec();

    prFreeGlobalObjects();
    prFreeLog();
    prClearGlobalTexts();
    return result;
}
