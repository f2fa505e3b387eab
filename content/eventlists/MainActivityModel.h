#pragma once

#include "content/eventlists/QXMainActivity.h"
#include "shell/base/QXUrlRequestModel.h"

#include <QList>

// The three summaries of the events main page from one request: the member's own,
// friends' and nearby events, asked for with the member's id and last known position.
// A load replaces all three at once; there is a single page.
class MainActivityModel final : public QXUrlRequestModel
{
    Q_OBJECT

public:
    explicit MainActivityModel(QObject* parent = nullptr);
    ~MainActivityModel() override;

    /// After a load exactly three, in the order own, friends, nearby.
    [[nodiscard]] const QList<QXMainActivityPtr>& mainActivities() const
    {
        return m_mainActivities;
    }
    void setMainActivities(const QList<QXMainActivityPtr>& value) { m_mainActivities = value; }

protected:
    [[nodiscard]] std::optional<QXBaseRequestHandler::RequestSpec> requestForLoad(
        int cachePolicy, bool more) override;
    [[nodiscard]] bool didReceiveResponse(const QJsonValue& response, bool more) override;

private:
    QList<QXMainActivityPtr> m_mainActivities;
};
