#pragma once

#include "content/eventlists/QXActivityListType.h"
#include "shell/base/QXTableViewController.h"

#include <memory>

// A list of events grouped by start day, 25 a page, with pull-to-refresh: a user's own
// ("我的活动" for the member, "活动" for anyone else), friends' ("好友的活动") or
// nearby ones ("附近的活动"). A tap on an event opens it (a tap on a link inside its
// text opens only that link); the member's own list starts with "创建活动".
class ActivitiesListViewController final : public QXTableViewController
{
    Q_OBJECT

public:
    /// The events of user `userId` (the member's own list for the member's id).
    explicit ActivitiesListViewController(qint64 userId, QWidget* parent = nullptr);
    /// The member's list of kind `type`.
    [[nodiscard]] static std::unique_ptr<ActivitiesListViewController> initWithActivityType(
        QXActivityListType type);
    ~ActivitiesListViewController() override;

    [[nodiscard]] qint64 userId() const { return m_userId; }
    [[nodiscard]] QXActivityListType type() const { return m_type; }

    [[nodiscard]] static QString titleFor(qint64 userId, QXActivityListType type);

    void didSelectObject(const TableItemPtr& object, const IndexPath& indexPath) override;

protected:
    void createModel() override;
    [[nodiscard]] TableViewDelegate* createDelegate() override;

private:
    ActivitiesListViewController(qint64 userId, QXActivityListType type, QWidget* parent);

    qint64 m_userId;
    QXActivityListType m_type;
};
