/*
 * Runs the MSN sign-in screen. A grouped table holds the user-name and password fields, and both
 * the bar's 登录 button and the password field's return key call loginMSN. The owned
 * MSNInvitationDelegate reports back through didFinishLoginMSN or didFailLoginMSN. On success the
 * screen pushes the contact list built from the delegate's two arrays; on failure it replaces the
 * loading view with an alert.
 */
#include "people/addfriends/MSNViewController.h"

#include "account/signin/FormField.h"
#include "people/addfriends/MSNFriendsListViewController.h"
#include "platform/framework/StyledButton.h"
#include "platform/framework/table/TableControlItem.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Keyboard.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationStack.h"
#include "platform/kit/Timer.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/base/QXSectionDataSource.h"
#include "shell/style/QXBarButtonItem.h"

#include <QLineEdit>

namespace {

constexpr int kKeyboardDelayMs = 100;
constexpr int kHttpRefused = 400;

} // namespace

MSNViewController::MSNViewController(QWidget* parent)
    : TableScreen(parent)
    , m_invitationDelegate(new MSNInvitationDelegate(this, this))
{
    setTitle(QStringLiteral("邀请MSN好友"));
    setTableViewStyle(TableView::Style::Grouped);
    auto* login = new QXBarButtonItem(QXBarButtonKindDone, this, &MSNViewController::loginMSN);
    login->button()->setTitle(QStringLiteral("登录"));
    login->button()->setAccessibleName(QStringLiteral("登录"));
    setRightBarItem(login);

    m_username = FormField::make(QStringLiteral("请输入用户名"), this);
    m_username->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    m_password = FormField::make(QStringLiteral("请输入密码"), this);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setInputMethodHints(
        Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    for (QLineEdit* field : { m_username.data(), m_password.data() })
        field->setClearButtonEnabled(true);
    Keyboard::setReturnKeyType(m_username, Qt::EnterKeyNext);
    Keyboard::setReturnKeyType(m_password, Qt::EnterKeyDone);
    // Return in the user-name field moves to the password field instead of signing in.
    connect(m_username, &QLineEdit::returnPressed, this, [this] { m_password->setFocus(); });
    connect(m_password, &QLineEdit::returnPressed, this, &MSNViewController::loginMSN);
}

MSNViewController::~MSNViewController() = default;

void MSNViewController::createModel()
{
    setDataSource(new QXSectionDataSource(
        { TableSection { QStringLiteral("登录MSN"),
            {
                TableControlItem::itemWithCaption(QStringLiteral("用户名："), m_username),
                TableControlItem::itemWithCaption(QStringLiteral("   密码："), m_password),
            } } },
        this));
}

// The footer note is built once the table view exists. It sits in a 320 by 60 holder, with its
// label inset 10 from the left and 8 from the top.
void MSNViewController::viewDidLoad()
{
    TableScreen::viewDidLoad();
    // The note sits a little below the form.
    auto* holder = new QWidget();
    holder->resize(320, 60);
    auto* footer = new Label(kFooter, holder);
    footer->setFont(Fonts::system(13));
    footer->setTextColor(QColor(76, 86, 108));
    footer->setShadowColor(Qt::white);
    footer->setShadowOffset(QPointF(0, 1));
    footer->setNumberOfLines(0);
    footer->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    footer->setGeometry(10, 8, 300, 44);
    tableView()->setTableFooterView(holder);
}

void MSNViewController::viewDidAppear(bool animated)
{
    TableScreen::viewDidAppear(animated);
    // The delayed focus holds a guarded pointer, so it does nothing if the field is gone. It also
    // never moves focus into a field the member has already filled.
    const QPointer<QLineEdit> field = m_username;
    Timer::singleShot(kKeyboardDelayMs, this, [field] {
        if (field && field->text().isEmpty())
            field->setFocus();
    });
}

void MSNViewController::loginMSN()
{
    // Both values are trimmed, so a value of blanks alone counts as empty and only shows
    // kMissingMessage.
    const QString username = m_username->text().trimmed();
    const QString password = m_password->text().trimmed();
    if (username.isEmpty() || password.isEmpty()) {
        QXAlertViewManager::sharedAlertViewManager()->showAlertView(kMissingMessage);
        return;
    }
    // The keyboard goes down with the form.
    for (QLineEdit* field : { m_username.data(), m_password.data() })
        field->clearFocus();
    QXAlertViewManager::sharedAlertViewManager()->showLoadingView(kCheckingMessage, this);
    m_invitationDelegate->loginMSN(username, password);
    // The password field is emptied right after the request is built, so a retry needs the
    // password typed again.
    m_password->clear();
}

void MSNViewController::didFinishLoginMSN()
{
    QXAlertViewManager::sharedAlertViewManager()->dismiss(this);
    // The list is built from the two arrays readLoginReply filled for this login.
    pushOnStack(std::make_unique<MSNFriendsListViewController>(
        m_invitationDelegate->vvkUserArray(), m_invitationDelegate->msnUserArray()));
}

void MSNViewController::didFailLoginMSN(const QXError& error)
{
    // A refused account and an unreachable server are different troubles.
    const bool refused = error.code() >= kHttpRefused && error.code() < 500;
    // Example: code 401 gives kRefusedTitle and kRefusedMessage, while code 503 or 0 gives
    // kNetworkTitle and kNetworkMessage.
    QXAlertViewManager::sharedAlertViewManager()->dismissWithFailedTitle(
        refused ? kRefusedTitle : kNetworkTitle, refused ? kRefusedMessage : kNetworkMessage, this);
}
