#include "platform/audio/AudioModuleApi.h"
#include "platform/audio/AudioModuleLoader.h"
#include "support/WarningLog.h"

#include <QCoreApplication>
#include <QFile>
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

// Sets an environment variable for a test's length.
class ScopedVariable final
{
public:
    ScopedVariable(const char* name, const QByteArray& value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedVariable()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// Qt's audio backend warns on the console the first time it is asked about devices
// and finds no sound server, and again when a sound plays with no output device. Its
// own suite: the first asking is once a process.
TEST(AudioModuleWithoutSoundServer, PlaysAndRecordsNothingAndSaysNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ScopedVariable server("PULSE_SERVER", QFile::encodeName(dir.filePath("native")));
    AudioModuleApi* audio = AudioModuleLoader::module();
    ASSERT_NE(audio, nullptr);
    const QString sound = QStringLiteral(DUV_FIXTURES_DIR "/../../resources/sounds/SentChat.wav");
    ASSERT_TRUE(QFile::exists(sound));

    WarningLog warnings;
    QObject owner;
    QPointer<QObject> effect = audio->createSoundEffect(sound, &owner);
    ASSERT_FALSE(effect.isNull());
    audio->play(effect);
    audio->play(effect);
    QCoreApplication::processEvents();
    EXPECT_FALSE(audio->microphoneAvailable(16000));
    EXPECT_EQ(audio->startMicrophone(
                  16000, [](const QByteArray&) {}, [] {}, &owner),
        nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join('\n').toStdString();
}

} // namespace
