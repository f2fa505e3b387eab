#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class FakeServer;
struct FakeServerReply;
struct FakeServerRequest;

// A stand-in for the speech recognition service on a FakeServer: it takes the
// recogniser's upload (see platform/services/SpeechRecognizer.h), decodes the
// Speex frames for real and answers {"text": answer} when it heard sound, or
// {"text": ""} for silence. A body that is not whole Speex frames gets 400, a
// wrong app id 403. Every upload it decoded is kept for tests to look at.
class FakeSpeechService final
{
public:
    // Below this loudness (RMS of the decoded samples) the upload counts as silence.
    static constexpr double kSilenceRms = 200;

    struct Heard
    {
        int frameCount = 0;
        double rms = 0;
        QString appId;
    };

    explicit FakeSpeechService(FakeServer& server, const QString& path = QString());

    void setAnswer(const QString& text) { m_answer = text; }
    // Empty: any app id is taken.
    void setRequiredAppId(const QString& appId) { m_appId = appId; }
    [[nodiscard]] const QList<Heard>& heard() const { return m_heard; }

    [[nodiscard]] FakeServerReply answer(const FakeServerRequest& request);

private:
    QString m_answer = QStringLiteral("你好");
    QString m_appId;
    QList<Heard> m_heard;
};
