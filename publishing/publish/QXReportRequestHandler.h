#pragma once

#include "core/server/QXBaseRequestHandler.h"
#include "platform/base/WeakDelegate.h"

#include <QString>

class QXReportRequestHandler;

// Told how a report ended; both operations are optional.
class QXReportRequestDelegate
{
public:
    virtual ~QXReportRequestDelegate() = default;
    virtual void requestHandlerDidFinishReport(QXReportRequestHandler* handler) { }
    virtual void requestHandlerDidFailReport(QXReportRequestHandler* handler, const QXError& error)
    { }
};

// Sends the member's report of a medium or an event to the review endpoint of that
// object: {"review":{"description": text}}, the text as written. Main thread only.
class QXReportRequestHandler final : public QXBaseRequestHandler
{
    Q_OBJECT

public:
    enum Target : int {
        Medium = 1,
        Event = 2,
    };

    /// The delegate is not owned; a QObject delegate is watched (see WeakDelegate).
    explicit QXReportRequestHandler(
        QXReportRequestDelegate* delegate = nullptr, QObject* parent = nullptr);

    /// POST media/<id>/reviews.cn.json or events/<id>/reviews.cn.json.
    void report(Target target, qint64 id, const QString& text);

protected:
    void handleResponse(const QJsonValue& response) override;
    void handleError(const QXError& error) override;

private:
    WeakDelegate<QXReportRequestDelegate> m_delegate;
};
