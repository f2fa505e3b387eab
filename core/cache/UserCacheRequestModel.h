#pragma once

#include "platform/framework/table/RequestModel.h"

#include <QList>
#include <functional>

// A model whose load ends once the user cache holds the users its rows show. Each
// load waits under a context of its own, so the cache's answer to a cancelled or
// older load never finishes a later one.
class UserCacheRequestModel : public RequestModel
{
    Q_OBJECT

public:
    using RequestModel::RequestModel;

    void cancel() override;

protected:
    /// End the running load when the cache has refreshed the user or users; a
    /// failed refresh ends it too.
    void finishLoadAfterRefreshing(qint64 userId);
    void finishLoadAfterRefreshing(const QList<qint64>& userIds);

private:
    using Refresh = std::function<void(QObject* context, std::function<void()> done)>;
    void finishLoadAfter(const Refresh& refresh);

    QObject* m_answerContext = nullptr;
};
