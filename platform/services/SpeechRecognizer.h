#pragma once

#include "platform/services/SpeechJob.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <optional>

class QThread;
class QWidget;
class SpeechAudioInput;
class SpeechDialog;
class SpeechWorker;
class Timer;

// Speech input: records 16 kHz mono PCM, codes it with Speex on a worker thread,
// posts it to the recognition service and hands the recognised text to its
// receiver on the main thread. Its dialog (listening, recognising, error) sits
// over the window while it runs, at (20, 70) unless the caller places it.
//
// Wire format. POST <serviceUrl> with
//   Content-Type: audio/x-speex-frames; rate=16000
//   X-App-Id: <appId>
//   body: Speex wideband frames of 20 ms, each a two-byte big-endian length and
//         the frame's bytes (SpeexFrames)
// answered by 200 and {"text": "..."} (an empty text: nothing was understood).
// Any other status or body is a failure shown in the dialog. The service URL and
// the app id are settings; the app id travels only in its header, never in a log.
//
// One recognition at a time. Every start() that returned true ends exactly once
// with the receiver's `ended` on the main thread, after any `recognized`. A
// receiver that is destroyed (or detached) meanwhile hears nothing; the worker's
// hand-off never waits for the main thread.
class SpeechRecognizer final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxRecordMs = 30000;
    static constexpr int kErrorShowMs = 2000;
    static constexpr int kDefaultTimeoutMs = 20000;
    static inline const QByteArray kAppIdHeader = QByteArrayLiteral("X-App-Id");
    static inline const QString kServicePath = QStringLiteral("/speech/index.htm");
    // The local demo's service; the app points it at its API host.
    static inline const QString kDefaultServiceUrl
        = QStringLiteral("http://127.0.0.1/speech/index.htm");
    static inline const QString kDefaultAppId = QStringLiteral("duv-demo");
    static constexpr QPoint kDialogOrigin { 20, 70 };

    enum class State { Idle, Listening, Recognising, ShowingError };

    struct Settings
    {
        QUrl serviceUrl { kDefaultServiceUrl };
        QString appId = kDefaultAppId;
        int timeoutMs = kDefaultTimeoutMs;
    };

    struct Receiver
    {
        std::function<void(const QString& text)> recognized; // never with empty text
        std::function<void(SpeechError error)> ended;
    };

    using AudioInputFactory = std::function<SpeechAudioInput*(QObject* parent)>;

    explicit SpeechRecognizer(QObject* parent = nullptr);
    ~SpeechRecognizer() override;

    /// The one recogniser the compose screens share.
    [[nodiscard]] static SpeechRecognizer& shared();
    static void resetSharedForTests();

    void setSettings(const Settings& settings) { m_settings = settings; }
    [[nodiscard]] const Settings& settings() const { return m_settings; }
    /// The service path on the host (scheme, host and port) of `url`.
    [[nodiscard]] static QUrl serviceUrlOnHostOf(const QUrl& url);

    /// Where sound comes from; the microphone unless set (tests feed a buffer).
    void setAudioInputFactory(AudioInputFactory factory) { m_inputFactory = std::move(factory); }

    /// The one receiver of results; replaces the previous one. Calls stop when
    /// `owner` dies.
    void setReceiver(QObject* owner, Receiver receiver);
    /// Forgets the receiver if it is `owner`'s.
    void detach(QObject* owner);
    [[nodiscard]] QObject* receiverOwner() const { return m_receiverOwner; }

    /// Starts listening, the dialog over `over`'s window (the key window when
    /// null) at `origin` in window coordinates, else at kDialogOrigin. False, and
    /// nothing shown, when busy, when no service is set or when there is no sound to
    /// record.
    bool start(QWidget* over = nullptr, std::optional<QPoint> origin = std::nullopt);
    /// The member has finished speaking: what was recorded goes to the service.
    void finishListening();
    /// Stops whatever runs; ends with SpeechError::Cancelled.
    void cancel();

    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] SpeechDialog* dialog() const;
    /// Speex frames sent with the last recording (tests).
    [[nodiscard]] int lastFrameCount() const { return m_lastFrameCount; }

    [[nodiscard]] static QString messageFor(SpeechError error);

signals:
    void stateChanged(SpeechRecognizer::State state);

private:
    friend class SpeechWorker;
    void deliver(const SpeechOutcome& outcome); // main thread
    void onPcm(const QByteArray& chunk);
    void setState(State state);
    void stopInput();
    void showError(SpeechError error);
    void finish(SpeechError error);

    Settings m_settings;
    AudioInputFactory m_inputFactory;
    QPointer<QObject> m_receiverOwner;
    Receiver m_receiver;
    QPointer<SpeechAudioInput> m_input;
    QPointer<SpeechDialog> m_dialog;
    QByteArray m_pcm;
    State m_state = State::Idle;
    quint64 m_jobId = 0;
    SpeechError m_pendingError = SpeechError::None;
    int m_lastFrameCount = 0;
    Timer* m_recordLimit = nullptr;
    Timer* m_errorTimer = nullptr;
    QThread* m_thread = nullptr;
    SpeechWorker* m_worker = nullptr;
};
