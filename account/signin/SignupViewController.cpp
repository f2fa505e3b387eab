/*
 * Builds the sign-up form and checks its input before handing it to the delegate. The constructor
 * sets the back and done buttons, creates the delegate and then the fields; createModel places the
 * three fields and the show-password switch in one section, and createDelegate adds the terms
 * footer. Return moves focus from e-mail to nickname to password, and in the password field
 * submits just as "完成" does. signup trims and validates in a fixed order and stops at the first
 * fault with an alert and focus on that field.
 */
#include "account/signin/SignupViewController.h"

#include "account/common/QXAccountChecks.h"
#include "account/signin/FormField.h"
#include "account/signin/KeyboardCloser.h"
#include "account/signin/SignupDelegate.h"
#include "account/signin/SignupTableViewDelegate.h"
#include "core/model/QXUtilities.h"
#include "platform/framework/table/TableControlItem.h"
#include "platform/kit/Keyboard.h"
#include "platform/kit/ModalPresenter.h"
#include "platform/kit/Switch.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/base/QXSectionDataSource.h"
#include "shell/style/QXBarButtonItem.h"

#include <QLineEdit>

SignupViewController::SignupViewController(QWidget* parent)
    : QXTableViewController(parent)
{
    setTitle(QStringLiteral("注册新帐号"));
    setTableViewStyle(TableView::Style::Grouped);
    setLeftBarItem(new QXBarButtonItem(QXBarButtonKindBack, this, &SignupViewController::cancel));
    setRightBarItem(new QXBarButtonItem(QXBarButtonKindDone, this, &SignupViewController::signup));
    m_delegate = new SignupDelegate(this);
    setupFields();
    // The KeyboardCloser is given the field pointers, so setupFields must run before it or it
    // would receive nulls.
    new KeyboardCloser(this, { m_emailField, m_nicknameField, m_passwordField });
}

SignupViewController::~SignupViewController() = default;

void SignupViewController::setupFields()
{
    m_emailField = FormField::make(QStringLiteral("邮箱"), this);
    m_emailField->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    Keyboard::setReturnKeyType(m_emailField, Qt::EnterKeyNext);
    m_nicknameField = FormField::make(QStringLiteral("昵称"), this);
    Keyboard::setReturnKeyType(m_nicknameField, Qt::EnterKeyNext);
    m_passwordField = FormField::make(QStringLiteral("密码"), this);
    Keyboard::setReturnKeyType(m_passwordField, Qt::EnterKeyDone);
    m_passwordField->setEchoMode(QLineEdit::Password);
    m_passwordField->setInputMethodHints(
        Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    connect(m_emailField, &QLineEdit::returnPressed, this, [this] { m_nicknameField->setFocus(); });
    connect(
        m_nicknameField, &QLineEdit::returnPressed, this, [this] { m_passwordField->setFocus(); });
    // Return in the last field submits directly, the same path as the done button.
    connect(m_passwordField, &QLineEdit::returnPressed, this, &SignupViewController::signup);

    m_passwordSwitch = new Switch(this);
    // showPassword flips the echo mode on each value change without reading the switch's value.
    connect(m_passwordSwitch, &Control::valueChanged, this, &SignupViewController::showPassword);
}

void SignupViewController::createModel()
{
    const QList<TableItemPtr> rows {
        TableControlItem::itemWithCaption(QString(), m_emailField),
        TableControlItem::itemWithCaption(QString(), m_nicknameField),
        TableControlItem::itemWithCaption(QString(), m_passwordField),
        TableControlItem::itemWithCaption(QStringLiteral("显示密码"), m_passwordSwitch),
    };
    setDataSource(new QXSectionDataSource({ TableSection { QString(), rows } }, this));
}

TableViewDelegate* SignupViewController::createDelegate()
{
    return new SignupTableViewDelegate(this);
}

void SignupViewController::showPassword()
{
    // The echo mode changes while the field has no focus, and focus comes back afterwards only if
    // the field had it before.
    const bool focused = m_passwordField->hasFocus();
    if (focused)
        m_passwordField->clearFocus();
    const bool hidden = m_passwordField->echoMode() == QLineEdit::Password;
    m_passwordField->setEchoMode(hidden ? QLineEdit::Normal : QLineEdit::Password);
    if (focused)
        m_passwordField->setFocus();
}

void SignupViewController::refuse(const QString& message, QLineEdit* field)
{
    QXAlertViewManager::sharedAlertViewManager()->showAlertView(message);
    // Focus goes to the field that failed, so the user can correct it straight away.
    field->setFocus();
}

void SignupViewController::signup()
{
    using namespace QXAccountChecks;
    const QString email = QXUtilities::trimSpacesAndTabs(m_emailField->text()).toLower();
    const QString nickname = QXUtilities::trimSpacesAndTabs(m_nicknameField->text());
    const QString password = m_passwordField->text();
    if (email.isEmpty())
        return refuse(QStringLiteral("请输入邮箱"), m_emailField);
    if (!isEmail(email))
        return refuse(QStringLiteral("请输入有效邮箱"), m_emailField);
    if (nickname.isEmpty())
        return refuse(QStringLiteral("请输入昵称"), m_nicknameField);
    // size() counts UTF-16 units, so a nickname of ten Chinese characters passes and eleven is
    // refused.
    if (nickname.size() > kMaxNicknameLength)
        return refuse(QStringLiteral("请输入1-10位昵称"), m_nicknameField);
    if (!isNicknameCharacters(nickname))
        return refuse(QStringLiteral("昵称不能包含非法字符"), m_nicknameField);
    if (password.isEmpty())
        return refuse(QStringLiteral("请输入密码"), m_passwordField);
    if (!isPasswordLength(password))
        return refuse(QStringLiteral("请输入4-20位密码"), m_passwordField);
    // Reached only when every check passes; the checks run e-mail, nickname, password, so the
    // first fault reported is in the earliest field.
    m_delegate->signup(email, password, nickname);
}

void SignupViewController::cancel()
{
    // Closing the screen does not cancel a sign-up request already in flight.
    ModalPresenter::dismissModal(this);
}
