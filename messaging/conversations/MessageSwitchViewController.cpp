/*
 * Builds the "消息" screen as a two-tab bar over the routes from tabUrls. The tab order matches the
 * badge indexes 0 and 1. Badge values are stored first and pushed to the bar whenever it exists:
 * at set time and again once the view has loaded. Switching tabs hands the bar's right button to
 * the conversation list when that list is the selected tab.
 */
#include "messaging/conversations/MessageSwitchViewController.h"

#include "messaging/conversations/MessageCounts.h"
#include "messaging/conversations/MessageViewController.h"
#include "shell/tabs/QXTabBar.h"

MessageSwitchViewController::MessageSwitchViewController(QWidget* parent)
    : QXTabBarController(parent)
{
    setTitle(QStringLiteral("消息"));
    setTabUrls(tabUrls());
}

MessageSwitchViewController::~MessageSwitchViewController() = default;

QStringList MessageSwitchViewController::tabUrls()
{
    return { QStringLiteral("qx://message/@me"), QStringLiteral("qx://message/list") };
}

void MessageSwitchViewController::setBadges(int atMe, int messages)
{
    // Negative counts are clamped to 0, which shows no badge.
    m_atMeBadge = qMax(0, atMe);
    m_messageBadge = qMax(0, messages);
    applyBadges();
}

void MessageSwitchViewController::applyBadges()
{
    // Before the view loads there is no bar, so the values only wait in the fields until
    // viewDidLoad applies them.
    if (QXTabBar* bar = tabBar()) {
        bar->setBadgeNumber(0, m_atMeBadge);
        bar->setBadgeNumber(1, m_messageBadge);
    }
}

void MessageSwitchViewController::setSelectedIndex(int index, bool animated)
{
    QXTabBarController::setSelectedIndex(index, animated);
    // The switch clears the bar's right button after the new tab has appeared.
    if (auto* list = qobject_cast<MessageViewController*>(selectedViewController()))
        list->checkRemoveButtonAvailable();
}

void MessageSwitchViewController::viewDidLoad()
{
    QXTabBarController::viewDidLoad();
    // The tabs were built without badges.
    applyBadges();
}

void MessageSwitchViewController::viewWillAppear(bool animated)
{
    QXTabBarController::viewWillAppear(animated);
    // Each appearance refreshes the counts rather than trusting the stored ones.
    MessageCounts::updateMessageControllerBadge();
}
