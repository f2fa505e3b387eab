/*
 * A grouped table with two rows, e-mail and phone, whose status texts are read from AppAccount
 * each time the screen appears. createModel builds the two items, and each item's action calls
 * onMailAuthent or onPhoneAuthent. Selecting a row fires its action. That action pushes the finish
 * screen, titled for its kind, when the account already has that authentication, and the matching
 * authentication screen when it does not.
 */
#include "account/authent/QXAuthentViewController.h"

#include "account/authent/QXAuthentFinishViewController.h"
#include "account/authent/QXMailAuthentViewController.h"
#include "account/authent/QXPhoneAuthentViewController.h"
#include "core/app/AppAccount.h"
#include "platform/framework/table/TableSettingsItem.h"
#include "platform/kit/NavigationStack.h"
#include "shell/base/QXListDataSource.h"

QXAuthentViewController::QXAuthentViewController(QWidget* parent)
    : QXTableViewController(parent)
{
    setTitle(kTitle);
    setTableViewStyle(TableView::Style::Grouped);
    setVariableHeightRows(true);
}

QXAuthentViewController::~QXAuthentViewController() = default;

void QXAuthentViewController::createModel()
{
    // Both rows start as kNotAuthenticated and refreshRows sets the real texts. The items are kept
    // in members so refreshRows can change them after the data source has them.
    m_itemEmail = TableSettingsItem::itemWithCaption(
        QStringLiteral("邮箱认证"), kNotAuthenticated, [this] { onMailAuthent(); });
    m_itemPhone = TableSettingsItem::itemWithCaption(
        QStringLiteral("手机认证"), kNotAuthenticated, [this] { onPhoneAuthent(); });
    setDataSource(new QXListDataSource({ m_itemEmail, m_itemPhone }));
}

void QXAuthentViewController::viewWillAppear(bool animated)
{
    QXTableViewController::viewWillAppear(animated);
    // Runs on every appearance, so coming back from a completed authentication shows the new
    // state.
    refreshRows();
}

void QXAuthentViewController::refreshRows()
{
    (void)model(); // the rows exist once the model does
    // createModel sets both items together, so the e-mail item alone tells whether the rows exist.
    if (!m_itemEmail)
        return;
    const AppAccount& account = AppAccount::account();
    m_itemEmail->setText(account.isPrimaryAuthenticate() ? kAuthenticated : kNotAuthenticated);
    m_itemPhone->setText(account.isAdvanceAuthenticate() ? kAuthenticated : kNotAuthenticated);
    // Before the table view exists only the item texts change; the table reads them when it is
    // made.
    if (hasTableView())
        tableView()->reloadData();
}

void QXAuthentViewController::didSelectObject(const TableItemPtr& object, const IndexPath&)
{
    // Rows of any other item type do nothing; trigger runs the action given in createModel.
    if (const auto* item = dynamic_cast<const TableSettingsItem*>(object.get()))
        item->trigger();
}

void QXAuthentViewController::onMailAuthent()
{
    if (AppAccount::account().isPrimaryAuthenticate()) {
        auto finish = std::make_unique<QXAuthentFinishViewController>();
        finish->setFinishViewTitle(QXAuthentFinishViewController::kMailTitle);
        pushOnStack(std::move(finish));
        return;
    }
    // The phone screen gets no MenuViewController here, so it pops this stack when it leaves.
    pushOnStack(std::make_unique<QXMailAuthentViewController>());
}

void QXAuthentViewController::onPhoneAuthent()
{
    if (AppAccount::account().isAdvanceAuthenticate()) {
        auto finish = std::make_unique<QXAuthentFinishViewController>();
        finish->setFinishViewTitle(QXAuthentFinishViewController::kPhoneTitle);
        pushOnStack(std::move(finish));
        return;
    }
    pushOnStack(std::make_unique<QXPhoneAuthentViewController>());
}
