#pragma once

#include "shell/tabs/QXTabBarController.h"

// "消息": the @me list and the conversation list as two tabs (routes "qx://message/@me"
// and "qx://message/list"). The tabs carry the notification center's badges: the @me
// count on the first, unread messages and waiting friend requests on the second.
class MessageSwitchViewController final : public QXTabBarController
{
    Q_OBJECT

public:
    static inline const QString kRoute = QStringLiteral("qx://message/switch");

    explicit MessageSwitchViewController(QWidget* parent = nullptr);
    ~MessageSwitchViewController() override;

    /// The tabs' routes, in tab order.
    [[nodiscard]] static QStringList tabUrls();

    /// The badge numbers of the two tabs (0: none); kept for when the tabs are built.
    void setBadges(int atMe, int messages);
    [[nodiscard]] int atMeBadge() const { return m_atMeBadge; }
    [[nodiscard]] int messageBadge() const { return m_messageBadge; }

    /// Switches tabs; the conversation tab puts its remove button on this screen's bar.
    void setSelectedIndex(int index, bool animated) override;
    using QXTabBarController::setSelectedIndex;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void applyBadges();

    int m_atMeBadge = 0;
    int m_messageBadge = 0;
};
