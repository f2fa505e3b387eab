#pragma once

#include "core/navigation/QXRoutes.h"
#include "platform/framework/NavigatorContainer.h"
#include "platform/framework/table/TableItem.h"
#include "platform/kit/SidePanelContainer.h"

#include <QLatin1String>
#include <QList>
#include <QPointer>
#include <memory>

class MenuItemController;
class NavigationStack;
class QXUserRequestHandler;
class TourManager;

// The signed-in member's root screen, held by the navigator for "qx://main": a side
// panel container with the menu (MenuItemController) in its left panel and, in the
// centre, one navigation stack per menu row, from the rows' routes. The first centre's
// stack is built when the screen loads, the others a turn after it first appears (or
// sooner: when a row is chosen, when a destination's held screen opens from elsewhere,
// when the whole list is asked for). A row whose route opens no screen gets no stack;
// the indexes here are menu rows, so every other row still selects its own stack and
// that row selects nothing. The member's own row reads the account each time the screen
// appears: the screen may be built while the sign-in's answer is still on its way.
//
// The root screen of the centre stack carries the menu button. Selecting a row with the
// menu open slides the old centre off to the right, swaps in the chosen stack (back at
// its root) and slides it back; with the menu closed the swap is immediate. While the
// container is the navigator's root, every pushed route lands on the centre stack.
// Around the menu's opening it hides the notification bar, refreshes the unread badge
// and shows the menu's coach mark once per member; after closing, the notification
// bar comes back. On appearing it asks a member marked for it to rate the app.
//
// Ownership: the container owns the menu and the stacks; the menu only points back.
// Main thread only.
class MenuViewController final : public SidePanelContainer, public NavigatorContainer
{
    Q_OBJECT

public:
    static constexpr QLatin1String kRoute = QXRoutes::kMain;
    static constexpr QLatin1String kClassName { "MenuViewController" };
    /// Row of the member's own profile, shown first after sign-up.
    static constexpr int kProfileIndex = 0;
    /// Row of the feed, shown first otherwise.
    static constexpr int kFeedIndex = 1;

    explicit MenuViewController(QWidget* parent = nullptr);
    ~MenuViewController() override;

    [[nodiscard]] MenuItemController* menuItemController() const;
    /// The stack in the centre, or null before the screen has loaded.
    [[nodiscard]] NavigationStack* centerController() const;
    /// The stacks, one per menu row that has a screen, in menu order; builds those not
    /// chosen yet.
    [[nodiscard]] QList<NavigationStack*> viewControllers();
    /// Replaces the stacks (the container owns them), stack n for row n; the centre stays
    /// unless it is gone.
    void setViewControllers(const QList<NavigationStack*>& stacks);
    /// The menu row of the centre stack, -1 when none.
    [[nodiscard]] int selectedIndex() const;

    /// Shows the stack of menu row `index` at its root. A row without a stack is ignored.
    void setSelectedIndex(int index, bool animated = false);
    /// The same for a stack of the list; any other stack is ignored.
    void setSelectedViewController(NavigationStack* stack, bool animated = false);

    /// Puts the menu button on the new centre stack's top screen, then makes it the centre.
    void setCenterScreen(Screen* screen) override;

    [[nodiscard]] NavigationStack* navigatorStack() const override { return centerController(); }
    [[nodiscard]] TourManager* tourManager() const { return m_tourManager.get(); }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    [[nodiscard]] bool leftPanelWillOpen() override;
    void leftPanelDidClose() override;

private:
    struct Destination
    {
        int row = -1;
        QPointer<NavigationStack> stack;
        bool resolved = false; // its stack was made, or the row was found to have none
    };

    void buildStacks();
    /// Builds the stack of every row that has none yet.
    void buildEveryStack();
    void setDestinations(const QList<Destination>& destinations);
    /// The stacks built so far, in menu order.
    [[nodiscard]] QList<NavigationStack*> builtStacks() const;
    /// The stack of a menu row, built on the first call; null for a row without one.
    [[nodiscard]] NavigationStack* stackOfRow(int row);
    /// Makes the stack of `destination` unless that was done before.
    void resolve(Destination& destination);
    [[nodiscard]] int rowOfStack(const NavigationStack* stack) const;
    /// The stack of a destination row, its root the row's screen; null for other rows.
    [[nodiscard]] static std::unique_ptr<NavigationStack> stackForItem(const TableItemPtr& item);
    void keepStack(NavigationStack* stack);
    void showRatingPrompt();
    void answerRating(bool rate);

    QList<Destination> m_viewControllers;
    std::unique_ptr<TourManager> m_tourManager;
    QPointer<QXUserRequestHandler> m_userRequestHandler;
    bool m_askingForRating = false;
    bool m_restScheduled = false; // the stacks not chosen yet, built after the first appearance
};
