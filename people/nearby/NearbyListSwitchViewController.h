#pragma once

#include "shell/tabs/QXTabBarController.h"

class StyledButton;

// "身边咕友" as lists: the nearby list in the three tabs of the grid screen, opened on
// the grid's tab. The thumbs button at the right end of the tab bar goes back to the
// grid, which then shows the tab chosen here.
class NearbyListSwitchViewController final : public QXTabBarController
{
    Q_OBJECT

public:
    explicit NearbyListSwitchViewController(int selectedIndex, QWidget* parent = nullptr);
    ~NearbyListSwitchViewController() override;

    /// The list tabs' routes, in the grid's tab order.
    [[nodiscard]] static QStringList tabUrls();

    [[nodiscard]] StyledButton* thumbsButton() const { return m_thumbsButton; }

protected:
    void viewDidLoad() override;

private:
    void onThumbsButtonTap();

    StyledButton* m_thumbsButton = nullptr;
};
