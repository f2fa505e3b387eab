/*
 * Manages the sync settings screen. It creates its own QXThirdpartManager and acts as both its
 * bind and unbind delegate. The constructor sets each row from the account's bindings and chooses
 * the listed rows; createModel puts them into one section. Tapping a row either asks before
 * unbinding or starts binding. The manager's callbacks then change the row text and reload the
 * table.
 */
#include "account/about/QXSynchroViewController.h"

#include "account/about/QXSynchroDataSource.h"
#include "core/app/AppAccount.h"
#include "core/binding/QXThirdpartManager.h"
#include "platform/net/NetError.h"
#include "shell/alert/QXAlertViewManager.h"

QXSynchroViewController::QXSynchroViewController(QWidget* parent)
    : QXTableViewController(parent)
    , m_manager(new QXThirdpartManager(this))
    , m_itemSina(std::make_shared<QXSynchroItem>(QXThirdPartSina, kSinaCaption))
    , m_itemTencent(std::make_shared<QXSynchroItem>(QXThirdPartTencent, kTencentCaption))
{
    setTitle(kTitle);
    setTableViewStyle(TableView::Style::Grouped);
    setVariableHeightRows(true);
    m_manager->setBindDelegate(this);
    m_manager->setUnbindDelegate(this);

    const AppAccount& account = AppAccount::account();
    m_itemSina->setBound(account.hasThirdparty(QXThirdPartSina));
    m_itemTencent->setBound(account.hasThirdparty(QXThirdPartTencent));
    // The service the member signed in with is not offered for binding.
    switch (account.type()) {
    case QXAccountTypeSina:
        // A member who signed in with Sina sees only the Tencent row, and the other way round.
        // Every other account type sees both rows.
        m_listed = { m_itemTencent };
        break;
    case QXAccountTypeTencent:
        m_listed = { m_itemSina };
        break;
    default:
        m_listed = { m_itemSina, m_itemTencent };
        break;
    }
}

// The manager ends its own authorization and requests.
QXSynchroViewController::~QXSynchroViewController() = default;

QString QXSynchroViewController::unbindQuestion(QXThirdPartType type)
{
    // Any type other than Sina gets the Tencent question.
    return type == QXThirdPartSina ? QStringLiteral("确定取消新浪微博绑定？")
                                   : QStringLiteral("确定取消腾讯微博绑定？");
}

QList<QXSynchroItemPtr> QXSynchroViewController::listedItems() const
{
    return m_listed;
}

void QXSynchroViewController::createModel()
{
    QList<TableItemPtr> rows;
    for (const QXSynchroItemPtr& item : m_listed)
        rows.append(item);
    setDataSource(new QXSynchroDataSource({ TableSection { QString(), rows } }, this));
}

void QXSynchroViewController::didSelectObject(const TableItemPtr& object, const IndexPath&)
{
    // The match uses pointer identity with the shared row items, not the rows' contents.
    if (object == m_itemSina)
        onSinaAuthent();
    else if (object == m_itemTencent)
        onTencentAuthent();
}

void QXSynchroViewController::onSinaAuthent()
{
    onAuthent(QXThirdPartSina);
}

void QXSynchroViewController::onTencentAuthent()
{
    onAuthent(QXThirdPartTencent);
}

void QXSynchroViewController::onAuthent(QXThirdPartType type)
{
    if (!m_manager)
        return;
    QXAlertViewManager* alerts = QXAlertViewManager::sharedAlertViewManager();
    // Whether to unbind is decided by the account's bindings, not by the row's text.
    if (AppAccount::account().hasThirdparty(type)) {
        const QString question = unbindQuestion(type);
        alerts->createAlertViewWithTitle(
            question, question, QStringLiteral("确定"), QStringLiteral("取消"),
            [self = QPointer<QXSynchroViewController>(this), type](bool confirmed) {
                if (confirmed && self && self->m_manager)
                    self->m_manager->unbind(type);
            },
            this);
        alerts->show();
        return;
    }
    m_manager->bind(type, this);
}

void QXSynchroViewController::setItemStatus(bool bound, QXThirdPartType type)
{
    if (type == QXThirdPartSina)
        m_itemSina->setBound(bound);
    else if (type == QXThirdPartTencent)
        m_itemTencent->setBound(bound);
}

void QXSynchroViewController::reloadRows()
{
    // The table may not exist yet when a callback comes, so the reload waits for it.
    if (hasTableView())
        tableView()->reloadData();
}

void QXSynchroViewController::bindDidFinish(const QXThirdPartPtr& thirdpart)
{
    // A finished bind with no third party changes nothing.
    if (!thirdpart)
        return;
    setItemStatus(true, thirdpart->type());
    reloadRows();
}

void QXSynchroViewController::bindDidFailWithError(const QXError& error, QXThirdPartType)
{
    // Giving up on the authorization is the member's choice, not a failure to report.
    if (error.code() == NetErrorCode::kCancelled)
        return;
    QXAlertViewManager::sharedAlertViewManager()->showAlertView(kBindFailedMessage);
}

void QXSynchroViewController::unbindDidFinish(QXThirdPartType thirdpart)
{
    // Clearing the account's record makes the next tap on the row bind instead of asking to
    // unbind.
    AppAccount::account().cleanThirdparty(thirdpart);
    setItemStatus(false, thirdpart);
    reloadRows();
}

void QXSynchroViewController::unbindDidFailWithError(const QXError&, QXThirdPartType)
{
    // The manager has told its own failure first; this one comes on top of it.
    QXAlertViewManager::sharedAlertViewManager()->showAlertView(kUnbindFailedMessage);
}
