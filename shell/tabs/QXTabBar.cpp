/*
 * Gives the switch screens' tab bar its look and layout. Each setTabItems restyles every tab view
 * by its position in the row. layoutTabs splits a 210-point strip equally among the tabs and
 * centres that strip in the bar.
 */
#include "shell/tabs/QXTabBar.h"

#include "platform/framework/tabs/TabView.h"

QXTabBar::QXTabBar(QWidget* parent)
    : TabBar(parent)
{
    setStyleName(QStringLiteral("tabBar"));
    setTabStyle(QStringLiteral("tabBarTabCenter:"));
}

QXTabBar::~QXTabBar() = default;

void QXTabBar::setTabItems(const QList<TabItem>& items)
{
    TabBar::setTabItems(items);
    const QList<TabView*> tabs = tabViews();
    for (int i = 0; i < tabs.size(); ++i) {
        QString selector = QStringLiteral("tabBarTabCenter:");
        // With a single tab, i == 0 is checked first, so that tab gets the left style.
        if (i == 0)
            selector = QStringLiteral("tabBarTabLeft:");
        else if (i + 1 == tabs.size())
            selector = QStringLiteral("tabBarTabRight:");
        tabs.at(i)->setStylesWithSelector(selector);
    }
}

QSize QXTabBar::layoutTabs()
{
    if (width() <= 0 || height() <= 0)
        return size();
    const QList<TabView*> tabs = tabViews();
    if (!tabs.isEmpty()) {
        const int n = int(tabs.size());
        // For example, 4 tabs get (210 + 3) / 4 = 53 points each, so the strip can run a couple of
        // points past 210; 3 tabs get 70 each.
        const int each = (kStripWidth + n - 1) / n; // rounded up to a whole point
        // A bar narrower than 210 gives a negative start, so the tabs stick out equally on both
        // sides.
        int x = (width() - kStripWidth) / 2;
        for (TabView* tab : tabs) {
            tab->setGeometry(x, 0, each, height());
            x += each;
        }
    }
    return QSize(kStripWidth, height());
}
