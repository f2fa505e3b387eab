#pragma once

#include "platform/services/AppRecommendations/AppRecommendationService.h"

#include <QUrl>

// The recommendation service over HTTP, under one base URL (a setting):
//
//   GET  <base>applications.json?appKey=K[&slot=S]  -> {"records": [{record}, ...]}
//   POST <base>clicks.json  {"appKey": K, "id": record id, "index": row}
//
// A reply without a "records" list is a failure; records that are not objects or carry
// no "title" are skipped. A choice is counted (its reply is not waited for) and the
// record's "url", when it is an http(s) address, goes to SystemUrls.
class AppRecommendationHttpService final : public AppRecommendationService
{
public:
    /// Where the service lives now; asked before each request (the base may change).
    using BaseUrlProvider = std::function<QUrl()>;

    static constexpr int kTimeoutMs = 20000;

    explicit AppRecommendationHttpService(BaseUrlProvider baseUrl);
    ~AppRecommendationHttpService() override;

    void fetch(const QString& appKey, const QString& slotId, QObject* owner,
        Completion completion) override;
    void choose(const QString& appKey, const QJsonObject& record, int index) override;

    /// Reads a reply body: the records, or a failure with code 0.
    [[nodiscard]] static Result parseReply(const QByteArray& body);

private:
    [[nodiscard]] QUrl urlFor(const QString& name) const;

    BaseUrlProvider m_baseUrl;
};
