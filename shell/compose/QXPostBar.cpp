/*
 * Lays out the post bar's tabs and moves its arrow. setTabItems() rebuilds the tab buttons, each
 * calling setSelectedTabIndex() when touched. layoutTabs() packs visible tabs into 45-point slots
 * and snaps the arrow under the chosen tab; it reruns on resize and when tabs hide, show or change
 * state. updateArrowVisibility() follows every change to the selection, the hidden flag or the
 * layout.
 */
#include "shell/compose/QXPostBar.h"

#include "platform/framework/ImageStyle.h"
#include "platform/kit/Animator.h"
#include "shell/compose/QXPostTab.h"

#include <QApplication>

namespace {

// Whole points holding the 10 x 4.5 arrow image.
constexpr int kArrowWidth = 10;
// The 4.5-point image height, rounded up to a whole point; the image sits at the box's bottom.
constexpr int kArrowHeight = 5;

} // namespace

QXPostBar::QXPostBar(QWidget* parent)
    : StyledView(parent)
{
    setStyleName(kStyleName);
    m_arrowView = new StyledView(this);
    m_arrowView->setViewStyle(std::make_shared<Style>(
        Style().then(ImageStyle::placed(kArrowImage, ContentMode::Bottom))));
    m_arrowView->resize(kArrowWidth, kArrowHeight);
    // Touches pass through the arrow to the tab below.
    m_arrowView->setAttribute(Qt::WA_TransparentForMouseEvents);
    updateArrowVisibility();
}

QXPostBar::QXPostBar(const QRect& frame, QWidget* parent)
    : QXPostBar(parent)
{
    setGeometry(frame);
}

QXPostBar::~QXPostBar() = default;

void QXPostBar::setTabItems(const QList<TabItem>& items)
{
    m_items = items;
    for (QXPostTab* tab : tabViews())
        delete tab;
    m_tabs.clear();
    // Set directly, so no tabSelected() is emitted.
    m_selectedIndex = items.isEmpty() ? kNoTab : 0;
    for (const TabItem& item : items) {
        auto* tab = new QXPostTab(item, this);
        tab->addAction(ControlEvent::TouchUpInside, this, [this, tab] {
            // The index is looked up at touch time, so it stays right if m_tabs changes.
            const int index = int(m_tabs.indexOf(tab));
            if (index >= 0)
                setSelectedTabIndex(index);
        });
        m_tabs.append(tab);
        tab->show();
    }
    // New tabs stack above the arrow, so the arrow is raised to stay visible.
    m_arrowView->raise();
    layoutTabs();
}

QList<QXPostTab*> QXPostBar::tabViews() const
{
    QList<QXPostTab*> tabs;
    for (const QPointer<QXPostTab>& tab : m_tabs) {
        if (tab)
            tabs.append(tab);
    }
    return tabs;
}

QXPostTab* QXPostBar::tabView(int index) const
{
    if (index < 0 || index >= m_tabs.size())
        return nullptr;
    return m_tabs.at(index);
}

void QXPostBar::setSelectedTabIndex(int index)
{
    QXPostTab* tab = tabView(index);
    if (!tab) {
        // Any index without a tab becomes kNoTab; the arrow then hides, but tabSelected() still
        // fires.
        index = kNoTab;
    } else {
        const QRect to = arrowRectFor(tab);
        // For the same tab, a raised keyboard or a bar off screen, the arrow jumps instead of
        // sliding.
        if (index == m_selectedIndex || isKeyboardVisible() || !isVisible()) {
            // Running animations are finished first, so a late one cannot carry the arrow away
            // from the spot just set.
            Animator::finishAll(m_arrowView);
            m_arrowView->setGeometry(to);
        } else {
            Animator::moveTo(m_arrowView, to.topLeft(), AnimationOptions::lasting(kArrowMoveMs));
        }
        m_arrowView->raise();
    }
    m_selectedIndex = index;
    updateArrowVisibility();
    emit tabSelected(index);
}

void QXPostBar::setArrowHidden(bool hidden)
{
    m_arrowHidden = hidden;
    updateArrowVisibility();
}

QSize QXPostBar::layoutTabs()
{
    int slot = 0;
    for (QXPostTab* tab : tabViews()) {
        if (tab->isHidden())
            continue;
        // Hidden tabs take no slot: with the middle one of three tabs hidden, tab 0 sits at x 0
        // and tab 2 at x 45.
        tab->setGeometry(slot * kTabWidth, 0, kTabWidth, height());
        ++slot;
    }
    if (QXPostTab* selected = tabView(m_selectedIndex)) {
        Animator::finishAll(m_arrowView);
        m_arrowView->setGeometry(arrowRectFor(selected));
    }
    updateArrowVisibility();
    // count() includes hidden tabs, so three tabs give a width of 135 even with one hidden.
    return QSize(count() * kTabWidth, height());
}

QRect QXPostBar::arrowRectFor(const QXPostTab* tab) const
{
    if (!tab)
        return {};
    const QRect frame = tab->geometry();
    // Centred under the tab and flush with its bottom: a tab at x 45, 45 wide and 44 high, gives
    // (62, 39, 10, 5).
    return QRect(frame.x() + frame.width() / 2 - kArrowWidth / 2, frame.height() - kArrowHeight,
        kArrowWidth, kArrowHeight);
}

void QXPostBar::resizeEvent(QResizeEvent* event)
{
    StyledView::resizeEvent(event);
    layoutTabs();
}

bool QXPostBar::isKeyboardVisible() const
{
    const QWidget* focus = QApplication::focusWidget();
    // A focused widget in this window that accepts input methods is taken as a raised keyboard.
    return focus && focus->window() == window() && focus->testAttribute(Qt::WA_InputMethodEnabled);
}

void QXPostBar::updateArrowVisibility()
{
    // No arrow under a hidden tab: it would point at its neighbour.
    const QXPostTab* selected = tabView(m_selectedIndex);
    m_arrowView->setVisible(!m_arrowHidden && selected && !selected->isHidden());
}
