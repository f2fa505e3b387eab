/*
 * Runs the Screen life cycle and owns each screen's navigation items, with process-wide
 * bookkeeping beside it: a count of live screens and the one appearance observer behind
 * ScreenAppearance. Containers call beginAppearanceTransition() and then
 * endAppearanceTransition(), and m_appearance turns repeated calls in the same direction into
 * no-ops. Disappearing ends typing in two stages around viewWillDisappear. Observers and
 * IdleMemoryTrim hear of Appeared and Disappearing only after the screen's own hooks have run, and
 * each step after a hook first checks whether the screen still exists.
 */
#include "platform/kit/Screen.h"

#include "platform/kit/IdleMemoryTrim.h"
#include "platform/kit/Keyboard.h"
#include "platform/kit/NavigationStack.h"
#include "platform/kit/ScreenAppearance.h"
#include "platform/base/SingletonResets.h"

#include <QShowEvent>

namespace {
int g_liveScreens = 0;
ScreenAppearance::Observer g_appearanceObserver;

// The innermost screen `widget` lies in, or null.
Screen* screenHolding(QWidget* widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (auto* screen = qobject_cast<Screen*>(widget))
            return screen;
    }
    return nullptr;
}
} // namespace

Screen::Screen(QWidget* parent)
    : QWidget(parent)
{
    ++g_liveScreens;
    setAttribute(Qt::WA_StyledBackground);
}

Screen::~Screen()
{
    // Items may sit in a navigation bar rather than under this screen.
    for (QPointer<QWidget>* item : { &m_leftItem, &m_rightItem, &m_titleView, &m_backItem })
        delete item->data();
    // The destructor keeps the live count that liveCount() reports in step, then tells
    // IdleMemoryTrim.
    --g_liveScreens;
    IdleMemoryTrim::screensChanged();
}

void ScreenAppearance::setObserver(Observer observer)
{
    // resetForTests() itself calls setObserver({}), so clearing the observer also goes through
    // this registration.
    SingletonResets::addOnce<&ScreenAppearance::resetForTests>();
    g_appearanceObserver = std::move(observer);
}

void ScreenAppearance::tell(Screen* screen, Screen::Appearance step)
{
    // Only Appeared prompts a trim here; the destructor covers screens that go away.
    if (step == Screen::Appearance::Appeared)
        IdleMemoryTrim::screensChanged();
    if (g_appearanceObserver)
        g_appearanceObserver(screen, step);
}

int Screen::liveCount()
{
    return g_liveScreens;
}

void Screen::setTitle(const QString& title)
{
    if (m_title == title)
        return;
    m_title = title;
    emit navigationItemsChanged();
}

void Screen::setLeftBarItem(QWidget* item)
{
    replaceItem(m_leftItem, item);
}

void Screen::setRightBarItem(QWidget* item)
{
    replaceItem(m_rightItem, item);
}

void Screen::setTitleView(QWidget* view)
{
    replaceItem(m_titleView, view);
}

void Screen::replaceItem(QPointer<QWidget>& slot, QWidget* item)
{
    // Setting the item already in the slot does nothing: no deletion and no signal.
    if (slot == item)
        return;
    // Deletion of the old item is deferred to the event loop rather than done here.
    if (slot)
        slot->deleteLater();
    slot = item;
    if (item) {
        // Parked under the screen, hidden, until a bar shows it.
        item->hide();
        // As the screen's child, the item is deleted with the screen by Qt; the destructor also
        // deletes items that a bar has reparented.
        item->setParent(this);
    }
    emit navigationItemsChanged();
}

NavigationStack* Screen::navigationStack() const
{
    // The stack is held as a QPointer<QWidget>, so this gives null once the stack is destroyed.
    return static_cast<NavigationStack*>(m_navigationStack.data());
}

bool Screen::pushOnStack(std::unique_ptr<Screen> screen, bool animated)
{
    NavigationStack* stack = navigationStack();
    if (!stack || !screen)
        return false;
    stack->push(std::move(screen), animated);
    return true;
}

void Screen::setNavigationStack(NavigationStack* stack)
{
    m_navigationStack = stack;
}

void Screen::setHidesNavigationBar(bool hides)
{
    if (m_hidesNavigationBar == hides)
        return;
    m_hidesNavigationBar = hides;
    emit hidesNavigationBarChanged();
}

void Screen::loadViewIfNeeded()
{
    // m_loadingView stops a nested load: viewDidLoad() may show widgets, and showEvent() calls
    // back into this function.
    if (m_viewLoaded || m_loadingView)
        return;
    m_loadingView = true;
    viewDidLoad();
    m_loadingView = false;
    // Set only after viewDidLoad() returns, so isViewLoaded() is still false inside the hook.
    m_viewLoaded = true;
}

void Screen::beginAppearanceTransition(bool appearing, bool animated)
{
    if (appearing) {
        if (m_appearance == Appearance::Appearing || m_appearance == Appearance::Appeared)
            return;
        loadViewIfNeeded();
        m_appearance = Appearance::Appearing;
        m_lastAnimated = animated;
        viewWillAppear(animated);
    } else {
        if (m_appearance == Appearance::Disappearing || m_appearance == Appearance::Disappeared)
            return;
        m_appearance = Appearance::Disappearing;
        m_lastAnimated = animated;
        // endTyping() and the hook may delete this screen, so every later step first checks that
        // it still exists.
        const QPointer<Screen> self(this);
        // First only a field inside this screen's own views (not a child screen's) loses focus;
        // after viewWillDisappear, AnyView ends typing anywhere under the screen.
        endTyping(TypingIn::OwnViews);
        if (self)
            viewWillDisappear(animated);
        if (self)
            endTyping(TypingIn::AnyView);
        if (self)
            ScreenAppearance::tell(this, Appearance::Disappearing);
    }
}

void Screen::endTyping(TypingIn where)
{
    Keyboard* keyboard = Keyboard::of(this);
    if (!keyboard)
        return;
    // screenHolding() returns the innermost screen, so a field inside a child screen yields the
    // child, and OwnViews leaves that field to the child's own disappearance.
    if (where == TypingIn::OwnViews && screenHolding(keyboard->field()) != this)
        return;
    keyboard->endEditingIn(this);
}

void Screen::beginReappearance(bool animated)
{
    // Outside Appeared the normal guarded path runs; from Appeared the guard is bypassed on
    // purpose, so viewWillAppear runs a second time.
    if (m_appearance != Appearance::Appeared) {
        beginAppearanceTransition(true, animated);
        return;
    }
    m_appearance = Appearance::Appearing;
    m_lastAnimated = animated;
    viewWillAppear(animated);
}

void Screen::endAppearanceTransition()
{
    // Acts only on a transition that has begun; from Appeared or Disappeared nothing happens, so a
    // repeated end call fires no hook.
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        const QPointer<Screen> self(this);
        viewDidAppear(m_lastAnimated);
        if (self)
            ScreenAppearance::tell(this, Appearance::Appeared);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        // Disappearing was already reported when the transition began; Disappeared is not passed
        // to the observer.
        viewDidDisappear(m_lastAnimated);
    }
}

void Screen::showEvent(QShowEvent* event)
{
    // A screen shown outside any container still builds itself first.
    loadViewIfNeeded();
    QWidget::showEvent(event);
}
