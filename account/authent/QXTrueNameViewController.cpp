/*
 * A screen with one name field, filled with the account's real name as read at construction, and a
 * save button. Saving, from the bar item or the return key, checks the text through
 * QXAccountChecks. An invalid name shows an alert and the screen stays. A valid one is handed to
 * the delegate, which reloads, and the screen is popped.
 */
#include "account/authent/QXTrueNameViewController.h"

#include "account/authent/QXAuthentFinishViewController.h"
#include "account/authent/QXAuthentViews.h"
#include "account/authent/QXRectedTextField.h"
#include "account/common/QXAccountChecks.h"
#include "core/app/AppAccount.h"
#include "platform/kit/NavigationStack.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/style/QXBarButtonItem.h"

namespace {

const QRect kNameFieldFrame(10, 20, 300, 44);
const QRect kTrueNameInnerTextFrame(10, 12, 260, 20);

} // namespace

QXTrueNameViewController::QXTrueNameViewController(
    QXAuthentFinishViewController* delegate, QWidget* parent)
    : QXViewController(parent)
    , m_initialName(AppAccount::account().realname())
{
    setTitle(kTitle);
    setRightBarItem(
        new QXBarButtonItem(QXBarButtonKindSave, this, &QXTrueNameViewController::saveChanges));
    setDelegate(delegate);
}

QXTrueNameViewController::~QXTrueNameViewController() = default;

void QXTrueNameViewController::setDelegate(QXAuthentFinishViewController* delegate)
{
    m_delegate = delegate;
}

QString QXTrueNameViewController::messageForRealNameValidWithString(const QString& text)
{
    // A null QString means the name passed, which is why callers test isNull and not isEmpty.
    return QXAccountChecks::isRealName(text) ? QString() : kInvalidMessage;
}

void QXTrueNameViewController::viewDidLoad()
{
    QXAuthentViews::setGrayBackground(this);
    m_nameField = new QXRectedTextField(kNameFieldFrame, kTrueNameInnerTextFrame, this);
    m_nameField->setPlaceholderText(QStringLiteral("请输入有真实姓名"));
    // The e-mail type only sets input hints, among them no auto-uppercase; it adds no done button,
    // since that is made for number and phone pads only.
    m_nameField->setKeyboardType(QXRectedTextField::KeyboardTypeEmailAddress);
    // The account's name, as it was when the screen was made.
    m_nameField->setText(m_initialName);
    connect(m_nameField, &QLineEdit::returnPressed, this, &QXTrueNameViewController::saveChanges);
}

void QXTrueNameViewController::saveChanges()
{
    // Before viewDidLoad there is no field; the empty name then fails the check and the alert
    // shows.
    const QString name = m_nameField ? m_nameField->text() : QString();
    const QString message = messageForRealNameValidWithString(name);
    if (!message.isNull()) {
        QXAlertViewManager::sharedAlertViewManager()->showAlertView(message);
        return;
    }
    // The delegate is a QPointer, so one that has gone away is skipped and the pop still happens.
    if (m_delegate) {
        m_delegate->setRealName(name);
        m_delegate->reloadData();
    }
    if (NavigationStack* stack = navigationStack())
        stack->pop(true);
}
