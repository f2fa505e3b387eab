#pragma once

#include "core/model/QXLocation.h"
#include "shell/base/QXUrlRequestModel.h"

#include <QList>

// A user's six most recent footprints (places), one request, no further page. The
// places shown are replaced only when a reply arrives.
class FootprintsModel final : public QXUrlRequestModel
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 6;

    explicit FootprintsModel(qint64 userId, QObject* parent = nullptr);
    ~FootprintsModel() override;

    [[nodiscard]] qint64 userId() const { return m_userId; }
    [[nodiscard]] const QList<QXLocationPtr>& footprintsList() const { return m_footprintsList; }
    /// The reply's "@count".
    [[nodiscard]] int footprintsCount() const { return m_footprintsCount; }

protected:
    [[nodiscard]] std::optional<QXBaseRequestHandler::RequestSpec> requestForLoad(
        int cachePolicy, bool more) override;
    [[nodiscard]] bool didReceiveResponse(const QJsonValue& response, bool more) override;

private:
    qint64 m_userId;
    QList<QXLocationPtr> m_footprintsList;
    int m_footprintsCount = 0;
};
