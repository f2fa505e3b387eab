#pragma once

#include "platform/kit/Screen.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

class NavigationBar;

// A stack of screens under a 44-point navigation bar. Pushed screens slide in from
// the right, popped ones slide out to the right. While the stack itself is on
// screen, its screens get their appearance calls in this order, for push, pop and
// every replacement of the top: old viewWillDisappear, new viewWillAppear,
// (slide), old viewDidDisappear, new viewDidAppear. A new operation during a slide
// first completes the running one.
//
// The second and later screens get a back item on the left unless they set a left
// item of their own (or say wantsBackItem() false); the item is made by a factory
// the shell can replace.
class NavigationStack : public Screen
{
    Q_OBJECT

public:
    /// Makes the back item for a screen; `goBack` pops it. `previous` is the screen below.
    using BackItemFactory = std::function<QWidget*(Screen* previous, std::function<void()> goBack)>;

    static constexpr int kSlideMs = 300;

    /// Starts with `root`, which the stack owns from here on.
    explicit NavigationStack(std::unique_ptr<Screen> root, QWidget* parent = nullptr);
    /// A stack that starts with a screen its owner keeps, as pushKept(): the stack only
    /// shows it.
    [[nodiscard]] static std::unique_ptr<NavigationStack> showingKept(
        Screen* root, QWidget* parent = nullptr);
    ~NavigationStack() override;

    /// Pushes `screen`; the stack owns it from here on.
    void push(std::unique_ptr<Screen> screen, bool animated = true);
    /// Pushes a screen its owner keeps: one that opted out with
    /// setDeletesWhenRemoved(false) and comes back without a parent once removed.
    void pushKept(Screen* screen, bool animated = true);
    /// Pops the top screen unless it is the root; returns it (deleted after the slide
    /// unless it opted out with setDeletesWhenRemoved(false)).
    Screen* pop(bool animated = true);
    /// Pops every screen above `screen`; returns them, top last.
    QList<Screen*> popTo(Screen* screen, bool animated = true);
    QList<Screen*> popToRoot(bool animated = true);
    /// Replaces the whole stack; screens not in `screens` are removed.
    void setScreens(const QList<Screen*>& screens, bool animated = false);
    /// Takes one screen out; the top one is popped without animation.
    void remove(Screen* screen);

    [[nodiscard]] QList<Screen*> screens() const;
    [[nodiscard]] int count() const { return static_cast<int>(m_screens.size()); }
    [[nodiscard]] Screen* topScreen() const;
    [[nodiscard]] Screen* rootScreen() const;
    [[nodiscard]] bool isTransitioning() const { return m_transition.id != 0; }

    [[nodiscard]] NavigationBar* navigationBar() const { return m_bar; }
    [[nodiscard]] bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden);
    /// The automatic back item the bar shows now, or null.
    [[nodiscard]] QWidget* currentBackItem() const;

    /// Factory for every stack without its own (the shell sets its styled item).
    static void setDefaultBackItemFactory(BackItemFactory factory);
    void setBackItemFactory(BackItemFactory factory) { m_backItemFactory = std::move(factory); }

signals:
    void screensChanged();

protected:
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Transition
    {
        quint64 id = 0;
        QPointer<Screen> from;
        QPointer<Screen> to;
        QList<QPointer<Screen>> removed;
        bool forwardsAppearance = false;
    };

    explicit NavigationStack(QWidget* parent);
    void pushScreen(Screen* screen, bool animated);
    void replaceTop(
        Screen* from, Screen* to, bool forward, bool animated, const QList<Screen*>& removed);
    void completeTransition(quint64 id);
    void adopt(Screen* screen);
    void release(Screen* screen);
    void updateBar();
    void layoutScreens();
    void pruneDeadScreens();
    [[nodiscard]] QRect contentRect() const;
    [[nodiscard]] bool barVisible() const;
    [[nodiscard]] QWidget* backItemFor(Screen* screen, int index);

    NavigationBar* m_bar = nullptr;
    QList<QPointer<Screen>> m_screens;
    Transition m_transition;
    quint64 m_nextTransitionId = 1;
    BackItemFactory m_backItemFactory;
    bool m_barHidden = false;
};
