/*
 * On the worker thread, codes each job's PCM, posts it, and tracks the request in two maps: reply
 * to job id, and job id to owner and frame count. onFinished turns the finished reply into a
 * SpeechOutcome. cancel erases a job's entries and aborts its reply, so onFinished ignores it.
 * handOff queues every outcome to the main thread without waiting.
 */
#include "platform/services/SpeechWorker.h"

#include "platform/services/SpeechRecognizer.h"
#include "platform/services/SpeexFrames.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

SpeechWorker::SpeechWorker(QObject* parent)
    : QObject(parent)
{ }

SpeechWorker::~SpeechWorker()
{
    // Disconnects before aborting, so no handler runs for these replies during destruction.
    for (QNetworkReply* reply : m_replies.keys()) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

QByteArray SpeechWorker::contentType()
{
    return QByteArrayLiteral("audio/x-speex-frames; rate=16000");
}

void SpeechWorker::recognise(const SpeechJob& job)
{
    // Created on the first job, inside the worker thread where recognise runs.
    if (!m_manager) {
        m_manager = new QNetworkAccessManager(this);
        connect(m_manager, &QNetworkAccessManager::finished, this, &SpeechWorker::onFinished);
    }
    const QByteArray body = SpeexFrames::encode(job.pcm);
    // Rounds up to match encode's zero-padded last frame: a recording of 2.5 frames' bytes counts
    // 3.
    const int frames
        = int((job.pcm.size() + SpeexFrames::kFrameBytes - 1) / SpeexFrames::kFrameBytes);
    // An empty body from non-empty PCM means the codec is missing; it is reported as Network
    // without posting.
    if (body.isEmpty() && !job.pcm.isEmpty()) {
        // No codec: the service cannot be reached with this recording.
        handOff(job.owner, SpeechOutcome { job.id, SpeechError::Network, 0, {}, 0 });
        return;
    }

    QNetworkRequest request(job.url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType());
    request.setRawHeader(SpeechRecognizer::kAppIdHeader, job.appId.toUtf8());
    // When the transfer timeout fires it aborts the reply, which onFinished reports as Timeout.
    request.setTransferTimeout(job.timeoutMs);
    request.setAttribute(
        QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply* reply = m_manager->post(request, body);
    m_replies.insert(reply, job.id);
    m_pending.insert(job.id, { job.owner, frames });
    // The reply is the context object, so this handler goes away with it. The property lets
    // onFinished tell this oversize abort apart from the timeout abort.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxReplyBytes) {
            reply->setProperty("tooLarge", true);
            reply->abort();
        }
    });
}

void SpeechWorker::cancel(quint64 id)
{
    // Pending is removed even when no reply is found for the id.
    m_pending.remove(id);
    for (auto it = m_replies.begin(); it != m_replies.end(); ++it) {
        if (it.value() == id) {
            QNetworkReply* reply = it.key();
            m_replies.erase(it);
            // With its map entry erased, the manager's finished signal for this aborted reply
            // finds nothing in onFinished.
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
            return;
        }
    }
}

SpeechOutcome SpeechWorker::readReply(int status, const QByteArray& body)
{
    SpeechOutcome outcome;
    outcome.httpStatus = status;
    // Any status outside 200-299 is Server, and the status is kept.
    if (status < 200 || status > 299) {
        outcome.error = SpeechError::Server;
        return outcome;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    const QJsonValue text = document.object().value(u"text");
    // A parse error, a non-object document or a non-string text is BadResponse. An empty string is
    // accepted.
    if (parseError.error != QJsonParseError::NoError || !document.isObject() || !text.isString()) {
        outcome.error = SpeechError::BadResponse;
        return outcome;
    }
    outcome.text = text.toString();
    return outcome;
}

void SpeechWorker::onFinished(QNetworkReply* reply)
{
    // Scheduled first so that every return path below frees the reply.
    reply->deleteLater();
    const auto found = m_replies.constFind(reply);
    if (found == m_replies.cend())
        return;
    const quint64 id = found.value();
    m_replies.remove(reply);
    const Pending pending = m_pending.take(id);

    // The status is 0 when no HTTP response arrived.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    SpeechOutcome outcome;
    // Checked before the cancel error, because the oversize abort also ends with
    // OperationCanceledError.
    if (reply->property("tooLarge").toBool()) {
        outcome.error = SpeechError::BadResponse;
    } else if (reply->error() == QNetworkReply::OperationCanceledError) {
        outcome.error = SpeechError::Timeout; // the transfer time-out aborts this way
    } else if (status == 0) {
        outcome.error = SpeechError::Network;
    } else {
        // Reads one byte past the limit to detect overflow: 65537 bytes gives BadResponse.
        const QByteArray body = reply->read(kMaxReplyBytes + 1);
        outcome = body.size() > kMaxReplyBytes
            ? SpeechOutcome { 0, SpeechError::BadResponse, status }
            : readReply(status, body);
    }
    outcome.id = id;
    outcome.frameCount = pending.frameCount;
    handOff(pending.owner, outcome);
}

void SpeechWorker::handOff(const QPointer<SpeechRecognizer>& owner, const SpeechOutcome& outcome)
{
    // The pointer is only copied here; it is read on the main thread, where the
    // recogniser lives and dies, so a recogniser destroyed meanwhile gets nothing.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [owner, outcome] {
            if (SpeechRecognizer* recognizer = owner.data())
                recognizer->deliver(outcome);
        },
        Qt::QueuedConnection);
}
