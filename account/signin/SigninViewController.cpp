/*
 * Runs the sign-in screen: a grouped table with the username and password fields, then two
 * micro-blog rows whose app routes call back into this screen. signin() checks the fields before
 * the SigninDelegate does the network work, while forget() and feedback() drop the keyboard before
 * leaving. The fields must exist before the KeyboardCloser and createModel() use them.
 */
#include "account/signin/SigninViewController.h"

#include "account/common/QXAccountChecks.h"
#include "account/signin/FormField.h"
#include "account/signin/KeyboardCloser.h"
#include "account/signin/SigninDelegate.h"
#include "account/signin/SigninTableViewDelegate.h"
#include "core/model/QXUtilities.h"
#include "core/navigation/AppMap.h"
#include "platform/framework/table/TableControlItem.h"
#include "platform/framework/table/TableSubtitleItem.h"
#include "platform/kit/Keyboard.h"
#include "platform/kit/ModalPresenter.h"
#include "platform/kit/NavigationStack.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/base/QXSectionDataSource.h"
#include "shell/style/QXBarButtonItem.h"

#include <QLineEdit>

const QString SigninViewController::kUsernamePlaceholder = QStringLiteral("手机号/邮箱/用户名");
const QString SigninViewController::kPasswordPlaceholder = QStringLiteral("密码");

namespace {
// The forget link always opens the e-mail form (type 1); the mobile form is reachable only by URL.
const QString kForgetPasswordByEmailUrl = QStringLiteral("qx://account/forgetpassword/1");
const QString kFeedbackClass = QStringLiteral("QXFeedBackViewController");
} // namespace

SigninViewController::SigninViewController(QWidget* parent)
    : QXTableViewController(parent)
{
    setTitle(QStringLiteral("请登录"));
    setTableViewStyle(TableView::Style::Grouped);
    // The back item calls cancel(), which dismisses the modal rather than popping a stack.
    setLeftBarItem(new QXBarButtonItem(QXBarButtonKindBack, this, &SigninViewController::cancel));
    m_delegate = new SigninDelegate(this);
    // The micro-blog rows' routes call this screen; they leave with it.
    AppMap* map = AppMap::map();
    // Passing this as context ties each route to the screen.
    map->addActionRoute(AppMap::kSinaSigninRoute, this, [this] { signinViaSina(); });
    map->addActionRoute(AppMap::kTenrSigninRoute, this, [this] { signinViaTenr(); });
    setupFields();
    // Built after setupFields() so both fields are in its list.
    new KeyboardCloser(this, { m_usernameField, m_passwordField });
}

// The two routes go with this screen: they are bound to it.
SigninViewController::~SigninViewController() = default;

void SigninViewController::setupFields()
{
    m_usernameField = FormField::make(kUsernamePlaceholder, this);
    m_usernameField->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    Keyboard::setReturnKeyType(m_usernameField, Qt::EnterKeyNext);
    // Return in the username field moves on to the password field instead of sending.
    connect(m_usernameField, &QLineEdit::returnPressed, this, [this] {
        if (m_passwordField)
            m_passwordField->setFocus();
    });

    m_passwordField = FormField::make(kPasswordPlaceholder, this);
    Keyboard::setReturnKeyType(m_passwordField, Qt::EnterKeyDone);
    // Password echo masks the text, and the hints keep the input method from predicting or
    // capitalising it.
    m_passwordField->setEchoMode(QLineEdit::Password);
    m_passwordField->setInputMethodHints(
        Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    // Return in the password field sends the sign-in.
    connect(m_passwordField, &QLineEdit::returnPressed, this, &SigninViewController::signin);
}

void SigninViewController::createModel()
{
    // Section 0 holds the two fields; section 1 holds the micro-blog rows, and tapping one opens
    // its route, which calls signinViaSina() or signinViaTenr().
    const QList<TableItemPtr> fields {
        TableControlItem::itemWithCaption(QString(), m_usernameField),
        TableControlItem::itemWithCaption(QString(), m_passwordField),
    };
    const QList<TableItemPtr> microBlogs {
        TableSubtitleItem::itemWithText(QStringLiteral("使用新浪微博帐号登录"), QString(),
            QStringLiteral("bundle://signin-icon-sina@2x.png"), AppMap::kSinaSigninRoute),
        TableSubtitleItem::itemWithText(QStringLiteral("使用腾讯微博帐号登录"), QString(),
            QStringLiteral("bundle://signin-icon-tenr@2x.png"), AppMap::kTenrSigninRoute),
    };
    setDataSource(new QXSectionDataSource(
        { TableSection { QString(), fields }, TableSection { QString(), microBlogs } }, this));
}

TableViewDelegate* SigninViewController::createDelegate()
{
    return new SigninTableViewDelegate(this);
}

void SigninViewController::resignFields()
{
    // Only a field that has the focus gives it up, which closes the keyboard before leaving the
    // screen.
    for (QLineEdit* field : { m_usernameField.data(), m_passwordField.data() }) {
        if (field && field->hasFocus())
            field->clearFocus();
    }
}

void SigninViewController::signin()
{
    const QString username = QXUtilities::trimSpacesAndTabs(m_usernameField->text());
    // The password goes as typed: blanks are part of it.
    const QString password = m_passwordField->text();
    QXAlertViewManager* alerts = QXAlertViewManager::sharedAlertViewManager();
    // The username is checked first, so with both fields empty only the account alert shows and
    // the focus goes to the username.
    if (username.isEmpty()) {
        alerts->showAlertView(QStringLiteral("请输入帐户"));
        m_usernameField->setFocus();
        return;
    }
    if (password.isEmpty()) {
        alerts->showAlertView(QStringLiteral("请输入密码"));
        m_passwordField->setFocus();
        return;
    }
    m_delegate->signinWithOwner(username, password);
}

void SigninViewController::signinViaSina()
{
    m_delegate->signinWithSina();
}

void SigninViewController::signinViaTenr()
{
    m_delegate->signinWithTenr();
}

void SigninViewController::forget()
{
    // The keyboard goes down before the reset screen opens over this one.
    resignFields();
    AppMap::map()->openUrl(kForgetPasswordByEmailUrl);
}

void SigninViewController::feedback()
{
    resignFields();
    // The feedback composer belongs to another part of the app; until it is there the
    // link does nothing.
    pushOnStack(AppMap::map()->createScreen(kFeedbackClass));
}

void SigninViewController::cancel()
{
    // Closes the whole modal sign-in screen without signing in.
    ModalPresenter::dismissModal(this);
}
