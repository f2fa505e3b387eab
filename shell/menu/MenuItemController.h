#pragma once

#include "platform/framework/table/TableScreen.h"
#include "shell/menu/MenuScreenHooks.h"

#include <QList>
#include <QPointer>
#include <QRect>

class MenuViewController;
class QXMenuDataSource;
class QXMenuPublishPicker;
class QXMenuViewDelegate;

// The side menu in the container's left panel: on the dark grey list, the member's
// profile row and the seven destinations (the messages row with the unread count), and
// the publish chooser laid over the rows at the left edge. A row switches the container's
// centre to that row's destination; a chooser sector opens the matching compose screen.
//
// The menu knows its container without keeping it alive (the container owns the menu).
// It listens for profile changes and for the broadcasts that change the unread count.
// Main thread only.
class MenuItemController final : public TableScreen
{
    Q_OBJECT

public:
    static constexpr QRect kPickerFrame { -110, 133, 240, 240 };

    explicit MenuItemController(MenuViewController* controller, QWidget* parent = nullptr);
    ~MenuItemController() override;

    /// The rows, in menu order; the data source shows exactly these objects.
    [[nodiscard]] const QList<TableItemPtr>& items() const { return m_items; }
    void setItems(const QList<TableItemPtr>& items);
    [[nodiscard]] MenuViewController* controller() const { return m_controller; }
    [[nodiscard]] QXMenuPublishPicker* picker() const { return m_picker; }
    [[nodiscard]] QXMenuDataSource* menuDataSource() const;

    /// The chooser was released on a sector: opens its compose screen.
    void publish();
    /// Rewrites the profile row from the account and shows it again.
    void updateUserInfo();
    /// Asks the notification center for the unread total and shows it on the messages row.
    void updateBadgeInfo();
    /// Runs the row curve at the current scroll position.
    void layoutRowCurve();

    void didSelectObject(const TableItemPtr& object, const IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    [[nodiscard]] TableViewDelegate* createDelegate() override;
    void didShowModel(bool firstTime) override;

private:
    void compose(QXPostType type);
    /// An event needs a phone-verified account: others are asked to verify first.
    void composeEvent();
    void askForAuthentication();
    void openFromMenu(std::unique_ptr<Screen> screen);
    void refreshRow(int row);

    QPointer<MenuViewController> m_controller;
    QList<TableItemPtr> m_items;
    QXMenuPublishPicker* m_picker = nullptr;
    QPointer<QXMenuViewDelegate> m_menuDelegate;
};
