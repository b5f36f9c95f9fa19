#pragma once

#include <chrono>

#include <QByteArray>
#include <QString>

// A pseudo-terminal pair standing in for a serial or parallel port: writers
// open the slave by its path, the test reads what arrived at the master. The
// slave is kept open and raw, so bytes pass unchanged.
class TPtyPair
{
public:
    TPtyPair();
    ~TPtyPair();
    TPtyPair(const TPtyPair&) = delete;
    TPtyPair& operator=(const TPtyPair&) = delete;

    bool fnIsOpen() const { return FMaster >= 0 && FSlave >= 0; }
    QString fnSlavePath() const { return FSlavePath; }
    // Reads until that many bytes came or the deadline passed.
    QByteArray fnRead(int count, std::chrono::milliseconds deadline = std::chrono::seconds(5));
    // Sends bytes to whoever opened the slave (the test playing a device).
    bool fnWrite(const QByteArray& bytes);

private:
    int FMaster = -1;
    int FSlave = -1;
    QString FSlavePath;
};
