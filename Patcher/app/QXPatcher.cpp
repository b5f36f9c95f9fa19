/*
 * Runs fnRunPatcher with the arguments and this executable's path, and returns its result as the
 * exit code.
 */
#include <QCoreApplication>

#include "Patcher/uPatcher.h"

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("QXPatcher"));
    return fnRunPatcher(QCoreApplication::arguments(), QCoreApplication::applicationFilePath());
}
