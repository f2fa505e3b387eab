#pragma once

#include "platform/framework/tabs/TabBar.h"

// The tab bar of the switch screens: the sheet's "tabBar" look, tabs styled by their
// place ("tabBarTabLeft:", "tabBarTabCenter:", "tabBarTabRight:"; a single tab is a
// left one) standing side by side in a strip 210 pt wide centred in the bar.
class QXTabBar final : public TabBar
{
    Q_OBJECT

public:
    static constexpr int kHeight = 44;
    static constexpr int kStripWidth = 210;

    explicit QXTabBar(QWidget* parent = nullptr);
    ~QXTabBar() override;

    void setTabItems(const QList<TabItem>& items) override;
    /// Returns the strip's size (210 x bar height); an empty bar changes nothing.
    QSize layoutTabs() override;
};
