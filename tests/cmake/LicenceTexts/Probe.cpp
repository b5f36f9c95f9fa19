#include <QtGlobal>

// Brings the licence resources into a program that links the library.
void prInitLicenceProbe()
{
    Q_INIT_RESOURCE(uLicenceTexts);
}
