/*
 * Keeps an ordered list of entries, one per modal navigation stack in the window, each with an id,
 * a phase (presenting, shown, dismissing) and the screens it covered. present() and dismissAt()
 * start the appearance transitions, then either finish at once or pass an id to an animation whose
 * end calls finishPresent() or finishDismiss(). Matching by id and phase makes a late completion
 * for an entry already finished or removed do nothing. Each public change first calls settle() and
 * prune(), so it starts with no slide running and no destroyed stacks listed. updateShield() and
 * restack() keep the touch shield and the z-order in step with the list.
 */
#include "platform/kit/ModalPresenter.h"

#include "platform/kit/Animator.h"
#include "platform/kit/MainQueue.h"
#include "platform/kit/NavigationStack.h"
#include "platform/kit/StatusBar.h"
#include "platform/kit/Window.h"

#include <QEvent>
#include <algorithm>

namespace {

// Clear and on top of the modals while one slides: the touch ends here.
class ModalSlideShield final : public QWidget
{
public:
    explicit ModalSlideShield(QWidget* parent)
        : QWidget(parent)
    { }

protected:
    // Swallows mouse and wheel input so nothing beneath gets it during a slide; all other events,
    // paint included, go on to QWidget.
    bool event(QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            event->accept();
            return true;
        default:
            return QWidget::event(event);
        }
    }
};

void runLater(QObject* context, std::function<void()> completion)
{
    // Hands the completion to MainQueue::post rather than calling it here; an empty function is
    // skipped.
    if (completion)
        MainQueue::post(context, std::move(completion));
}

} // namespace

ModalPresenter::ModalPresenter(Window* window)
    : QObject(window)
    , m_window(window)
{ }

ModalPresenter* ModalPresenter::forWindow(Window* window)
{
    if (!window)
        return nullptr;
    // Looks only at direct children; when none is found, one is created with the window as parent,
    // so later calls find that same presenter.
    if (auto* presenter = window->findChild<ModalPresenter*>(QString(), Qt::FindDirectChildrenOnly))
        return presenter;
    return new ModalPresenter(window);
}

ModalPresenter* ModalPresenter::forWidget(const QWidget* widget)
{
    // widget->window() is the top-level widget; when it is no Window the cast gives null, and so
    // does forWindow().
    return widget ? forWindow(qobject_cast<Window*>(widget->window())) : nullptr;
}

NavigationStack* ModalPresenter::present(std::unique_ptr<Screen> screen, Options options)
{
    Q_ASSERT(screen && m_window);
    if (!screen || !m_window)
        return nullptr;
    // Dead stacks leave the list and running slides end before the covered screens are worked out,
    // so they come from a resting state.
    prune();
    settle();
    auto* stack = qobject_cast<NavigationStack*>(screen.get());
    // A NavigationStack passed in is presented itself and leaves the unique_ptr; any other screen
    // becomes the root of a new stack.
    if (stack)
        screen.release(); // the entry below holds it
    else
        stack = new NavigationStack(std::move(screen));

    Entry entry;
    entry.stack = stack;
    entry.id = m_nextId++;
    // With modals up, only the top one is covered; otherwise the window's visible added screens
    // and root are. Example: with two modals shown, a third covers only the second.
    const QList<Screen*> covered
        = m_entries.isEmpty() ? visibleBase() : QList<Screen*> { m_entries.last().stack.data() };
    for (Screen* s : covered)
        entry.covered.append(s);

    const QRect frame = Window::contentRect();
    stack->setParent(m_window);
    stack->setGeometry(frame);
    stack->loadViewIfNeeded();
    // A hidden window gets no animation. slides decides whether the shield goes up, so an animated
    // present at a time scale of zero raises no shield.
    const bool animated = options.animated && m_window->isVisible();
    entry.slides = animated && Animator::timeScale() > 0;
    for (Screen* s : covered)
        s->beginAppearanceTransition(false, animated);
    stack->beginAppearanceTransition(true, animated);
    m_entries.append(entry);
    stack->show();
    // Shown before restack(), which puts the new stack above the earlier modals and below the
    // shield, overlays and status bar.
    restack();
    updateShield();
    emit stacksChanged();

    const quint64 id = entry.id;
    QPointer<ModalPresenter> self(this);
    // Without animation the entry finishes at once, before its completion is handed on.
    if (!animated) {
        finishPresent(id);
        runLater(this, std::move(options.completion));
        return stack;
    }
    // Starts at the window's bottom edge (y = kHeight) and slides up to the content frame over
    // kSlideMs.
    stack->move(frame.left(), Window::kHeight);
    Animator::moveTo(stack, frame.topLeft(),
        AnimationOptions::lasting(kSlideMs, [self, id, completion = std::move(options.completion)] {
            if (self)
                self->finishPresent(id);
            if (completion)
                completion();
        }));
    return stack;
}

NavigationStack* ModalPresenter::presentOver(
    const QWidget* over, std::unique_ptr<Screen> screen, Options options)
{
    ModalPresenter* presenter = forWidget(over);
    return presenter ? presenter->present(std::move(screen), std::move(options)) : nullptr;
}

bool ModalPresenter::dismiss(const QWidget* screen, Options options)
{
    settle();
    prune();
    const qsizetype index = indexHolding(screen);
    if (index < 0)
        return false;
    dismissAt(index, std::move(options));
    return true;
}

bool ModalPresenter::dismissTop(Options options)
{
    settle();
    prune();
    if (m_entries.isEmpty())
        return false;
    dismissAt(m_entries.size() - 1, std::move(options));
    return true;
}

void ModalPresenter::dismissAll()
{
    settle();
    prune();
    if (!m_entries.isEmpty())
        dismissAt(0, Options { .animated = false });
}

bool ModalPresenter::dismissModal(const QWidget* fromInside, bool animated)
{
    ModalPresenter* presenter = forWidget(fromInside);
    return presenter && presenter->dismiss(fromInside, Options { .animated = animated });
}

QList<NavigationStack*> ModalPresenter::stacks() const
{
    QList<NavigationStack*> list;
    for (const Entry& entry : m_entries) {
        // Entries sliding out are left out, so callers see the modals as they will be once the
        // dismiss ends.
        if (entry.stack && entry.phase != Phase::Dismissing)
            list.append(entry.stack);
    }
    return list;
}

NavigationStack* ModalPresenter::topStack() const
{
    const QList<NavigationStack*> list = stacks();
    return list.isEmpty() ? nullptr : list.last();
}

NavigationStack* ModalPresenter::stackHolding(const QWidget* widget) const
{
    const qsizetype index = indexHolding(widget);
    return index < 0 ? nullptr : m_entries.at(index).stack.data();
}

void ModalPresenter::restack()
{
    if (!m_window)
        return;
    // The order of the raises sets the z-order: modals in list order, then the shield when shown,
    // then the overlays, with the status bar on top.
    for (const Entry& entry : std::as_const(m_entries)) {
        if (entry.stack)
            entry.stack->raise();
    }
    if (m_shield && !m_shield->isHidden())
        m_shield->raise();
    for (QWidget* overlay : m_window->overlays())
        overlay->raise();
    m_window->statusBar()->raise();
}

bool ModalPresenter::isSliding() const
{
    // An animated entry counts until it reaches Shown; a dismissing one keeps counting until
    // finishDismiss() removes it.
    return std::any_of(m_entries.cbegin(), m_entries.cend(),
        [](const Entry& entry) { return entry.slides && entry.phase != Phase::Shown; });
}

void ModalPresenter::updateShield()
{
    if (!m_window)
        return;
    if (!isSliding()) {
        if (m_shield)
            m_shield->hide();
        return;
    }
    if (!m_shield)
        m_shield = new ModalSlideShield(m_window);
    // Spans the whole window, and restack() then lifts it above the modals.
    m_shield->setGeometry(m_window->rect());
    m_shield->show();
    restack();
}

QList<Screen*> ModalPresenter::visibleBase() const
{
    QList<Screen*> screens = m_window->addedScreens();
    if (Screen* root = m_window->rootScreen())
        screens.append(root);
    // Screens already hidden are dropped, so dismissing later does not show one that was hidden
    // before the modal came.
    screens.removeIf([this](Screen* s) { return !s->isVisibleTo(m_window); });
    return screens;
}

qsizetype ModalPresenter::indexHolding(const QWidget* widget) const
{
    if (!widget)
        return -1;
    // Walks from the top down and skips entries that are sliding out.
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        const Entry& entry = m_entries.at(i);
        if (entry.stack && entry.phase != Phase::Dismissing
            && (entry.stack == widget || entry.stack->isAncestorOf(widget)))
            return i;
    }
    return -1;
}

bool ModalPresenter::stillCovers(const Entry& entry, Screen* screen) const
{
    // A covered screen may have left the window meanwhile (a new root replaced it);
    // it must not reappear then.
    if (!screen)
        return false;
    // Still counts while it is the window's root, one of its added screens, or the stack of
    // another entry, that is, a modal below.
    if (screen == m_window->rootScreen() || m_window->addedScreens().contains(screen))
        return true;
    for (const Entry& other : m_entries) {
        if (&other != &entry && other.stack == screen)
            return true;
    }
    return false;
}

void ModalPresenter::finishPresent(quint64 id)
{
    for (Entry& entry : m_entries) {
        // The phase check makes a second call for the same id, such as an animation's completion
        // after settle() already finished the entry, do nothing.
        if (entry.id != id || entry.phase != Phase::Presenting)
            continue;
        entry.phase = Phase::Shown;
        // Clearing slides before updateShield() lets the shield drop once no other entry is
        // sliding.
        entry.slides = false;
        updateShield();
        if (entry.stack)
            entry.stack->move(Window::contentRect().topLeft());
        for (const QPointer<Screen>& s : std::as_const(entry.covered)) {
            if (s) {
                s->endAppearanceTransition();
                // Covered screens are hidden only after their did-disappear.
                s->hide();
            }
        }
        if (entry.stack)
            entry.stack->endAppearanceTransition();
        return;
    }
}

void ModalPresenter::dismissAt(qsizetype index, Options options)
{
    // Callers settled first, so `index` still names the entry they found.
    // Modals above the one dismissed go with it, at once and without appearing.
    while (m_entries.size() > index + 1) {
        Entry entry = m_entries.takeLast();
        discard(entry);
    }
    if (index >= m_entries.size())
        return;
    Entry& entry = m_entries[index];
    entry.phase = Phase::Dismissing;
    const bool animated = options.animated && m_window && m_window->isVisible();
    entry.slides = animated && Animator::timeScale() > 0;
    for (const QPointer<Screen>& s : std::as_const(entry.covered)) {
        // Covered screens still in the window are shown again before the slide, so they lie
        // beneath the stack as it goes down.
        if (stillCovers(entry, s)) {
            s->show();
            s->beginAppearanceTransition(true, animated);
        }
    }
    NavigationStack* stack = entry.stack;
    stack->beginAppearanceTransition(false, animated);
    updateShield();
    emit stacksChanged();

    const quint64 id = entry.id;
    if (!animated) {
        finishDismiss(id);
        runLater(this, std::move(options.completion));
        return;
    }
    QPointer<ModalPresenter> self(this);
    // Slides down to the window's bottom edge; the completion removes the entry through
    // finishDismiss().
    Animator::moveTo(stack, QPoint(Window::contentRect().left(), Window::kHeight),
        AnimationOptions::lasting(kSlideMs, [self, id, completion = std::move(options.completion)] {
            if (self)
                self->finishDismiss(id);
            if (completion)
                completion();
        }));
}

void ModalPresenter::finishDismiss(quint64 id)
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).id != id || m_entries.at(i).phase != Phase::Dismissing)
            continue;
        // The entry leaves the list before the shield update and appearance calls, so isSliding()
        // and stillCovers() no longer see it.
        Entry entry = m_entries.takeAt(i);
        updateShield();
        if (entry.stack)
            entry.stack->endAppearanceTransition();
        for (const QPointer<Screen>& s : std::as_const(entry.covered)) {
            if (stillCovers(entry, s))
                s->endAppearanceTransition();
        }
        dispose(entry.stack);
        return;
    }
}

void ModalPresenter::discard(Entry& entry)
{
    if (!entry.stack)
        return;
    // A discarded stack gets a full will/did-disappear pair, unanimated.
    entry.stack->beginAppearanceTransition(false, false);
    entry.stack->endAppearanceTransition();
    dispose(entry.stack);
}

void ModalPresenter::dispose(NavigationStack* stack)
{
    if (!stack)
        return;
    // Finishes its animations first, then deletes it later or, when it opts out of deletion, only
    // takes it out of the window.
    Animator::finishAll(stack);
    stack->hide();
    if (stack->deletesWhenRemoved())
        stack->deleteLater();
    else
        stack->setParent(nullptr);
}

void ModalPresenter::settle()
{
    // Ends running slides first, so a new present or dismiss starts from rest.
    const QList<Entry> entries = m_entries;
    for (const Entry& entry : entries) {
        if (entry.phase == Phase::Shown)
            continue;
        if (entry.stack)
            Animator::finishAll(entry.stack);
        if (entry.phase == Phase::Presenting)
            finishPresent(entry.id);
        else
            finishDismiss(entry.id);
    }
}

void ModalPresenter::prune()
{
    // Stacks deleted elsewhere leave null pointers; their entries go without any appearance calls.
    m_entries.removeIf([](const Entry& entry) { return entry.stack.isNull(); });
    updateShield();
}
