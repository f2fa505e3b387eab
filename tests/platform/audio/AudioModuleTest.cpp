#include "platform/audio/AudioModuleApi.h"
#include "platform/audio/AudioModuleLoader.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The app loads the module on the first sound; the build puts it where the loader looks.
TEST(AudioModule, LoadsOnceFromTheBuild)
{
    AudioModuleApi* audio = AudioModuleLoader::module();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(AudioModuleLoader::module(), audio);
}

TEST(AudioModule, AnEffectForAMissingFileStaysSilentAndGoesWithItsOwner)
{
    AudioModuleApi* audio = AudioModuleLoader::module();
    ASSERT_NE(audio, nullptr);
    QTemporaryDir dir;
    auto owner = std::make_unique<QObject>();
    QPointer<QObject> effect = audio->createSoundEffect(dir.filePath("none.wav"), owner.get());
    ASSERT_FALSE(effect.isNull());
    audio->play(effect);
    audio->play(effect);
    QCoreApplication::processEvents();
    owner.reset();
    EXPECT_TRUE(effect.isNull());
}

TEST(AudioModule, PlayIgnoresWhatIsNotAnEffect)
{
    AudioModuleApi* audio = AudioModuleLoader::module();
    ASSERT_NE(audio, nullptr);
    QObject plain;
    audio->play(&plain);
    audio->play(nullptr);
}

// Machines without a microphone (this one, CI) give no recorder rather than a dead one.
TEST(AudioModule, RecordingStartsOnlyWhereAMicrophoneRecords)
{
    AudioModuleApi* audio = AudioModuleLoader::module();
    ASSERT_NE(audio, nullptr);
    QObject owner;
    int chunks = 0;
    QObject* recorder = audio->startMicrophone(
        16000, [&](const QByteArray&) { ++chunks; }, [] {}, &owner);
    if (audio->microphoneAvailable(16000)) {
        EXPECT_NE(recorder, nullptr);
    } else {
        EXPECT_EQ(recorder, nullptr);
    }
    delete recorder;
}

} // namespace
