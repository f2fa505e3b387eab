#pragma once

#include "shell/tabs/QXTabBarController.h"

#include <memory>

class StyledButton;
class TourManager;

// "身边咕友" as a grid: the nearby grid in three tabs (everyone, women, men). The list
// button at the right end of the tab bar opens the same tabs as lists, on the tab shown
// here. The navigator holds the one instance; the first visit of each member shows the
// nearby coach mark.
class NearBySwitchViewController final : public QXTabBarController
{
    Q_OBJECT

public:
    explicit NearBySwitchViewController(QWidget* parent = nullptr);
    ~NearBySwitchViewController() override;

    /// The grid tabs' routes, in tab order.
    [[nodiscard]] static QStringList tabUrls();
    /// The list switch route that opens on tab `index`.
    [[nodiscard]] static QString listSwitchUrl(int index);

    [[nodiscard]] StyledButton* listButton() const { return m_listButton; }
    [[nodiscard]] TourManager* tourManager() const { return m_tourManager.get(); }

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    void onListButtonTap();

    std::unique_ptr<TourManager> m_tourManager;
    StyledButton* m_listButton = nullptr;
};
