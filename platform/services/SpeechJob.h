#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QUrl>

class SpeechRecognizer;

enum class SpeechError {
    None,
    Cancelled, // the member cancelled
    NoSpeech, // nothing recorded
    Network, // the transport failed
    Timeout, // no answer in time
    Server, // an HTTP status outside 200-299
    BadResponse, // not the JSON reply
};

// One recording on its way to the recognition service, and what came back.
struct SpeechJob
{
    quint64 id = 0;
    QByteArray pcm;
    QUrl url;
    QString appId;
    int timeoutMs = 0;
    QPointer<SpeechRecognizer> owner;
};

struct SpeechOutcome
{
    quint64 id = 0;
    SpeechError error = SpeechError::None;
    int httpStatus = 0;
    QString text;
    int frameCount = 0; // Speex frames sent
};

Q_DECLARE_METATYPE(SpeechOutcome)
