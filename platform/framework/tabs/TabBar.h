#pragma once

#include "platform/framework/StyledView.h"
#include "platform/framework/tabs/TabItem.h"

#include <QList>
#include <QPointer>

class TabView;

// A row of tabs drawn by named styles, one of them selected. A touch on a tab selects it
// and reports tabSelected(), also when it was selected already (a switch screen shows
// its child again). Selecting from code reports nothing.
//
// The bar draws itself with its own style (setStyleName) and every tab with the tab
// style (setTabStyle); subclasses give tabs their own styles in setTabItems() and lay
// them out in layoutTabs(). By default the tabs share the bar's width equally.
class TabBar : public StyledView
{
    Q_OBJECT

public:
    static constexpr int kNoTab = -1;

    explicit TabBar(QWidget* parent = nullptr);
    ~TabBar() override;

    /// The selector of the global sheet new tabs are drawn with.
    [[nodiscard]] QString tabStyle() const { return m_tabStyle; }
    void setTabStyle(const QString& selector);

    /// Replaces the tabs, one per item. The selection stays on its index while there
    /// is a tab there, else it goes.
    virtual void setTabItems(const QList<TabItem>& items);
    [[nodiscard]] QList<TabItem> tabItems() const;
    [[nodiscard]] int count() const { return int(m_tabs.size()); }
    [[nodiscard]] QList<TabView*> tabViews() const;
    /// The tab at `index`, or null.
    [[nodiscard]] TabView* tabView(int index) const;

    [[nodiscard]] int selectedTabIndex() const { return m_selectedIndex; }
    /// Selects the tab at `index`; an index without a tab selects none.
    void setSelectedTabIndex(int index);
    [[nodiscard]] TabView* selectedTabView() const { return tabView(m_selectedIndex); }

    /// The badge of the tab at `index`; 0 hides it. Nothing for an index without a tab.
    void setBadgeNumber(int index, int number);
    [[nodiscard]] int badgeNumber(int index) const;

    /// Places the tabs and returns the size they take together. Called on every resize
    /// and change of the tabs.
    virtual QSize layoutTabs();

signals:
    /// A finger chose the tab at `index`.
    void tabSelected(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void touched(TabView* tab);

    QString m_tabStyle;
    QList<QPointer<TabView>> m_tabs;
    int m_selectedIndex = kNoTab;
};
