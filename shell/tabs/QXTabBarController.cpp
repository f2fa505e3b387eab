/*
 * Runs a switch screen: child screens in a container above a QXTabBar, with one child shown at a
 * time. Children come from URLs through the navigator or are passed in directly. Screens the
 * navigator holds are borrowed and only reparented; the rest are owned and deleted when dropped.
 * All selection goes through setSelectedIndex, which sends appearance calls only while this screen
 * is on screen and may slide between children. finishTransition settles any slide before the
 * children change, before the selection moves and before disappearing. Before viewDidLoad a
 * selection is only stored, and reload applies it later.
 */
#include "shell/tabs/QXTabBarController.h"

#include "core/navigation/AppMap.h"
#include "platform/framework/tabs/TabView.h"
#include "platform/kit/Animator.h"
#include "platform/kit/AppearanceForwarder.h"
#include "shell/tabs/QXTabBar.h"

#include <QDebug>
#include <QScopedValueRollback>

QXTabBarController::QXTabBarController(QWidget* parent)
    : QXViewController(parent)
    , m_tabBar(new QXTabBar(this))
    , m_containerView(new QWidget(this))
{
    // Tab taps go through tabTouched, which marks the selection as made by a finger.
    connect(m_tabBar, &TabBar::tabSelected, this, &QXTabBarController::tabTouched);
}

QXTabBarController::~QXTabBarController()
{
    // The slide state is dropped without finishing it, so no appearance calls are made during
    // teardown.
    m_transition = {};
    releaseChildren();
}

void QXTabBarController::setTabUrls(const QStringList& urls)
{
    Navigator* navigator = AppMap::map()->navigator();
    QList<Screen*> screens;
    for (const QString& url : urls) {
        if (Screen* kept = navigator->keptScreenForUrl(url)) {
            screens.append(kept); // borrowed: the navigator holds it
        } else if (std::unique_ptr<Screen> made = navigator->newScreenForUrl(url)) {
            screens.append(made.release()); // setViewControllers() owns what is not held
        } else {
            // A URL that gives no screen is skipped, so tab positions follow only the screens that
            // were found.
            qDebug() << "switch screen: no screen for" << url;
        }
    }
    setViewControllers(screens);
}

void QXTabBarController::setViewControllers(const QList<Screen*>& screens)
{
    // A running slide is settled first, so both of its children are in a final state before the
    // list changes.
    finishTransition();
    const QList<Screen*> held = AppMap::map()->navigator()->heldScreens();
    QList<QPointer<Screen>> next;
    QSet<const Screen*> borrowed;
    for (Screen* screen : screens) {
        // Nulls and repeats are dropped; a repeated screen keeps its first position.
        if (!screen || next.contains(screen))
            continue;
        next.append(screen);
        // A screen counts as borrowed if the navigator holds it now or if it was borrowed before.
        if (held.contains(screen) || m_borrowed.contains(screen))
            borrowed.insert(screen);
    }

    // The shown child leaves unless it is among the new ones.
    if (m_selected && !next.contains(m_selected)) {
        // Appearance calls go to a child only while this screen is appearing or has appeared.
        const bool shown = isOnScreen();
        if (shown)
            m_selected->beginAppearanceTransition(false, false);
        hideChild(m_selected);
        if (shown)
            m_selected->endAppearanceTransition();
        m_selected = nullptr;
    }
    for (const QPointer<Screen>& old : std::as_const(m_children)) {
        if (!old || next.contains(old))
            continue;
        disconnect(old, nullptr, this, nullptr);
        // A dropped child that is no longer under the container is left alone. Otherwise a
        // borrowed child is unparented and an owned child is deleted later.
        if (old->parentWidget() != m_containerView)
            continue; // shown elsewhere by now
        hideChild(old);
        if (m_borrowed.contains(old))
            old->setParent(nullptr);
        else
            old->deleteLater();
    }

    m_children = next;
    m_borrowed = borrowed;
    for (const QPointer<Screen>& child : std::as_const(m_children)) {
        if (child->parentWidget() != m_containerView) {
            child->setParent(m_containerView);
            // New children start hidden; only showChild makes one visible.
            child->hide();
        }
        // Disconnecting first means a child kept across calls has one title handler, not one per
        // call.
        disconnect(child, nullptr, this, nullptr);
        connect(child, &Screen::navigationItemsChanged, this, [this, screen = child.data()] {
            // The index is looked up when the signal fires, so it follows the child's current
            // position.
            const int index = int(m_children.indexOf(screen));
            if (TabView* tab = m_tabBar->tabView(index))
                tab->setTitle(screen->title());
        });
    }
    // A kept selection may have moved in the new list; its index is refreshed here.
    if (m_selected)
        m_selectedIndex = int(m_children.indexOf(m_selected));
    if (m_viewReady)
        reload();
}

QList<Screen*> QXTabBarController::viewControllers() const
{
    QList<Screen*> screens;
    for (const QPointer<Screen>& child : m_children) {
        if (child)
            screens.append(child);
    }
    return screens;
}

void QXTabBarController::setSelectedIndex(int index, bool animated)
{
    if (!m_viewReady) {
        // The stored index is checked only later, in reload, which falls back to 0 when it is out
        // of range.
        m_selectedIndex = index;
        return;
    }
    if (index < 0 || index >= m_children.size() || !m_children.at(index)) {
        qDebug() << "switch screen: no child at" << index;
        return;
    }
    finishTransition();
    Screen* next = m_children.at(index);
    const bool shown = isOnScreen();
    const QRect bounds = containerBounds();

    if (index == m_selectedIndex && m_selected == next) {
        // The same tab again: its view goes back in place. A finger on that tab makes the
        // child appear once more (a list refreshes as it appears); a call from code, which
        // a screen makes while it comes back, does not.
        if (shown && m_tabTouched)
            next->beginReappearance(animated);
        else if (shown)
            next->beginAppearanceTransition(true, animated);
        // showChild also resets the frame to the container bounds.
        showChild(next, bounds);
        if (shown)
            next->endAppearanceTransition();
        return;
    }

    Screen* old = m_selected;
    if (!old) {
        showChild(next, bounds);
        // The right bar item is cleared whenever a different child is shown.
        setRightBarItem(nullptr);
        if (shown) {
            next->beginAppearanceTransition(true, animated);
            next->endAppearanceTransition();
        }
    } else if (animated && shown && isVisible()) {
        // The new child comes in from the side its tab stands on.
        const int direction = index > m_selectedIndex ? 1 : -1;
        setRightBarItem(nullptr);
        // Both appearance transitions begin here and end only in finishTransition.
        old->beginAppearanceTransition(false, true);
        next->beginAppearanceTransition(true, true);
        showChild(next, bounds.translated(direction * bounds.width(), 0));
        m_transition.active = true;
        m_transition.from = old;
        m_transition.to = next;
        // Each slide gets a new generation; a completion from an earlier slide, or one that
        // arrives after finishTransition has already run, sees a different number and does
        // nothing.
        const int generation = ++m_transition.generation;
        AnimationOptions slide;
        slide.durationMs = kSlideMs;
        slide.easing = QEasingCurve(QEasingCurve::OutCubic);
        // No completion has been set on slide yet when the old child's move starts; only the new
        // child's move is given one.
        Animator::moveTo(old, QPoint(-direction * bounds.width(), 0), slide);
        QPointer<QXTabBarController> self(this);
        slide.completion = [self, generation] {
            if (self && self->m_transition.active && self->m_transition.generation == generation)
                self->finishTransition();
        };
        Animator::moveTo(next, QPoint(0, 0), slide);
    } else {
        // The switch is immediate when not animated, not on screen or not visible: the old child
        // disappears fully before the new one appears.
        if (shown)
            old->beginAppearanceTransition(false, animated);
        hideChild(old);
        if (shown)
            old->endAppearanceTransition();
        showChild(next, bounds);
        setRightBarItem(nullptr);
        if (shown) {
            next->beginAppearanceTransition(true, animated);
            next->endAppearanceTransition();
        }
    }

    m_selectedIndex = index;
    m_selected = next;
    m_tabBar->setSelectedTabIndex(index);
}

void QXTabBarController::setSelectedViewController(Screen* screen, bool animated)
{
    // A screen that is not among the children is ignored.
    const int index = screen ? int(m_children.indexOf(screen)) : -1;
    if (index >= 0)
        setSelectedIndex(index, animated);
}

void QXTabBarController::reload()
{
    if (!m_children.isEmpty()) {
        QList<TabItem> items;
        for (const QPointer<Screen>& child : std::as_const(m_children))
            items.append(TabItem { child ? child->title() : QString(), 0 });
        m_tabBar->setTabItems(items);

        // The current child is kept if it is still listed; otherwise the stored index is used if
        // it is in range, else tab 0.
        int index = m_selected ? int(m_children.indexOf(m_selected)) : -1;
        if (index < 0) {
            const int taken = m_selectedIndex;
            // The selection is cleared first, so setSelectedIndex treats the pick as a new child
            // and not as the same tab again.
            m_selectedIndex = kNotFound;
            m_selected = nullptr;
            index = taken >= 0 && taken < m_children.size() ? taken : 0;
        }
        setSelectedIndex(index, false);
        m_tabBar->setSelectedTabIndex(m_selectedIndex);
    }
    layoutViews();
}

QXTabBarController* QXTabBarController::switchScreenOf(const Screen* screen)
{
    if (!screen)
        return nullptr;
    // Stops at the nearest switch screen up the parent chain, and returns it only if it lists this
    // screen directly; a screen nested inside a child gives null.
    for (QWidget* up = screen->parentWidget(); up; up = up->parentWidget()) {
        if (auto* owner = qobject_cast<QXTabBarController*>(up))
            return owner->m_children.contains(screen) ? owner : nullptr;
    }
    return nullptr;
}

void QXTabBarController::viewDidLoad()
{
    // Set before anything else, so reload and every later selection act on the children at once.
    m_viewReady = true;
    QXViewController::viewDidLoad();
    reload();
}

void QXTabBarController::viewWillAppear(bool animated)
{
    // Only the selected child receives appearance steps.
    AppearanceForwarder::forward(AppearanceForwarder::Step::WillAppear, animated, { m_selected });
    QXViewController::viewWillAppear(animated);
}

void QXTabBarController::viewDidAppear(bool animated)
{
    AppearanceForwarder::forward(AppearanceForwarder::Step::DidAppear, animated, { m_selected });
    QXViewController::viewDidAppear(animated);
}

void QXTabBarController::viewWillDisappear(bool animated)
{
    // A slide is settled before disappearing, so neither child is left partway through a
    // transition.
    finishTransition();
    AppearanceForwarder::forward(
        AppearanceForwarder::Step::WillDisappear, animated, { m_selected });
    QXViewController::viewWillDisappear(animated);
}

void QXTabBarController::viewDidDisappear(bool animated)
{
    AppearanceForwarder::forward(AppearanceForwarder::Step::DidDisappear, animated, { m_selected });
    QXViewController::viewDidDisappear(animated);
}

void QXTabBarController::resizeEvent(QResizeEvent* event)
{
    QXViewController::resizeEvent(event);
    layoutViews();
}

void QXTabBarController::tabTouched(int index)
{
    // m_tabTouched is true only for the length of this call, then restored.
    const QScopedValueRollback<bool> touched(m_tabTouched, true);
    setSelectedIndex(index, true);
}

void QXTabBarController::layoutViews()
{
    m_tabBar->raise();
    m_tabBar->setGeometry(0, height() - QXTabBar::kHeight, width(), QXTabBar::kHeight);
    // A hidden bar hears of its new size only when shown; its tabs must be right now.
    m_tabBar->layoutTabs();
    m_containerView->setGeometry(containerBounds());
    // During a slide the children keep their moving frames; finishTransition sets the final frame.
    if (m_selected && !m_transition.active)
        m_selected->setGeometry(containerBounds());
}

QRect QXTabBarController::containerBounds() const
{
    // Clamped at 0, so a controller shorter than the bar gets an empty container rather than a
    // negative height.
    return QRect(0, 0, width(), std::max(height() - QXTabBar::kHeight, 0));
}

void QXTabBarController::showChild(Screen* child, const QRect& frame)
{
    if (child->parentWidget() != m_containerView)
        child->setParent(m_containerView);
    child->setGeometry(frame);
    child->show();
    child->raise();
}

void QXTabBarController::hideChild(Screen* child)
{
    // Animations on the child are run to their end before it is hidden.
    Animator::finishAll(child);
    child->hide();
}

void QXTabBarController::finishTransition()
{
    if (!m_transition.active)
        return;
    m_transition.active = false;
    // Bumping the generation turns the pending slide completion into a no-op.
    ++m_transition.generation;
    const QPointer<Screen> from = m_transition.from;
    const QPointer<Screen> to = m_transition.to;
    // The new child's slide is brought to its end first; its completion then finds the slide
    // inactive and does nothing.
    if (to)
        Animator::finishAll(to);
    if (from) {
        hideChild(from);
        from->endAppearanceTransition();
    }
    if (to) {
        to->setGeometry(containerBounds());
        to->endAppearanceTransition();
    }
}

void QXTabBarController::releaseChildren()
{
    // Held screens go back to the navigator; made ones go with this screen.
    for (const QPointer<Screen>& child : std::as_const(m_children)) {
        if (!child)
            continue;
        disconnect(child, nullptr, this, nullptr);
        // A held child the navigator has shown elsewhere since is left where it is.
        if (m_borrowed.contains(child) && child->parentWidget() == m_containerView) {
            child->hide();
            child->setParent(nullptr);
        }
    }
    m_children.clear();
    m_borrowed.clear();
}

bool QXTabBarController::isOnScreen() const
{
    // On screen means appearing or already appeared; disappearing counts as off screen.
    return appearance() == Appearance::Appearing || appearance() == Appearance::Appeared;
}
