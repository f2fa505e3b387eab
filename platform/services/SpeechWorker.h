#pragma once

#include "platform/services/SpeechJob.h"

#include <QHash>
#include <QObject>

class QNetworkAccessManager;
class QNetworkReply;

// The recogniser's worker: lives on its own thread, codes a recording with Speex,
// posts it and reads the reply. The outcome goes to the recogniser on the main
// thread through a queued call that never waits and is dropped when the
// recogniser is gone by then.
class SpeechWorker final : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 kMaxReplyBytes = 64 * 1024;

    explicit SpeechWorker(QObject* parent = nullptr);
    ~SpeechWorker() override;

    // Worker thread only.
    void recognise(const SpeechJob& job);
    void cancel(quint64 id);

    // Body and headers of the upload (see SpeechRecognizer.h).
    [[nodiscard]] static QByteArray contentType();
    [[nodiscard]] static SpeechOutcome readReply(int status, const QByteArray& body);

private:
    void onFinished(QNetworkReply* reply);
    static void handOff(const QPointer<SpeechRecognizer>& owner, const SpeechOutcome& outcome);

    struct Pending
    {
        QPointer<SpeechRecognizer> owner;
        int frameCount = 0;
    };

    QNetworkAccessManager* m_manager = nullptr;
    QHash<QNetworkReply*, quint64> m_replies;
    QHash<quint64, Pending> m_pending;
};
