// Prints an access number enciphered as the agent saves it for the automatic
// login on this machine (under the business number and this machine's MAC
// text), for a settings.json written ahead of a first start:
//   qxsealaccess <business number> <access number>

#include <cstdio>

#include <QCoreApplication>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uRegistry.h"
#include "Agent/Server/uAccessNumber.h"

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() != 2 || !fnIsAccessNumber(arguments.at(1))) {
        std::fprintf(stderr, "usage: qxsealaccess <business number> <six-digit access number>\n");
        return 2;
    }
    gMacKey.prSet(fnGetMacAddress().remove(QLatin1Char(':')));
    std::printf("%s\n", qPrintable(fnEncryptAccessNo(arguments.at(1), arguments.at(0))));
    return 0;
}
