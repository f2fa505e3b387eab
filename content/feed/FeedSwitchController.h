#pragma once

#include "shell/tabs/QXTabBarController.h"

#include <memory>

class TourManager;

// "新鲜事": the feed in three tabs, latest, of interest and friends' (the held screens of
// "qx://main/feeds/0" to "/2"; opening one of those routes shows its tab). The reload button at the
// right of the bar reloads the tab shown, and only that one. The first visit of each member shows
// the menu-button coach mark.
class FeedSwitchController final : public QXTabBarController
{
    Q_OBJECT

public:
    explicit FeedSwitchController(QWidget* parent = nullptr);
    ~FeedSwitchController() override;

    /// The tabs' routes, in tab order.
    [[nodiscard]] static QStringList tabUrls();

    [[nodiscard]] TourManager* tourManager() const { return m_tourManager.get(); }

    /// Switches tabs and gives the bar a reload button for the new one.
    void setSelectedIndex(int index, bool animated) override;
    using QXTabBarController::setSelectedIndex;

    /// Reloads the tab shown, as a pull would.
    void reloadCurrentView();

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    /// Shows `screen` when it is one of the tabs.
    void showTab(Screen* screen);

    std::unique_ptr<TourManager> m_tourManager;
};
