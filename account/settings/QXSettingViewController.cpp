/*
 * Builds the settings list and sends each tap to its action. The constructor reads the account
 * type once into m_hasPassword and makes all ten rows. createModel groups them into six sections,
 * leaving out the password row when there is no password, and installs a data source that draws
 * every subtitle row with a plain-height cell. didSelectObject compares the tapped item by
 * identity with the score, help and sign-out rows. Any other row falls through to onItemSelected,
 * which pushes the screen whose class name the row carries in its userInfo.
 */
#include "account/settings/QXSettingViewController.h"

#include "account/settings/QXFlowSettingViewController.h"
#include "account/settings/QXModifyPasswordViewController.h"
#include "account/settings/QXPrivateSettingViewController.h"
#include "account/settings/QXSignOut.h"
#include "core/app/AppAccount.h"
#include "core/navigation/AppMap.h"
#include "platform/device/SystemUrls.h"
#include "platform/framework/table/TableSubtitleItem.h"
#include "platform/framework/table/TableSubtitleItemCell.h"
#include "platform/kit/ModalPresenter.h"
#include "platform/kit/NavigationStack.h"
#include "platform/store/UserDefaults.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/base/QXSectionDataSource.h"

#include <QUrl>

namespace {

// Screens of other parts of the account pages, reached by class name only.
const QString kAuthentClass = QStringLiteral("QXAuthentViewController");
const QString kSynchroClass = QStringLiteral("QXSynchroViewController");
const QString kFeedBackClass = QStringLiteral("QXFeedBackViewController");
const QString kAboutUsClass = QStringLiteral("QXAboutUsViewController");
const QString kHelpClass = QStringLiteral("QXHelpViewController");

// A row of an icon and its text, as high as a plain row: the subtitle is never used.
class SettingRowCell final : public TableSubtitleItemCell
{
public:
    // makeItem always passes an empty subtitle, so the default row height is enough for these
    // rows.
    [[nodiscard]] static qreal rowHeightForObject(const TableView*, const TableItemPtr&)
    {
        return kDefaultRowHeight;
    }
};

class SettingDataSource final : public QXSectionDataSource
{
public:
    using QXSectionDataSource::QXSectionDataSource;

    TableCellClass cellClassForObject(
        const TableView* tableView, const TableItemPtr& object) const override
    {
        // Only subtitle items get the icon row cell; every other item keeps the base data source's
        // choice of cell.
        if (dynamic_cast<const TableSubtitleItem*>(object.get()))
            return TableCellClass::of<SettingRowCell>();
        return QXSectionDataSource::cellClassForObject(tableView, object);
    }
};

} // namespace

QXSettingViewController::QXSettingViewController(QWidget* parent)
    : QXTableViewController(parent)
{
    setTitle(QStringLiteral("设置"));
    setTableViewStyle(TableView::Style::Grouped);
    setVariableHeightRows(true);
    const QXAccountType type = AppAccount::account().type();
    // Every account type other than these two, the anonymous type included, keeps the password
    // row.
    m_hasPassword = type != QXAccountTypeSina && type != QXAccountTypeTencent;

    // These three rows take the class name from each screen's own kClassName; the authentication,
    // sync, feedback and about rows use the string constants above.
    m_itemFlowSetting = makeItem(QStringLiteral("省流量模式"), "ico_929.png",
        QString(QXFlowSettingViewController::kClassName));
    m_itemPrivateSetting = makeItem(QStringLiteral("个人设置"), "ico_930.png",
        QString(QXPrivateSettingViewController::kClassName));
    m_itemModifyPassword = makeItem(QStringLiteral("修改密码"), "ico_931.png",
        QString(QXModifyPasswordViewController::kClassName));
    m_itemAuthentication = makeItem(QStringLiteral("咕认证"), "ico_932.png", kAuthentClass);
    m_itemSynchroSetting = makeItem(QStringLiteral("同步设置"), "ico_933.png", kSynchroClass);
    // The score, help and sign-out rows carry no class name; didSelectObject handles them by
    // identity before onItemSelected could be reached.
    m_itemScore = makeItem(QStringLiteral("给duv评分"), "ico_937.png");
    m_itemFeedBack = makeItem(QStringLiteral("意见反馈"), "ico_938.png", kFeedBackClass);
    m_itemAboutUs = makeItem(QStringLiteral("关于我们"), "ico_939.png", kAboutUsClass);
    m_itemHelp = makeItem(QStringLiteral("使用帮助"), "ico_940.png");
    m_itemSignOut = makeItem(QStringLiteral("退出当前帐号"), "ico_941.png");
}

QXSettingViewController::~QXSettingViewController() = default;

QXSettingViewController::Item QXSettingViewController::makeItem(
    const QString& text, const char* icon, const QString& screenClass)
{
    auto item = TableSubtitleItem::itemWithText(text, QString(), QString::fromLatin1(icon));
    // With no class, userInfo stays unset; onItemSelected reads that as an empty string and does
    // nothing.
    if (!screenClass.isEmpty())
        item->setUserInfo(screenClass);
    return item;
}

void QXSettingViewController::createModel()
{
    // The second section holds three rows for a password account, but only two (private settings
    // and authentication) for one of the two micro-blog types.
    QList<TableItemPtr> account { m_itemPrivateSetting };
    if (m_hasPassword)
        account.append(m_itemModifyPassword);
    account.append(m_itemAuthentication);
    const QList<TableSection> sections {
        { QString(), { m_itemFlowSetting } },
        { QString(), account },
        { QString(), { m_itemSynchroSetting } },
        { QString(), { m_itemScore, m_itemFeedBack, m_itemAboutUs } },
        { QString(), { m_itemHelp } },
        { QString(), { m_itemSignOut } },
    };
    setDataSource(new SettingDataSource(sections, this));
}

void QXSettingViewController::didSelectObject(
    const TableItemPtr& object, const IndexPath& indexPath)
{
    // The base class sees every tap first; the null check guards only the dispatch below.
    QXTableViewController::didSelectObject(object, indexPath);
    if (!object)
        return;
    // The match is by pointer, so only the very items built in the constructor trigger these
    // actions.
    if (object == m_itemScore)
        onScoreSelected();
    else if (object == m_itemHelp)
        onHelpSelected();
    else if (object == m_itemSignOut)
        onItemSignOut();
    else
        onItemSelected(object);
}

void QXSettingViewController::onItemSelected(const TableItemPtr& item)
{
    const auto* row = dynamic_cast<const TableSubtitleItem*>(item.get());
    NavigationStack* stack = navigationStack();
    // A non-subtitle item, or a screen outside any navigation stack, does nothing.
    if (!row || !stack)
        return;
    const QString screenClass = row->userInfo().toString();
    if (screenClass.isEmpty())
        return;
    // Ownership of the new screen moves into the stack.
    if (std::unique_ptr<Screen> screen = AppMap::map()->createScreen(screenClass))
        stack->push(std::move(screen), true);
}

QString QXSettingViewController::storeReviewAddress()
{
    // The value is trimmed first, so a setting made only of spaces falls back to the built-in
    // address as if it were absent.
    const QString address = UserDefaults::standard().stringValue(kStoreReviewAddressKey).trimmed();
    return address.isEmpty() ? QString(kDefaultStoreReviewAddress) : address;
}

void QXSettingViewController::onScoreSelected()
{
    SystemUrls::shared().openUrl(QUrl(storeReviewAddress()));
}

void QXSettingViewController::onHelpSelected()
{
    // Without a modal presenter for this widget, the help row does nothing.
    ModalPresenter* presenter = ModalPresenter::forWidget(this);
    if (!presenter)
        return;
    // The pages take themselves down at their end and leave this screen as it was.
    if (std::unique_ptr<Screen> help = AppMap::map()->createScreen(kHelpClass))
        presenter->present(std::move(help), ModalOptions { .animated = true });
}

void QXSettingViewController::onItemSignOut()
{
    QXAlertViewManager* alerts = QXAlertViewManager::sharedAlertViewManager();
    // The callback captures nothing from this screen; a second confirmation while a sign-out is
    // under way is refused by QXSignOut::start itself.
    alerts->createAlertViewWithTitle(
        kSignOutTitle, kSignOutMessage, QStringLiteral("确定"), QStringLiteral("取消"),
        [](bool confirmed) {
            if (confirmed)
                QXSignOut::start();
        },
        this);
    alerts->show();
}
