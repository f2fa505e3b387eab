#pragma once

#include "core/model/QXSetting.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// The app's short sounds.
enum QXSoundType : int {
    QXSoundTypeReceivedChat = 1, // a message received in the open chat
    QXSoundTypeSentChat = 2,
    QXSoundTypeNotification = 3,
    QXSoundTypeKeyPressTink = 4,
    QXSoundTypeKeyPressTock = 5,
};

// Plays the app's five short sounds by the member's alert-tone setting: the sound,
// a vibration, or nothing. Nothing plays while the app is inactive (between active
// and background); in the background sounds still play, as the chat stays connected.
//
// What actually sounds goes through an Output: the real one plays WAV files from the
// resources' sounds folder with Qt Multimedia (vibration has no counterpart on a
// desktop and does nothing); tests put in one that records.
// One instance for the process; main thread only.
class QXAudioManager final : public QObject
{
    Q_OBJECT

public:
    /// The member's alert tone (QXRecommendType); a missing key reads as sound.
    static constexpr const char* kRecommendTypeKey = "RecommendType";

    // Where sounds go.
    class Output
    {
    public:
        virtual ~Output() = default;
        /// Registers the sound of `type` from `file` (a path in the resources).
        virtual void load(int type, const QString& file) { }
        virtual void play(int type) = 0;
        virtual void vibrate() = 0;
    };

    enum class ApplicationState { Active, Inactive, Background };
    using StateReader = std::function<ApplicationState()>;

    [[nodiscard]] static QXAudioManager* sharedAudioManager();
    /// Drops the instance, its output and its state reader (tests).
    static void resetForTests();
    /// The output the next created instance uses (null: the real one).
    static void setOutputFactoryForTests(std::function<std::unique_ptr<Output>()> factory);

    /// The bundle file of each type: "ReceivedChat.wav", "SentChat.wav",
    /// "VVKNotification.caf", "Tink.wav", "Tock.wav"; empty for other types.
    [[nodiscard]] static QString bundleFile(int type);
    /// Where the file of `type` is found: the sounds folder of the resources; a ".caf"
    /// name is shipped as WAV under the same name.
    [[nodiscard]] static QString soundPath(int type);

    /// The sound the app uses: by the setting, unless the app is inactive.
    void playSystemSound(int type);
    /// By the setting, whatever the app's state.
    void playAlertSound(int type);
    void vibrate();

    /// How the app's state is read; by default from the app's life cycle, where a
    /// window without focus counts as background.
    void setStateReader(StateReader reader) { m_stateReader = std::move(reader); }
    [[nodiscard]] ApplicationState applicationState() const;
    [[nodiscard]] static int recommendType();

    [[nodiscard]] Output* output() const { return m_output.get(); }

private:
    explicit QXAudioManager(std::unique_ptr<Output> output);
    ~QXAudioManager() override;
    void playBySetting(int type);

    std::unique_ptr<Output> m_output;
    StateReader m_stateReader;
};
