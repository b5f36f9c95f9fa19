#include <QApplication>

#include "Agent/Common/uGlobal.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QXAgent"));
    const int result = application.exec();
    prClearGlobalTexts();
    return result;
}
