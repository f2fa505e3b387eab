#pragma once

#include "platform/framework/StyledView.h"
#include "platform/framework/tabs/TabItem.h"

#include <QList>
#include <QPointer>

class QXPostTab;

// The row of icon tabs between a compose screen's text and its keyboard or pane: one
// 45-point tab per pane slot from the left edge, hidden tabs closing ranks, and a small
// arrow under the chosen tab. The compose screen puts its character counter at the
// right end itself.
//
// Choosing a tab, by a touch or from code, always reports tabSelected(), also when the
// tab was chosen already: the compose screen toggles its emoji pane on a second touch.
// Choosing does not mark a tab (its pressed icon); the compose screen marks tabs.
class QXPostBar final : public StyledView
{
    Q_OBJECT

public:
    static constexpr int kNoTab = -1;
    static constexpr int kTabWidth = 45;
    static constexpr int kArrowMoveMs = 300;
    static constexpr QLatin1String kStyleName { "postBar" };
    static constexpr QLatin1String kArrowImage { "postbar-icon-arrow.png" };

    explicit QXPostBar(QWidget* parent = nullptr);
    explicit QXPostBar(const QRect& frame, QWidget* parent = nullptr);
    ~QXPostBar() override;

    /// Replaces the tabs, one per item, each drawn by the style its title names. The
    /// first tab becomes the chosen one (without a report).
    void setTabItems(const QList<TabItem>& items);
    [[nodiscard]] QList<TabItem> tabItems() const { return m_items; }
    [[nodiscard]] int count() const { return int(m_tabs.size()); }
    [[nodiscard]] QList<QXPostTab*> tabViews() const;
    /// The tab at `index` (hidden or not), or null.
    [[nodiscard]] QXPostTab* tabView(int index) const;

    [[nodiscard]] int selectedTabIndex() const { return m_selectedIndex; }
    /// Chooses the tab at `index` and moves the arrow under it: at once while a
    /// keyboard is up (a text input has the focus), else over kArrowMoveMs. Reports
    /// tabSelected(index) every time. An index without a tab chooses none.
    void setSelectedTabIndex(int index);

    [[nodiscard]] QWidget* arrowView() const { return m_arrowView; }
    [[nodiscard]] bool isArrowHidden() const { return m_arrowHidden; }
    void setArrowHidden(bool hidden);

    /// Places the visible tabs side by side and the arrow under the chosen one; returns
    /// the size of all tabs together (hidden ones included) at the bar's height.
    QSize layoutTabs();

    /// Where the arrow stands under `tab`, in bar coordinates. The arrow's box is whole
    /// points tall; its image sits at the box's bottom, 4.5 points high.
    [[nodiscard]] QRect arrowRectFor(const QXPostTab* tab) const;

signals:
    /// The tab at `index` was chosen (touched, or set from code).
    void tabSelected(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    [[nodiscard]] bool isKeyboardVisible() const;
    void updateArrowVisibility();

    QList<TabItem> m_items;
    QList<QPointer<QXPostTab>> m_tabs;
    int m_selectedIndex = kNoTab;
    bool m_arrowHidden = false;
    StyledView* m_arrowView = nullptr;
};
