/*
 * Runs the password reset screen: one grouped section holding a single text field whose
 * placeholder and keyboard hints follow the type. reset() trims and checks the text, then hands it
 * to the ForgetPasswordDelegate, which sends the request. setupField() must run before the
 * KeyboardCloser is built and before createModel(), because both use the field.
 */
#include "account/signin/ForgetPasswordViewController.h"

#include "account/common/QXAccountChecks.h"
#include "account/signin/ForgetPasswordDelegate.h"
#include "account/signin/ForgetPasswordTableViewDelegate.h"
#include "account/signin/FormField.h"
#include "account/signin/KeyboardCloser.h"
#include "core/model/QXUtilities.h"
#include "platform/framework/table/TableControlItem.h"
#include "platform/kit/Keyboard.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/base/QXSectionDataSource.h"

#include <QLineEdit>

ForgetPasswordViewController::ForgetPasswordViewController(quint64 type, QWidget* parent)
    : QXTableViewController(parent)
    , m_type(type)
{
    setTitle(QStringLiteral("找回密码"));
    setTableViewStyle(TableView::Style::Grouped);
    // The delegate is parented to this screen, so it lives and dies with it.
    m_delegate = new ForgetPasswordDelegate(this);
    setupField();
    // Takes the field as it is now; setType() keeps the same field, so this list stays valid.
    new KeyboardCloser(this, { m_resetField });
}

ForgetPasswordViewController::~ForgetPasswordViewController() = default;

void ForgetPasswordViewController::setType(quint64 type)
{
    m_type = type;
    // Only placeholder and hints change here; the row already in the table keeps the same
    // QLineEdit.
    setupField();
}

void ForgetPasswordViewController::setupField()
{
    // The guard builds the field once, so a later setType() restyles it instead of orphaning a
    // second one.
    if (!m_resetField) {
        m_resetField = FormField::make(QString(), this);
        Keyboard::setReturnKeyType(m_resetField, Qt::EnterKeyDone);
        connect(m_resetField, &QLineEdit::returnPressed, this, [this] {
            // Return sends the request only while the field has the focus, so a stray return press
            // elsewhere sends nothing.
            if (m_resetField->hasFocus())
                reset();
        });
    }
    if (isByEmail()) {
        m_resetField->setPlaceholderText(QStringLiteral("请输入登录邮箱"));
        m_resetField->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    } else {
        m_resetField->setPlaceholderText(QStringLiteral("请输入手机号码"));
        m_resetField->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    }
}

void ForgetPasswordViewController::createModel()
{
    // One untitled section with one uncaptioned row that embeds the field itself.
    setDataSource(new QXSectionDataSource(
        { TableSection {
            QString(), { TableControlItem::itemWithCaption(QString(), m_resetField) } } },
        this));
}

TableViewDelegate* ForgetPasswordViewController::createDelegate()
{
    return new ForgetPasswordTableViewDelegate(this);
}

void ForgetPasswordViewController::reset()
{
    using namespace QXAccountChecks;
    const QString text = QXUtilities::trimSpacesAndTabs(m_resetField->text());
    QString refusal;
    if (isByEmail()) {
        // Sent as typed: the case of the address is the server's business.
        if (text.isEmpty())
            refusal = QStringLiteral("请输入邮箱");
        else if (!isEmail(text))
            refusal = QStringLiteral("请输入有效邮箱");
    } else {
        if (text.isEmpty())
            refusal = QStringLiteral("请输入手机号码");
        else if (!isMobile(text))
            refusal = QStringLiteral("请输入有效手机号码");
    }
    // Any refusal stops here: the alert tells why and the focus goes back to the field so the user
    // can correct it.
    if (!refusal.isEmpty()) {
        QXAlertViewManager::sharedAlertViewManager()->showAlertView(refusal);
        m_resetField->setFocus();
        return;
    }
    // Every type other than 1 sends ByMobile, so types 0 and 7 both go out as type 2.
    m_delegate->forgetPassword(
        text, isByEmail() ? ForgetPasswordDelegate::ByEmail : ForgetPasswordDelegate::ByMobile);
}
