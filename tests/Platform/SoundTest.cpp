#include <gtest/gtest.h>

#include "Platform/Sound.h"
#include "tests/support/TestSupport.h"

// The real output must fail quietly, with a reason, when it cannot play:
// without an audio device or without the sound.
TEST(SoundPlayer, AMissingSoundFailsWithAReason)
{
    TTestDir dir;
    const auto player = fnCreateSoundPlayer();
    for (const bool waitForEnd : {false, true}) {
        QString errorText;
        EXPECT_EQ(player->fnPlay(dir.fnFile(QStringLiteral("none.wav")), 1.0, waitForEnd, errorText),
                  TSoundPlayer::prFailed);
        EXPECT_FALSE(errorText.isEmpty());
    }
}
