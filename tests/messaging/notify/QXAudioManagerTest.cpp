/*
 * Tests QXAudioManager through a RecordingOutput supplied by the test factory. The cases cover
 * when a system sound plays, vibrates or does nothing, depending on the "RecommendType" user
 * default and the application state; that alert sounds and vibrate ignore the state; and which
 * bundle sounds are loaded. Each test points AppPaths at a fresh temporary directory and resets
 * UserDefaults. TearDown resets the manager, so the next sharedAudioManager call builds a new
 * output.
 */
#include "messaging/notify/QXAudioManager.h"

#include "platform/store/AppPaths.h"
#include "platform/store/UserDefaults.h"

#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// What would sound, in order: "play N" or "vibrate".
class RecordingOutput final : public QXAudioManager::Output
{
public:
    explicit RecordingOutput(QStringList* log)
        : m_log(log)
    { }
    // Keeps type to file, so a test can check which files were registered.
    void load(int type, const QString& file) override { loaded.insert(type, file); }
    void play(int type) override { *m_log << QStringLiteral("play %1").arg(type); }
    void vibrate() override { *m_log << QStringLiteral("vibrate"); }

    QHash<int, QString> loaded;

private:
    QStringList* m_log;
};

using State = QXAudioManager::ApplicationState;

class AudioManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        AppPaths::setDataDirectory(m_dir.path());
        UserDefaults::resetForTests();
        QXAudioManager::setOutputFactoryForTests([this] {
            auto output = std::make_unique<RecordingOutput>(&played);
            // A raw pointer to the output the manager owns, valid until resetForTests.
            m_output = output.get();
            return output;
        });
    }
    void TearDown() override { QXAudioManager::resetForTests(); }

    // The manager is shared, so the state from the latest call is the one used.
    QXAudioManager* manager(State state)
    {
        QXAudioManager* audio = QXAudioManager::sharedAudioManager();
        audio->setStateReader([state] { return state; });
        return audio;
    }

    static void setTone(std::optional<int> tone)
    {
        // With no value the key stays unset and the manager falls back to its default tone.
        if (tone)
            UserDefaults::standard().setValue(QStringLiteral("RecommendType"), *tone);
    }

    QStringList played;
    RecordingOutput* m_output = nullptr;
    QTemporaryDir m_dir;
};

struct SoundCase
{
    std::optional<int> tone; // no value: never set
    State state;
    int type;
    const char* expected; // empty: nothing
};

} // namespace

TEST_F(AudioManagerTest, SystemSoundsFollowTheToneAndTheAppState)
{
    // Per the table: an unset tone acts like 0; tone 0 plays types 1, 3 and 5 but not 0 or 9; tone
    // 1 vibrates for any type; tones 2 and 7 stay silent; Background acts like Active; Inactive is
    // always silent.
    const SoundCase cases[] = {
        { std::nullopt, State::Active, 3, "play 3" },
        { 0, State::Active, 1, "play 1" },
        { 0, State::Active, 5, "play 5" },
        { 0, State::Active, 9, "" },
        { 0, State::Active, 0, "" },
        { 1, State::Active, 9, "vibrate" },
        { 1, State::Active, 2, "vibrate" },
        { 2, State::Active, 3, "" },
        { 7, State::Active, 3, "" },
        { 0, State::Background, 3, "play 3" },
        { 1, State::Background, 3, "vibrate" },
        { 0, State::Inactive, 3, "" },
        { 1, State::Inactive, 3, "" },
    };
    for (const SoundCase& c : cases) {
        // Reset on every case, so a tone left over from the previous row cannot leak into a
        // nullopt row.
        UserDefaults::resetForTests();
        setTone(c.tone);
        played.clear();
        manager(c.state)->playSystemSound(c.type);
        SCOPED_TRACE(testing::Message()
            << "tone " << c.tone.value_or(-1) << " type " << c.type << " state " << int(c.state));
        // Joined with commas, so several calls would show as "play 3,vibrate" and an empty
        // expectation means no call.
        EXPECT_EQ(played.join(QLatin1Char(',')), QString::fromLatin1(c.expected));
    }
}

TEST_F(AudioManagerTest, AlertSoundsIgnoreTheAppState)
{
    setTone(0);
    manager(State::Inactive)->playAlertSound(2);
    setTone(1);
    manager(State::Inactive)->playAlertSound(2);
    manager(State::Inactive)->vibrate();
    // Tone 0 plays type 2 even while Inactive, tone 1 vibrates instead, and vibrate() vibrates
    // regardless of state.
    EXPECT_EQ(played, QStringList({ "play 2", "vibrate", "vibrate" }));
}

TEST_F(AudioManagerTest, RegistersTheFiveBundleSoundsOnceAndTheyExist)
{
    QXAudioManager* audio = manager(State::Active);
    EXPECT_EQ(QXAudioManager::sharedAudioManager(), audio);
    ASSERT_NE(m_output, nullptr);
    // The factory has run once, and exactly five files were loaded.
    ASSERT_EQ(m_output->loaded.size(), 5);
    const QStringList names { "ReceivedChat.wav", "SentChat.wav", "VVKNotification.caf", "Tink.wav",
        "Tock.wav" };
    for (int type = 1; type <= 5; ++type) {
        EXPECT_EQ(QXAudioManager::bundleFile(type), names.at(type - 1));
        // The loaded file must be a real WAV for every type, including the one whose bundle name
        // ends in .caf.
        const QFileInfo file(m_output->loaded.value(type));
        EXPECT_TRUE(file.isFile()) << file.filePath().toStdString();
        EXPECT_EQ(file.suffix(), QStringLiteral("wav")) << "Qt plays WAV only";
        EXPECT_GT(file.size(), 1000) << "a real sound, not an empty file";
    }
    // A type past the five gives an empty name.
    EXPECT_TRUE(QXAudioManager::bundleFile(6).isEmpty());
}
