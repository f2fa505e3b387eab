/*
 * Holds an ordered list of screens, the last being the top, with a NavigationBar above the content
 * area that shows the top screen's items. push, pop, popTo and setScreens all end in replaceTop(),
 * which records a single Transition with an id, starts the appearance calls, and either completes
 * at once or slides both screens and completes when the animation ends. Each changing call first
 * completes any running transition, and completeTransition() ignores ids other than the current
 * one, so at most one transition is live. Screens are adopted as children; on release they are
 * hidden, then deleted later or unparented, as deletesWhenRemoved() says.
 */
#include "platform/kit/NavigationStack.h"

#include "platform/kit/Animator.h"
#include "platform/kit/AppearanceForwarder.h"
#include "platform/kit/BackControl.h"
#include "platform/kit/NavigationBar.h"

#include <QPushButton>

namespace {

QWidget* plainBackItem(Screen*, std::function<void()> goBack)
{
    auto* button = new QPushButton(QStringLiteral("返回"));
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(50, 30);
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: white; font-weight: bold; font-size: 12px;"
                       " background: rgba(0, 0, 0, 60); border: 1px solid rgba(0, 0, 0, 120);"
                       " border-radius: 5px; }"
                       "QPushButton:pressed { background: rgba(0, 0, 0, 120); }"));
    // The button is the connection's context, so the click handler goes away with the button.
    QObject::connect(button, &QPushButton::clicked, button, std::move(goBack));
    return button;
}

NavigationStack::BackItemFactory& defaultFactory()
{
    // Shared by each stack without its own factory; setDefaultBackItemFactory() writes into this
    // object.
    static NavigationStack::BackItemFactory factory = plainBackItem;
    return factory;
}

} // namespace

NavigationStack::NavigationStack(QWidget* parent)
    : Screen(parent)
    , m_bar(new NavigationBar(this))
{ }

NavigationStack::NavigationStack(std::unique_ptr<Screen> root, QWidget* parent)
    : NavigationStack(parent)
{
    if (root)
        setScreens({ root.release() });
}

std::unique_ptr<NavigationStack> NavigationStack::showingKept(Screen* root, QWidget* parent)
{
    Q_ASSERT(root && !root->deletesWhenRemoved());
    std::unique_ptr<NavigationStack> stack(new NavigationStack(parent));
    // The stack holds root without owning it; root must opt out of deletion, so release unparents
    // it instead of deleting it.
    if (root)
        stack->setScreens({ root });
    return stack;
}

NavigationStack::~NavigationStack()
{
    // Connections are cut first, so the destroyed handlers of screens torn down with the stack
    // queue no work on it.
    for (const QPointer<Screen>& screen : std::as_const(m_screens)) {
        if (screen)
            disconnect(screen, nullptr, this, nullptr);
    }
    // Screens that opted out of deletion live on elsewhere; do not take them down.
    for (const QPointer<Screen>& screen : std::as_const(m_screens)) {
        if (screen && !screen->deletesWhenRemoved()) {
            screen->hide();
            screen->setParent(nullptr);
            screen->setNavigationStack(nullptr);
        }
    }
}

void NavigationStack::push(std::unique_ptr<Screen> screen, bool animated)
{
    Q_ASSERT(screen);
    if (!screen || screens().contains(screen.get()))
        return;
    pushScreen(screen.release(), animated);
}

void NavigationStack::pushKept(Screen* screen, bool animated)
{
    Q_ASSERT(screen && !screen->deletesWhenRemoved());
    Q_ASSERT(!screens().contains(screen));
    if (!screen || screens().contains(screen))
        return;
    pushScreen(screen, animated);
}

void NavigationStack::pushScreen(Screen* screen, bool animated)
{
    // Ends any running transition so that from is the settled top.
    completeTransition(m_transition.id);
    Screen* from = topScreen();
    adopt(screen);
    m_screens.append(screen);
    updateBar();
    emit screensChanged();
    replaceTop(from, screen, true, animated, {});
}

Screen* NavigationStack::pop(bool animated)
{
    completeTransition(m_transition.id);
    pruneDeadScreens();
    if (count() < 2)
        return nullptr;
    // Pops exactly one screen, by popping to the one below the top.
    const QList<Screen*> popped = popTo(m_screens.at(count() - 2), animated);
    return popped.isEmpty() ? nullptr : popped.last();
}

QList<Screen*> NavigationStack::popTo(Screen* screen, bool animated)
{
    completeTransition(m_transition.id);
    pruneDeadScreens();
    const int index = static_cast<int>(m_screens.indexOf(screen));
    // An unknown screen, or popping to the top itself, changes nothing and returns an empty list.
    if (index < 0 || index == count() - 1)
        return {};
    QList<Screen*> popped;
    for (int i = index + 1; i < count(); ++i)
        popped.append(m_screens.at(i));
    Screen* from = topScreen();
    // The list is cut before replaceTop(); the popped screens are released only when the
    // transition completes, so they stay visible during the slide.
    m_screens.resize(index + 1);
    updateBar();
    emit screensChanged();
    replaceTop(from, screen, false, animated, popped);
    return popped;
}

QList<Screen*> NavigationStack::popToRoot(bool animated)
{
    pruneDeadScreens();
    if (m_screens.isEmpty())
        return {};
    return popTo(rootScreen(), animated);
}

void NavigationStack::setScreens(const QList<Screen*>& screens, bool animated)
{
    completeTransition(m_transition.id);
    pruneDeadScreens();
    const QList<Screen*> old = this->screens();
    Screen* from = topScreen();
    Screen* to = screens.isEmpty() ? nullptr : screens.last();
    // Forward when the new top was not in the old list. Example: [A,B] to [A,C] slides C in from
    // the right; [A,B,C] to [A,B] slides back.
    const bool forward = to && !old.contains(to);
    QList<Screen*> removed;
    for (Screen* s : old) {
        if (!screens.contains(s))
            removed.append(s);
    }
    m_screens.clear();
    for (Screen* s : screens) {
        adopt(s);
        m_screens.append(s);
        // Only the outgoing and incoming tops stay visible for the transition.
        if (s != to && s != from)
            s->hide();
    }
    updateBar();
    emit screensChanged();
    // With the same top there is no transition, and removed screens are released at once.
    if (from == to) {
        for (Screen* s : removed)
            release(s);
        layoutScreens();
        return;
    }
    replaceTop(from, to, forward, animated, removed);
}

void NavigationStack::remove(Screen* screen)
{
    completeTransition(m_transition.id);
    // Removing the top is an unanimated pop; a lower screen is released at once.
    if (screen == topScreen()) {
        pop(false);
        return;
    }
    if (!m_screens.removeOne(screen))
        return;
    release(screen);
    updateBar();
    emit screensChanged();
}

QList<Screen*> NavigationStack::screens() const
{
    QList<Screen*> list;
    for (const QPointer<Screen>& s : m_screens) {
        if (s)
            list.append(s);
    }
    return list;
}

Screen* NavigationStack::topScreen() const
{
    for (auto it = m_screens.crbegin(); it != m_screens.crend(); ++it) {
        if (*it)
            return *it;
    }
    return nullptr;
}

Screen* NavigationStack::rootScreen() const
{
    for (const QPointer<Screen>& s : m_screens) {
        if (s)
            return s;
    }
    return nullptr;
}

void NavigationStack::setNavigationBarHidden(bool hidden)
{
    if (m_barHidden == hidden)
        return;
    m_barHidden = hidden;
    updateBar();
}

QWidget* NavigationStack::currentBackItem() const
{
    Screen* top = topScreen();
    if (!top || !top->m_backItem || m_bar->isHidden())
        return nullptr;
    // Returns the top's back item only while the bar shows it as its left item, so a screen's own
    // left item leaves null.
    return m_bar->leftItem() == top->m_backItem ? top->m_backItem.data() : nullptr;
}

void NavigationStack::setDefaultBackItemFactory(BackItemFactory factory)
{
    // An empty factory brings back the built-in button.
    defaultFactory() = factory ? std::move(factory) : BackItemFactory(plainBackItem);
}

void NavigationStack::viewWillAppear(bool animated)
{
    AppearanceForwarder::forward(AppearanceForwarder::Step::WillAppear, animated, { topScreen() });
}

void NavigationStack::viewDidAppear(bool animated)
{
    AppearanceForwarder::forward(AppearanceForwarder::Step::DidAppear, animated, { topScreen() });
}

void NavigationStack::viewWillDisappear(bool animated)
{
    // A running slide is completed before the stack starts to disappear.
    completeTransition(m_transition.id);
    AppearanceForwarder::forward(
        AppearanceForwarder::Step::WillDisappear, animated, { topScreen() });
}

void NavigationStack::viewDidDisappear(bool animated)
{
    AppearanceForwarder::forward(
        AppearanceForwarder::Step::DidDisappear, animated, { topScreen() });
}

void NavigationStack::resizeEvent(QResizeEvent* event)
{
    Screen::resizeEvent(event);
    // Completes any slide so screens are not left mid-way at the old size.
    completeTransition(m_transition.id);
    m_bar->setGeometry(0, 0, width(), NavigationBar::kHeight);
    layoutScreens();
}

void NavigationStack::replaceTop(
    Screen* from, Screen* to, bool forward, bool animated, const QList<Screen*>& removed)
{
    Transition t;
    t.id = m_nextTransitionId++;
    t.from = from;
    t.to = to;
    for (Screen* s : removed)
        t.removed.append(s);
    // Only a stack that is on screen passes appearance on to its screens; while it
    // is itself appearing, the new top gets its did-appear with the stack's.
    const Appearance state = appearance();
    t.forwardsAppearance = state == Appearance::Appeared;
    if (state == Appearance::Appeared || state == Appearance::Appearing) {
        if (from)
            from->beginAppearanceTransition(false, animated);
        if (to)
            to->beginAppearanceTransition(true, animated);
        if (state == Appearance::Appearing && from)
            from->endAppearanceTransition();
    }
    m_transition = t;

    const QRect content = contentRect();
    if (to) {
        to->setGeometry(content);
        to->show();
        to->raise();
    }
    if (from && from != to) {
        from->setGeometry(content);
        // Going forward the incoming screen lies on top; going back the outgoing one stays on top
        // as it slides off.
        if (forward && to)
            to->raise();
        else
            from->raise();
    }
    m_bar->raise();

    // Without animation, without visibility or without both screens, the transition completes at
    // once.
    if (!animated || !isVisible() || !from || !to) {
        completeTransition(t.id);
        return;
    }
    const int w = content.width();
    const int y = content.top();
    const quint64 id = t.id;
    if (forward) {
        to->move(w, y);
        // Forward, the old top drifts a third of the width left while the new one comes in from
        // the right edge. Example: at width 320 from moves to x -106.
        Animator::moveTo(from, QPoint(-w / 3, y), AnimationOptions::lasting(kSlideMs));
        Animator::moveTo(to, QPoint(0, y),
            AnimationOptions::lasting(kSlideMs, [this, id] { completeTransition(id); }));
    } else {
        to->move(-w / 3, y);
        Animator::moveTo(to, QPoint(0, y), AnimationOptions::lasting(kSlideMs));
        Animator::moveTo(from, QPoint(w, y),
            AnimationOptions::lasting(kSlideMs, [this, id] { completeTransition(id); }));
    }
}

void NavigationStack::completeTransition(quint64 id)
{
    // Id 0 marks no transition; any other id that does not match is a stale completion and does
    // nothing.
    if (id == 0 || id != m_transition.id)
        return;
    const Transition t = m_transition;
    // Cleared before the calls below, so calls made from the appearance handlers do not complete
    // it again.
    m_transition = {};
    for (Screen* s : { t.from.data(), t.to.data() }) {
        if (s)
            Animator::finishAll(s);
    }
    const QRect content = contentRect();
    if (t.from && t.from != t.to) {
        t.from->hide();
        t.from->setGeometry(content);
    }
    if (t.to)
        t.to->setGeometry(content);
    if (t.forwardsAppearance) {
        if (t.from && t.from != t.to)
            t.from->endAppearanceTransition();
        if (t.to)
            t.to->endAppearanceTransition();
    }
    for (const QPointer<Screen>& s : t.removed) {
        if (s)
            release(s);
    }
}

void NavigationStack::adopt(Screen* screen)
{
    // Reparents only when needed, since setParent hides a widget.
    if (screen->parentWidget() != this)
        screen->setParent(this);
    screen->setNavigationStack(this);
    screen->loadViewIfNeeded();
    // Drops earlier connections, so adopting a screen twice does not double its handlers.
    disconnect(screen, nullptr, this, nullptr);
    connect(screen, &Screen::navigationItemsChanged, this, [this, screen] {
        if (screen == topScreen())
            updateBar();
    });
    connect(screen, &Screen::hidesNavigationBarChanged, this, [this, screen] {
        if (screen == topScreen())
            updateBar();
    });
    connect(screen, &QObject::destroyed, this, [this] {
        // Deleted by someone else while stacked: the stack closes the gap.
        QMetaObject::invokeMethod(
            this,
            [this] {
                pruneDeadScreens();
                updateBar();
                if (Screen* top = topScreen())
                    top->show();
            },
            Qt::QueuedConnection);
    });
}

void NavigationStack::release(Screen* screen)
{
    disconnect(screen, nullptr, this, nullptr);
    // Clears the back-link only if it still points here, so a screen already taken by another
    // stack keeps its new one.
    if (screen->m_navigationStack == this)
        screen->setNavigationStack(nullptr);
    screen->hide();
    if (screen->deletesWhenRemoved()) {
        screen->deleteLater();
    } else if (screen->parentWidget() == this) {
        screen->setParent(nullptr);
    }
}

void NavigationStack::updateBar()
{
    pruneDeadScreens();
    Screen* top = topScreen();
    if (!top) {
        m_bar->setItems(nullptr, nullptr, nullptr, nullptr, {});
        m_bar->setVisible(!m_barHidden);
        layoutScreens();
        return;
    }
    const int index = count() - 1;
    QWidget* left = top->leftBarItem();
    // A screen's own left item wins; a back item is added only on screens above the root that want
    // one.
    if (!left && index > 0 && top->wantsBackItem())
        left = backItemFor(top, index);
    m_bar->setItems(top, left, top->rightBarItem(), top->titleView(), top->title());
    m_bar->setVisible(barVisible());
    m_bar->raise();
    layoutScreens();
}

void NavigationStack::layoutScreens()
{
    // During a transition the screens hold their animation positions; completeTransition() sets
    // their final geometry.
    if (isTransitioning())
        return;
    const QRect content = contentRect();
    for (const QPointer<Screen>& s : std::as_const(m_screens)) {
        if (s)
            s->setGeometry(content);
    }
}

void NavigationStack::pruneDeadScreens()
{
    m_screens.removeIf([](const QPointer<Screen>& s) { return s.isNull(); });
}

QRect NavigationStack::contentRect() const
{
    // Example: a 480-high stack with the bar shown has content from y 44, 436 high; with the bar
    // hidden, the whole rect.
    if (!barVisible())
        return rect();
    return QRect(
        0, NavigationBar::kHeight, width(), std::max(height() - NavigationBar::kHeight, 0));
}

bool NavigationStack::barVisible() const
{
    Screen* top = topScreen();
    return !m_barHidden && !(top && top->hidesNavigationBar());
}

QWidget* NavigationStack::backItemFor(Screen* screen, int index)
{
    // Made once per screen and cached in m_backItem, so later bar updates reuse it.
    if (screen->m_backItem)
        return screen->m_backItem;
    QPointer<NavigationStack> self(this);
    QPointer<Screen> target(screen);
    auto goBack = [self, target] {
        // Pops only while target is still the top, so the button of a buried screen does nothing.
        if (self && target && self->topScreen() == target)
            self->pop(true);
    };
    const BackItemFactory& factory = m_backItemFactory ? m_backItemFactory : defaultFactory();
    // The factory gets the screen below, the one that going back returns to.
    QWidget* item = factory(m_screens.at(index - 1), goBack);
    if (!item)
        return nullptr;
    BackControl::mark(item);
    item->hide();
    // Kept hidden under its screen until the bar shows it; the bar hands it back to this screen,
    // its owner, when it is replaced.
    item->setParent(screen);
    screen->m_backItem = item;
    return item;
}
