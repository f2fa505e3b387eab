/*
 * Runs the screen shown after an authentication. A header names the account's e-mail or phone,
 * depending on the title. A grouped table of three settings rows each push an editor, and the
 * editors write back through the setters and reloadData(). createModel() starts the edited values
 * from the account. saveChanges() sends them only if one differs, and it copies them into the
 * account only on success. finish() reports to a live delegate, or else pops the screen.
 */
#include "account/authent/QXAuthentFinishViewController.h"

#include "account/authent/QXAuthentMessages.h"
#include "account/authent/QXAuthentViews.h"
#include "account/authent/QXAuthenticateDelegate.h"
#include "account/authent/QXHomeAddressViewController.h"
#include "account/authent/QXRealInformationRequestHandler.h"
#include "account/authent/QXTrueNameViewController.h"
#include "account/authent/QXWorkViewController.h"
#include "core/app/AppAccount.h"
#include "platform/framework/table/TableSettingsItem.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationStack.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/base/QXListDataSource.h"
#include "shell/style/QXBarButtonItem.h"

namespace {

// +--------------------------------+  header: 10 pt of air, then 100
// | user@example.com / 13800000001 |  y 10, 20 high, 15
// | 您已认证成功                     |  y 35, 20 high, 15
// | 以下资料默认不公开，仅在为你推荐 |  y 60, 40 high, 14, two lines
// | 好友或将你推荐给他人时做更准确的匹配。|
// +--------------------------------+
constexpr int kHeaderTop = 10;
// With kHeaderTop the header is 114 high. The note starts at y 70 and is 44 high, so it ends
// exactly at 114.
constexpr int kHeaderHeight = 104; // two lines of 14 need a little more than 40

QString shown(const QString& value)
{
    // This is used only when the rows are first built. reloadData() shows the raw value.
    return value.isEmpty() ? QXAuthentFinishViewController::kNotFilled : value;
}

Label* headerLabel(QWidget* parent, const QRect& frame, int size, const QString& text = {})
{
    auto* label = new Label(text, parent);
    label->setGeometry(frame);
    label->setFont(Fonts::system(size));
    label->setBackgroundColor(Qt::transparent);
    return label;
}

} // namespace

QXAuthentFinishViewController::QXAuthentFinishViewController(
    QXAuthenticateDelegate* delegate, QWidget* parent)
    : QXTableViewController(parent)
    , m_delegate(delegate)
    , m_requestHandler(new QXRealInformationRequestHandler(this))
{
    setTableViewStyle(TableView::Style::Grouped);
    setVariableHeightRows(true);
    setLeftBarItem(
        new QXBarButtonItem(QXBarButtonKindBack, this, &QXAuthentFinishViewController::cancel));
    setRightBarItem(new QXBarButtonItem(
        QXBarButtonKindSave, this, &QXAuthentFinishViewController::saveChanges));
}

QXAuthentFinishViewController::~QXAuthentFinishViewController() = default;

void QXAuthentFinishViewController::setFinishViewTitle(const QString& title)
{
    setTitle(title);
    m_finishTitle = title;
    applyUserInfo();
}

void QXAuthentFinishViewController::applyUserInfo()
{
    // The title can be set before the view loads. setupHeader() calls this again once the label
    // exists, so either order fills it.
    if (!m_userInfoLabel)
        return;
    const AppAccount& account = AppAccount::account();
    if (m_finishTitle == kMailTitle)
        m_userInfoLabel->setText(account.email());
    else if (m_finishTitle == kPhoneTitle)
        m_userInfoLabel->setText(account.phone());
    else
        m_userInfoLabel->setText(QString());
}

void QXAuthentFinishViewController::createModel()
{
    const AppAccount& account = AppAccount::account();
    m_homeAddress = account.home();
    // The account keeps only the work name, so the index starts as kNone. An unedited work type is
    // therefore never sent as an index.
    m_work = WorkType { WorkType::kNone, account.work() };
    m_realName = account.realname();
    m_itemAddress = TableSettingsItem::itemWithCaption(
        QStringLiteral("居住地"), shown(m_homeAddress), [this] { onAddress(); });
    m_itemWork = TableSettingsItem::itemWithCaption(
        QStringLiteral("工作类型"), shown(m_work.work), [this] { onWork(); });
    m_itemRealName = TableSettingsItem::itemWithCaption(
        QStringLiteral("真实姓名"), shown(m_realName), [this] { onName(); });
    setDataSource(new QXListDataSource({ m_itemAddress, m_itemWork, m_itemRealName }));
}

void QXAuthentFinishViewController::viewDidLoad()
{
    QXTableViewController::viewDidLoad();
    setupHeader();
}

void QXAuthentFinishViewController::setupHeader()
{
    auto* header = new QWidget();
    header->resize(width(), kHeaderTop + kHeaderHeight);
    // The first line is left without text here. applyUserInfo() fills it from the title.
    m_userInfoLabel = headerLabel(header, QRect(10, kHeaderTop + 10, 300, 20), 15);
    headerLabel(header, QRect(10, kHeaderTop + 35, 300, 20), 15, QStringLiteral("您已认证成功"));
    Label* note = headerLabel(header, QRect(10, kHeaderTop + 60, 300, 44), 14,
        QStringLiteral("以下资料默认不公开，仅在为你推荐好友或将你推荐给他人时做更准确的匹配。"));
    note->setNumberOfLines(2);
    note->setLineBreakMode(LineBreakMode::WordWrap);
    applyUserInfo();
    tableView()->setTableHeaderView(header);
}

void QXAuthentFinishViewController::didSelectObject(const TableItemPtr& object, const IndexPath&)
{
    // Only settings rows respond to a tap. Any other item is ignored.
    if (const auto* item = dynamic_cast<const TableSettingsItem*>(object.get()))
        item->trigger();
}

void QXAuthentFinishViewController::onAddress()
{
    pushOnStack(std::make_unique<QXHomeAddressViewController>(this));
}

void QXAuthentFinishViewController::onWork()
{
    pushOnStack(std::make_unique<QXWorkViewController>(this));
}

void QXAuthentFinishViewController::onName()
{
    pushOnStack(std::make_unique<QXTrueNameViewController>(this));
}

void QXAuthentFinishViewController::reloadData()
{
    // Before createModel() has run, there are no rows to update.
    if (!m_itemAddress)
        return;
    // "未填写" is only the first word: after an edit an empty value shows empty.
    m_itemAddress->setText(m_homeAddress);
    m_itemWork->setText(m_work.work);
    m_itemRealName->setText(m_realName);
    if (hasTableView())
        tableView()->reloadData();
}

bool QXAuthentFinishViewController::hasChanges() const
{
    const AppAccount& account = AppAccount::account();
    // Work is compared by name only. Picking a different row with the same name counts as no
    // change.
    return account.home() != m_homeAddress || account.work() != m_work.work
        || account.realname() != m_realName;
}

bool QXAuthentFinishViewController::isSaving() const
{
    return m_requestHandler->hasRequestsInFlight();
}

void QXAuthentFinishViewController::saveChanges()
{
    // While a save is in flight, further taps are ignored, so the values are never sent twice.
    if (isSaving())
        return;
    if (!hasChanges()) {
        // Nothing changed, so the screen leaves as saved without any request.
        finish(true);
        return;
    }
    QXRealInformationRequestHandler::Values values;
    values.homeAddress = m_homeAddress;
    // Every picked work type is sent, the first row too.
    if (m_work.isChosen())
        values.work = m_work.index;
    values.realName = m_realName;
    m_requestHandler->save(
        values,
        [this] {
            AppAccount& account = AppAccount::account();
            // The account takes the values only after the server has accepted them.
            account.setHome(m_homeAddress);
            account.setWork(m_work.work);
            account.setRealname(m_realName);
            finish(true);
        },
        [this](const QXError& error) {
            // The edited values stay on the screen for another try.
            QXAlertViewManager* alerts = QXAlertViewManager::sharedAlertViewManager();
            alerts->createAlertViewWithTitle(QXAuthentMessages::kSaveFailureTitle,
                QXAuthentMessages::saveFailure(error), QStringLiteral("确定"), {}, this);
            alerts->show();
        });
}

void QXAuthentFinishViewController::cancel()
{
    finish(false);
}

void QXAuthentFinishViewController::finish(bool saved)
{
    // The delegate is used only while it is still alive. A dead or absent one falls through to
    // popping the screen.
    if (QXAuthenticateDelegate* delegate = m_delegate.get()) {
        if (saved)
            delegate->authenticateDidFinish(this);
        else
            delegate->authenticateDidCancel(this);
        return;
    }
    if (NavigationStack* stack = navigationStack())
        stack->pop(true);
}
