#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <variant>

// The app-recommendation service behind AppRecommendationTable: it delivers the
// recommended applications as records and hears which one a member chose.
//
// A record is a JSON object; the table's users read it by "title" (the application's
// name), "ad_words" (a line of promotion) and "icon" (the icon's URL). The service may
// add keys of its own ("id", "url") for what it does with a choice.
class AppRecommendationService
{
public:
    struct Failure
    {
        int code = 0; // negative: a network error; else an HTTP status, 0 for a bad reply
        QString text;
    };
    using Records = QList<QJsonObject>;
    using Result = std::variant<Records, Failure>;
    /// Called exactly once per fetch, on the main thread, after fetch() has returned;
    /// never after `owner` (given to fetch) is gone.
    using Completion = std::function<void(const Result& result)>;

    virtual ~AppRecommendationService() = default;

    /// Asks for the records of `appKey` (and `slotId`, empty for the default slot).
    virtual void fetch(
        const QString& appKey, const QString& slotId, QObject* owner, Completion completion)
        = 0;
    /// The member chose `record`, shown at row `index`: the service counts it and deals
    /// with it (the HTTP service opens the record's download page).
    virtual void choose(const QString& appKey, const QJsonObject& record, int index) = 0;
};
