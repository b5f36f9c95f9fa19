#pragma once

#include <memory>

#include <QString>

// Plays short uncompressed WAVE sounds from the program's resources or from
// files. One player stands for one sound output: while one of its sounds is
// playing the output is busy and a further sound is not started.
class TSoundPlayer
{
public:
    enum TPlayResult { prStarted, prBusy, prFailed };

    virtual ~TSoundPlayer() = default;

    // Starts the sound at `source` (":/..." resource or file path) at a
    // volume from 0.0 to 1.0. With `waitForEnd` the call returns when the
    // sound has ended, else at once. On prFailed, `errorText` says why.
    virtual TPlayResult fnPlay(const QString& source, double volume, bool waitForEnd, QString& errorText) = 0;
};

// The player on the system's default audio output (Qt Multimedia). Without
// an audio device every play fails with an error text and nothing else
// happens.
std::shared_ptr<TSoundPlayer> fnCreateSoundPlayer();
