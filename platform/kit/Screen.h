#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

class NavigationStack;

// Base of every screen. A container (Window, NavigationStack, later the side panel
// and modal presenter) owns its screens and drives their life cycle:
//   viewDidLoad            once, before the screen first appears (or loadViewIfNeeded)
//   viewWillAppear(a)      ... viewDidAppear(a)
//   viewWillDisappear(a)   ... viewDidDisappear(a)
// Containers call beginAppearanceTransition()/endAppearanceTransition(); repeated
// calls in the same direction are ignored, so a hook never runs twice in a row.
//
// Typing ends with the screen it is in: as a screen begins to disappear (another
// pushed or presented over it, popped, switched away), a field in it gives up the
// focus and the keyboard goes. A field of the screen's own goes before its
// viewWillDisappear (the screen still hears the keyboard go, with appearance()
// Disappearing); one in a child screen goes with that child's own disappearance as
// the container passes it on, else right after the container's viewWillDisappear.
class Screen : public QWidget
{
    Q_OBJECT

public:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    explicit Screen(QWidget* parent = nullptr);
    ~Screen() override;

    /// Screens alive right now (tests look for leaks with it).
    [[nodiscard]] static int liveCount();

    [[nodiscard]] QString title() const { return m_title; }
    void setTitle(const QString& title);

    /// Navigation items shown by the bar while this screen is on top. The screen owns
    /// them; setting a new item deletes the one it replaces.
    void setLeftBarItem(QWidget* item);
    void setRightBarItem(QWidget* item);
    /// Replaces the title text in the bar.
    void setTitleView(QWidget* view);
    [[nodiscard]] QWidget* leftBarItem() const { return m_leftItem; }
    [[nodiscard]] QWidget* rightBarItem() const { return m_rightItem; }
    [[nodiscard]] QWidget* titleView() const { return m_titleView; }

    /// Whether a stack adds its back item when this screen is second or later and has
    /// no left item of its own. Screens that put their own left item later say false.
    [[nodiscard]] virtual bool wantsBackItem() const { return true; }

    /// The stack this screen is in, or null.
    [[nodiscard]] NavigationStack* navigationStack() const;
    /// Pushes `screen` on the stack this screen is in; without a stack it is dropped.
    /// Returns whether it was pushed.
    bool pushOnStack(std::unique_ptr<Screen> screen, bool animated = true);

    [[nodiscard]] bool hidesNavigationBar() const { return m_hidesNavigationBar; }
    void setHidesNavigationBar(bool hides);

    /// Whether the container deletes this screen once it is removed (popped,
    /// replaced). Screens kept elsewhere (held instances) turn it off.
    [[nodiscard]] bool deletesWhenRemoved() const { return m_deletesWhenRemoved; }
    void setDeletesWhenRemoved(bool deletes) { m_deletesWhenRemoved = deletes; }

    [[nodiscard]] bool isViewLoaded() const { return m_viewLoaded; }
    void loadViewIfNeeded();

    [[nodiscard]] Appearance appearance() const { return m_appearance; }
    [[nodiscard]] bool isAppeared() const { return m_appearance == Appearance::Appeared; }

    /// Container side of the life cycle.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    /// For a container that shows a screen already on screen once more (a tab touched
    /// again): will-appear runs again, and endAppearanceTransition() brings did-appear.
    /// A screen not on screen begins appearing as with beginAppearanceTransition().
    void beginReappearance(bool animated);

signals:
    /// Title, title view or bar items changed (the bar refreshes).
    void navigationItemsChanged();
    void hidesNavigationBarChanged();

protected:
    virtual void viewDidLoad() { }
    virtual void viewWillAppear(bool animated) { }
    virtual void viewDidAppear(bool animated) { }
    virtual void viewWillDisappear(bool animated) { }
    virtual void viewDidDisappear(bool animated) { }

    void showEvent(QShowEvent* event) override;

private:
    enum class TypingIn { OwnViews, AnyView };

    friend class NavigationStack;
    void endTyping(TypingIn where);
    void replaceItem(QPointer<QWidget>& slot, QWidget* item);
    void setNavigationStack(NavigationStack* stack);
    /// The automatic back item a stack made for this screen (owned by the screen).
    QPointer<QWidget> m_backItem;

    QString m_title;
    QPointer<QWidget> m_leftItem;
    QPointer<QWidget> m_rightItem;
    QPointer<QWidget> m_titleView;
    QPointer<QWidget> m_navigationStack; // a NavigationStack
    Appearance m_appearance = Appearance::Disappeared;
    bool m_lastAnimated = false;
    bool m_viewLoaded = false;
    bool m_loadingView = false;
    bool m_hidesNavigationBar = false;
    bool m_deletesWhenRemoved = true;
};
