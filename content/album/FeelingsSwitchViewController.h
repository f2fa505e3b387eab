#pragma once

#include "shell/base/QXReloadable.h"
#include "shell/tabs/QXTabBarController.h"

// "心情": the feelings of user `userId` in two tabs, those published ("发布的") and those
// commented on ("评论过的"). Reloading reloads the tab shown.
class FeelingsSwitchViewController final : public QXTabBarController, public QXReloadable
{
    Q_OBJECT

public:
    explicit FeelingsSwitchViewController(qint64 userId, QWidget* parent = nullptr);
    ~FeelingsSwitchViewController() override;

    /// The tabs' routes for `userId`, in tab order.
    [[nodiscard]] static QStringList tabUrls(qint64 userId);

    [[nodiscard]] qint64 userId() const { return m_userId; }

    void reload() override;

private:
    qint64 m_userId;
};
