/*
 * Registers a POST route on a FakeServer that decodes a speech upload and answers with recognised
 * text. Checks run in order: app id (403), content type (415), then whole Speex frames (400). Only
 * uploads that pass all three are recorded in heard. Audio below kSilenceRms gets empty text.
 */
#include "tools/fakespeech/FakeSpeechService.h"

#include "platform/services/SpeechRecognizer.h"
#include "platform/services/SpeexFrames.h"
#include "tools/fakeserver/FakeServer.h"

#include <QJsonDocument>
#include <QJsonObject>

FakeSpeechService::FakeSpeechService(FakeServer& server, const QString& path)
{
    // An empty path falls back to the recogniser's own service path.
    const QString route = path.isEmpty() ? SpeechRecognizer::kServicePath : path;
    // The route captures this, so the service must outlive every request the server still handles.
    server.route(
        "POST", route, [this](const FakeServerRequest& request) { return answer(request); });
}

FakeServerReply FakeSpeechService::answer(const FakeServerRequest& request)
{
    const QString appId = QString::fromUtf8(request.header("x-app-id"));
    // An empty required id skips the check.
    if (!m_appId.isEmpty() && appId != m_appId)
        return FakeServerReply::json(R"({"error":"unknown app id"})", 403);
    if (!request.header("content-type").startsWith("audio/x-speex-frames"))
        return FakeServerReply::json(R"({"error":"not speex frames"})", 415);
    const std::optional<SpeexFrames::Decoded> decoded = SpeexFrames::decode(request.body);
    if (!decoded || decoded->frameCount == 0)
        return FakeServerReply::json(R"({"error":"bad frames"})", 400);
    m_heard.append({ decoded->frameCount, decoded->rms, appId });
    const QString text = decoded->rms < kSilenceRms ? QString() : m_answer;
    return FakeServerReply::json(QJsonDocument(
        QJsonObject { { QStringLiteral("text"),
            text } }).toJson(QJsonDocument::Compact));
}
