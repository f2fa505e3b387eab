/*
 * A selectable row of TabViews rebuilt from TabItem lists. setTabItems deletes the old tabs,
 * creates and styles one per item and wires its tap to touched(). touched() maps the tapped tab
 * back to its index, selects it and emits tabSelected. The selected index is the only selection
 * state; setSelectedTabIndex moves the selected flag between tab views.
 */
#include "platform/framework/tabs/TabBar.h"

#include "platform/framework/tabs/TabView.h"

TabBar::TabBar(QWidget* parent)
    : StyledView(parent)
{ }

TabBar::~TabBar() = default;

void TabBar::setTabStyle(const QString& selector)
{
    m_tabStyle = selector;
    for (TabView* tab : tabViews())
        tab->setStylesWithSelector(selector);
}

void TabBar::setTabItems(const QList<TabItem>& items)
{
    // Old tabs are deleted before new ones are built. m_selectedIndex is left alone so the new tab
    // at that index can inherit the selection.
    for (TabView* tab : tabViews())
        delete tab;
    m_tabs.clear();
    for (const TabItem& item : items) {
        auto* tab = new TabView(item.title, this);
        tab->setStylesWithSelector(m_tabStyle);
        tab->setBadgeNumber(item.badgeNumber);
        // The tap captures the tab itself, and touched() looks up its index at tap time.
        tab->addAction(ControlEvent::TouchUpInside, this, [this, tab] { touched(tab); });
        tab->show();
        m_tabs.append(tab);
    }
    // For example, index 3 with two new tabs becomes kNoTab; index 1 stays and its new tab is
    // marked selected.
    if (m_selectedIndex >= count())
        m_selectedIndex = kNoTab;
    if (TabView* selected = selectedTabView())
        selected->setSelected(true);
    layoutTabs();
}

QList<TabItem> TabBar::tabItems() const
{
    QList<TabItem> items;
    for (TabView* tab : tabViews())
        items.append(TabItem { tab->title(), tab->badgeNumber() });
    return items;
}

QList<TabView*> TabBar::tabViews() const
{
    QList<TabView*> tabs;
    for (const QPointer<TabView>& tab : m_tabs) {
        if (tab)
            tabs.append(tab);
    }
    return tabs;
}

TabView* TabBar::tabView(int index) const
{
    if (index < 0 || index >= m_tabs.size())
        return nullptr;
    return m_tabs.at(index);
}

void TabBar::setSelectedTabIndex(int index)
{
    // An out-of-range index clears the selection. The old tab is unmarked before the index
    // changes.
    if (!tabView(index))
        index = kNoTab;
    if (TabView* old = selectedTabView())
        old->setSelected(false);
    m_selectedIndex = index;
    if (TabView* selected = selectedTabView())
        selected->setSelected(true);
}

void TabBar::setBadgeNumber(int index, int number)
{
    if (TabView* tab = tabView(index))
        tab->setBadgeNumber(number);
}

int TabBar::badgeNumber(int index) const
{
    const TabView* tab = tabView(index);
    return tab ? tab->badgeNumber() : 0;
}

QSize TabBar::layoutTabs()
{
    const QList<TabView*> tabs = tabViews();
    if (tabs.isEmpty() || width() <= 0 || height() <= 0)
        return size();
    // Whole points; the last tab takes what the rounding left.
    const int each = width() / int(tabs.size());
    int x = 0;
    for (int i = 0; i < tabs.size(); ++i) {
        const int w = i + 1 == tabs.size() ? width() - x : each;
        tabs.at(i)->setGeometry(x, 0, w, height());
        x += w;
    }
    return size();
}

void TabBar::resizeEvent(QResizeEvent* event)
{
    StyledView::resizeEvent(event);
    layoutTabs();
}

void TabBar::touched(TabView* tab)
{
    // A tab not in the list, for example one already replaced, is ignored.
    const int index = int(m_tabs.indexOf(tab));
    if (index < 0)
        return;
    setSelectedTabIndex(index);
    emit tabSelected(index);
}
