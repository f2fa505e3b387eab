#pragma once

#include "platform/kit/NavigationStack.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class Window;

struct ModalOptions
{
    bool animated = true;
    /// Runs once the slide has ended (also when not animated, after the call).
    std::function<void()> completion;
};

// Presents screens modally over a window: each in a navigation stack of its own,
// sliding up from the bottom edge into the window's content area (below the status
// bar, beneath the overlays), and sliding down again when dismissed. Modals stack:
// a second one covers the first.
//
// Appearance: the presented stack gets will/did-appear around its slide, and what
// it covers (the previous modal, else the window's visible root and added screens)
// gets will/did-disappear and is hidden once covered; dismissing reverses both.
//
// Touches: while a modal slides in or out, a clear shield above the modals (below the
// overlays and the status bar) takes every touch, so a tap can reach neither the screen
// being covered nor the half-shown modal.
//
// One presenter per window (forWindow()), owned by the window. Main thread only.
class ModalPresenter final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kSlideMs = 300;

    using Options = ModalOptions;

    /// The window's presenter, created on first use. Null for a null window.
    [[nodiscard]] static ModalPresenter* forWindow(Window* window);
    /// The presenter of the window `widget` lies in, or null.
    [[nodiscard]] static ModalPresenter* forWidget(const QWidget* widget);

    /// Presents `screen` in a new stack (a NavigationStack is presented as it is) and
    /// returns that stack. The window owns it until it is dismissed.
    NavigationStack* present(std::unique_ptr<Screen> screen, Options options = {});
    /// Presents `screen` over the window `over` lies in; without a window the screen
    /// is dropped and null returned.
    static NavigationStack* presentOver(
        const QWidget* over, std::unique_ptr<Screen> screen, Options options = {});
    /// Dismisses the modal that holds `screen` (or is it) and every modal above it.
    /// False when `screen` is in no modal of this presenter.
    bool dismiss(const QWidget* screen, Options options = {});
    /// Dismisses the top modal; false when none is shown.
    bool dismissTop(Options options = {});
    /// Takes every modal down at once, without animation.
    void dismissAll();

    /// What a screen calls to close the modal it is in.
    static bool dismissModal(const QWidget* fromInside, bool animated = true);

    [[nodiscard]] QList<NavigationStack*> stacks() const;
    [[nodiscard]] NavigationStack* topStack() const;
    /// The modal stack `widget` lies in (or is), or null.
    [[nodiscard]] NavigationStack* stackHolding(const QWidget* widget) const;
    [[nodiscard]] bool isEmpty() const { return stacks().isEmpty(); }
    /// Whether a modal is sliding in or out (touches are held off meanwhile).
    [[nodiscard]] bool isSliding() const;

    /// Puts the modals back above the window's screens and below its overlays (after
    /// a screen was added beneath them).
    void restack();

signals:
    void stacksChanged();

private:
    enum class Phase { Presenting, Shown, Dismissing };

    struct Entry
    {
        QPointer<NavigationStack> stack;
        QList<QPointer<Screen>> covered;
        quint64 id = 0;
        Phase phase = Phase::Presenting;
        bool slides = false; // animated: the shield is up until it ends
    };

    explicit ModalPresenter(Window* window);

    [[nodiscard]] QList<Screen*> visibleBase() const;
    [[nodiscard]] qsizetype indexHolding(const QWidget* widget) const;
    [[nodiscard]] bool stillCovers(const Entry& entry, Screen* screen) const;
    void finishPresent(quint64 id);
    void finishDismiss(quint64 id);
    void dismissAt(qsizetype index, Options options);
    void discard(Entry& entry);
    static void dispose(NavigationStack* stack);
    void settle();
    void prune();
    void updateShield();

    QPointer<Window> m_window;
    QPointer<QWidget> m_shield;
    QList<Entry> m_entries;
    quint64 m_nextId = 1;
};
