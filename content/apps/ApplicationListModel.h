#pragma once

#include "content/apps/QXApplication.h"
#include "shell/base/QXUrlRequestModel.h"

#include <QList>

// The applications of the product's own server ("systems/applications.cn.json"). The
// server takes no page number, so a "more" load asks for the same list again; an
// application already held is not added twice.
class ApplicationListModel final : public QXUrlRequestModel
{
    Q_OBJECT

public:
    explicit ApplicationListModel(QObject* parent = nullptr);
    ~ApplicationListModel() override;

    [[nodiscard]] const QList<QXApplicationPtr>& applicationList() const
    {
        return m_applicationList;
    }
    [[nodiscard]] int pageNumber() const { return m_pageNumber; }
    [[nodiscard]] int maxApplicationCount() const { return m_maxApplicationCount; }
    [[nodiscard]] bool hasMore() const override
    {
        return m_applicationList.size() < m_maxApplicationCount;
    }

protected:
    [[nodiscard]] std::optional<QXBaseRequestHandler::RequestSpec> requestForLoad(
        int cachePolicy, bool more) override;
    [[nodiscard]] bool didReceiveResponse(const QJsonValue& response, bool more) override;

private:
    QList<QXApplicationPtr> m_applicationList;
    int m_pageNumber = 1;
    int m_maxApplicationCount = 0;
};
