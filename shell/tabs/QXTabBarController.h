#pragma once

#include "shell/base/QXViewController.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>

class QXTabBar;

// A switch screen: two or three child screens, one shown at a time in a container
// above a 44 pt tab bar. Subclasses name their children by route URL (setTabUrls) in
// their constructor and may choose the first tab with setSelectedIndex() before the
// view loads. A finger on a tab slides the new child in (from the right when it
// stands right of the old one); a switch from code is immediate. Every switch clears
// the right button of this screen's navigation item: a subclass that shows one sets
// it again after calling the base's setSelectedIndex().
//
// The selected child gets exactly one appearance call per transition, both when the
// tabs switch and when this screen itself appears or disappears. A finger on the tab
// already selected makes its child appear once more (will-appear, did-appear); choosing
// that index again from code sends nothing.
//
// Children made for this screen are owned by it; children the navigator holds (shared
// routes) stay the navigator's and are handed back when this screen goes.
// Main thread only.
class QXTabBarController : public QXViewController
{
    Q_OBJECT

public:
    /// The index of no child.
    static constexpr int kNotFound = 2147483647;
    static constexpr int kSlideMs = 300;

    explicit QXTabBarController(QWidget* parent = nullptr);
    ~QXTabBarController() override;

    [[nodiscard]] QXTabBar* tabBar() const { return m_tabBar; }
    /// The area the selected child fills.
    [[nodiscard]] QWidget* containerView() const { return m_containerView; }

    /// Children from route URLs, in order, as the route table makes them; a URL without
    /// a screen is left out.
    void setTabUrls(const QStringList& urls);
    /// Takes the screens as the children, in tab order (made ones are owned).
    void setViewControllers(const QList<Screen*>& screens);
    [[nodiscard]] QList<Screen*> viewControllers() const;

    [[nodiscard]] int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index) { setSelectedIndex(index, false); }
    /// Shows the child at `index`; an index without a child is ignored once the view has
    /// loaded (before, it is kept and the first reload falls back to the first child).
    virtual void setSelectedIndex(int index, bool animated);
    [[nodiscard]] Screen* selectedViewController() const { return m_selected; }
    void setSelectedViewController(Screen* screen, bool animated = false);

    /// Rebuilds the tabs from the children's titles and lays the views out again.
    void reload();

    /// As a container of the navigator: the child shown...
    [[nodiscard]] Screen* topScreen() const { return m_selected; }
    /// ...and opening one of the children selects it.
    void addScreen(Screen* screen) { setSelectedViewController(screen, false); }
    void bringToFront(Screen* screen) { setSelectedViewController(screen, false); }

    /// The switch screen `screen` is a child of, or null.
    [[nodiscard]] static QXTabBarController* switchScreenOf(const Screen* screen);

    /// Whether a slide between two children is running.
    [[nodiscard]] bool isSwitching() const { return m_transition.active; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Transition
    {
        bool active = false;
        QPointer<Screen> from;
        QPointer<Screen> to;
        int generation = 0;
    };

    void tabTouched(int index);
    void layoutViews();
    [[nodiscard]] QRect containerBounds() const;
    void showChild(Screen* child, const QRect& frame);
    void hideChild(Screen* child);
    void finishTransition();
    void releaseChildren();
    [[nodiscard]] bool isOnScreen() const;

    QXTabBar* m_tabBar = nullptr;
    QWidget* m_containerView = nullptr;
    QList<QPointer<Screen>> m_children;
    /// Children the navigator holds: not ours to delete.
    QSet<const Screen*> m_borrowed;
    QPointer<Screen> m_selected;
    int m_selectedIndex = kNotFound;
    bool m_viewReady = false;
    bool m_tabTouched = false; // within a touch of a tab
    Transition m_transition;
};
