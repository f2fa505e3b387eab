/*
 * Plays the app's short sounds through a replaceable Output, following the member's alert-tone
 * setting. sharedAudioManager creates the single instance on first use, taking the test factory's
 * output if one is set and SoundEffectOutput otherwise. The constructor registers each sound
 * type's resource path with that output. playSystemSound drops sounds while the app is inactive,
 * while playAlertSound does not; both hand off to playBySetting, which plays, vibrates or does
 * nothing per the stored setting.
 */
#include "messaging/notify/QXAudioManager.h"

#include "platform/audio/AudioModuleApi.h"
#include "platform/audio/AudioModuleLoader.h"

#include "platform/framework/ImageLoader.h"
#include "platform/kit/AppLifecycle.h"
#include "platform/base/SingletonResets.h"
#include "platform/store/UserDefaults.h"

#include <QHash>

namespace {

QXAudioManager* g_manager = nullptr;
// The factory is read only when the instance is created, so one set later has no effect until a
// reset.
std::function<std::unique_ptr<QXAudioManager::Output>()> g_outputFactory;

// Valid sound types are the contiguous enum range 1 to 5, used both to register the files and to
// filter play requests.
constexpr int kFirstType = QXSoundTypeReceivedChat;
constexpr int kLastType = QXSoundTypeKeyPressTock;

// Plays through the audio module, loaded on the first sound played, not at start; a
// missing file, module or audio device only stays silent.
class SoundEffectOutput final : public QXAudioManager::Output
{
public:
    // Only the path is kept here; the audio module is not touched until play.
    void load(int type, const QString& file) override { m_files.insert(type, file); }

    // The effects are created with no parent, so this output deletes them itself.
    ~SoundEffectOutput() override { qDeleteAll(m_effects); }

    void play(int type) override
    {
        AudioModuleApi* audio = AudioModuleLoader::module();
        // It stays silent when the module did not load or the type never had a file registered.
        if (!audio || !m_files.contains(type))
            return;
        QObject* effect = m_effects.value(type);
        if (!effect) {
            // Loads while the first play waits for it.
            effect = audio->createSoundEffect(m_files.value(type), nullptr);
            m_effects.insert(type, effect);
        }
        audio->play(effect);
    }

    // A desktop has nothing to vibrate.
    void vibrate() override { }

private:
    QHash<int, QString> m_files;
    QHash<int, QObject*> m_effects;
};

} // namespace

QXAudioManager* QXAudioManager::sharedAudioManager()
{
    // Registered once, so resets between tests clear this instance.
    SingletonResets::addOnce<&QXAudioManager::resetForTests>();
    if (!g_manager) {
        std::unique_ptr<Output> output
            = g_outputFactory ? g_outputFactory() : std::make_unique<SoundEffectOutput>();
        g_manager = new QXAudioManager(std::move(output));
    }
    return g_manager;
}

void QXAudioManager::resetForTests()
{
    // Deleting the instance drops its output and state reader. The factory is cleared too, so the
    // next instance uses the real output.
    delete g_manager;
    g_manager = nullptr;
    g_outputFactory = nullptr;
}

void QXAudioManager::setOutputFactoryForTests(std::function<std::unique_ptr<Output>()> factory)
{
    g_outputFactory = std::move(factory);
}

QXAudioManager::QXAudioManager(std::unique_ptr<Output> output)
    : m_output(std::move(output))
{
    // Each type from 1 to 5 is registered, and bundleFile names a file for each, so none gets an
    // empty path.
    for (int type = kFirstType; type <= kLastType; ++type)
        m_output->load(type, soundPath(type));
}

QXAudioManager::~QXAudioManager() = default;

QString QXAudioManager::bundleFile(int type)
{
    switch (type) {
    case QXSoundTypeReceivedChat:
        return QStringLiteral("ReceivedChat.wav");
    case QXSoundTypeSentChat:
        return QStringLiteral("SentChat.wav");
    case QXSoundTypeNotification:
        return QStringLiteral("VVKNotification.caf");
    case QXSoundTypeKeyPressTink:
        return QStringLiteral("Tink.wav");
    case QXSoundTypeKeyPressTock:
        return QStringLiteral("Tock.wav");
    default:
        return {};
    }
}

QString QXAudioManager::soundPath(int type)
{
    QString file = bundleFile(type);
    if (file.isEmpty())
        return {};
    // Qt plays WAV only: the notification ships as a WAV of the same name.
    if (file.endsWith(QLatin1String(".caf")))
        file = file.chopped(4) + QStringLiteral(".wav");
    return ImageLoader::resourceRoot() + QStringLiteral("/sounds/") + file;
}

QXAudioManager::ApplicationState QXAudioManager::applicationState() const
{
    if (m_stateReader)
        return m_stateReader();
    // Without a custom reader only Active or Background come back, so playSystemSound's Inactive
    // check fires only when a reader is set.
    return AppLifecycle::shared().isActive() ? ApplicationState::Active
                                             : ApplicationState::Background;
}

int QXAudioManager::recommendType()
{
    // Reads as 0 when the key is missing.
    return static_cast<int>(
        UserDefaults::standard().integerValue(QString::fromLatin1(kRecommendTypeKey), 0));
}

void QXAudioManager::playSystemSound(int type)
{
    if (applicationState() == ApplicationState::Inactive)
        return;
    playBySetting(type);
}

void QXAudioManager::playAlertSound(int type)
{
    playBySetting(type);
}

void QXAudioManager::playBySetting(int type)
{
    switch (recommendType()) {
    case QXRecommendSound:
        // Types outside 1 to 5 are ignored here, though the vibrate branch does no such check.
        if (type >= kFirstType && type <= kLastType)
            m_output->play(type);
        break;
    case QXRecommendVibrate:
        // Vibration does not depend on the sound asked for.
        m_output->vibrate();
        break;
    // Any other setting value plays nothing.
    default:
        break;
    }
}

void QXAudioManager::vibrate()
{
    m_output->vibrate();
}
