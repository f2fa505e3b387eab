/*
 * Collects the current, new and confirming passwords in three line edits, checks them in order and
 * hands a valid change to QXPasswordChange. The fields are built in the constructor, before
 * createModel puts them into rows. The return key moves from field to field, and the last field
 * saves. A change already waiting for this screen blocks another one. The answer either pops the
 * screen or shows the fixed failure message.
 */
#include "account/settings/QXModifyPasswordViewController.h"

#include "account/common/QXAccountChecks.h"
#include "account/settings/QXPasswordChange.h"
#include "core/app/AppAccount.h"
#include "platform/kit/Keyboard.h"
#include "platform/kit/NavigationStack.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/base/QXListDataSource.h"
#include "shell/base/QXTableTextFieldCell.h"
#include "shell/base/QXTableTextFieldItem.h"
#include "shell/style/QXBarButtonItem.h"

#include <QLineEdit>

namespace {

// The three rows of a caption and its field, the fields aligned.
class PasswordDataSource final : public QXListDataSource
{
public:
    using QXListDataSource::QXListDataSource;

    // Items that carry a field get the text-field cell; anything else keeps the base data source's
    // cell.
    TableCellClass cellClassForObject(
        const TableView* tableView, const TableItemPtr& object) const override
    {
        if (dynamic_cast<const QXTableTextFieldItem*>(object.get()))
            return TableCellClass::of<QXTableTextFieldCell>();
        return QXListDataSource::cellClassForObject(tableView, object);
    }
};

} // namespace

QXModifyPasswordViewController::QXModifyPasswordViewController(QWidget* parent)
    : QXTableViewController(parent)
{
    setTitle(QStringLiteral("修改密码"));
    setTableViewStyle(TableView::Style::Grouped);
    setVariableHeightRows(true);
    setRightBarItem(new QXBarButtonItem(
        QXBarButtonKindSave, this, &QXModifyPasswordViewController::saveChanges));
    m_curPassword = makeField(QStringLiteral("请输入原密码"));
    m_newPassword = makeField(QStringLiteral("请输入新密码"));
    m_encurePassword = makeField(QStringLiteral("请重输新密码"));
    // The return keys read Next, Next and Go, matching the chain in textFieldShouldReturn.
    Keyboard::setReturnKeyType(m_curPassword, Qt::EnterKeyNext);
    Keyboard::setReturnKeyType(m_newPassword, Qt::EnterKeyNext);
    Keyboard::setReturnKeyType(m_encurePassword, Qt::EnterKeyGo);
}

QXModifyPasswordViewController::~QXModifyPasswordViewController() = default;

QLineEdit* QXModifyPasswordViewController::makeField(const QString& placeholder)
{
    // Owned by this screen until its row takes it.
    auto* field = new QLineEdit(this);
    field->hide();
    field->setPlaceholderText(placeholder);
    field->setEchoMode(QLineEdit::Password);
    field->setClearButtonEnabled(true);
    field->setFrame(false);
    // The field is captured so textFieldShouldReturn knows which field the return came from.
    connect(
        field, &QLineEdit::returnPressed, this, [this, field] { textFieldShouldReturn(field); });
    return field;
}

void QXModifyPasswordViewController::createModel()
{
    const QList<TableItemPtr> rows {
        QXTableTextFieldItem::itemWithCaption(QStringLiteral("当前密码"), m_curPassword),
        QXTableTextFieldItem::itemWithCaption(QStringLiteral("新密码"), m_newPassword),
        QXTableTextFieldItem::itemWithCaption(QStringLiteral("确认新密码"), m_encurePassword),
    };
    setDataSource(new PasswordDataSource(rows, this));
}

void QXModifyPasswordViewController::textFieldShouldReturn(QLineEdit* field)
{
    if (field == m_curPassword) {
        m_newPassword->setFocus();
    } else if (field == m_newPassword) {
        m_encurePassword->setFocus();
    } else {
        // Any field other than the first two, which in practice is the confirmation, drops focus
        // and submits.
        field->clearFocus();
        saveChanges();
    }
}

// Empty text is caught first so it gets its own message; the length rule itself lives in
// QXAccountChecks.
QString QXModifyPasswordViewController::messageForPasswordValidWithString(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("请输入密码");
    if (!QXAccountChecks::isPasswordLength(text))
        return QStringLiteral("请输入4-20位密码");
    return {};
}

QString QXModifyPasswordViewController::messageForValidPassword(
    const QString& confirmation, const QString& newPassword)
{
    if (confirmation.isEmpty())
        return QStringLiteral("确认密码不能为空");
    // The comparison is exact, so a confirmation that differs only by case or by a blank fails.
    if (confirmation != newPassword)
        return QStringLiteral("确认密码与新密码不一致");
    return {};
}

QString QXModifyPasswordViewController::errorForPasswordCheck()
{
    QString message = messageForPasswordValidWithString(m_curPassword->text());
    // The current password is compared with the account's access token. The length check runs
    // first, so a 2-character entry reads as too short even when it matches.
    if (message.isEmpty() && m_curPassword->text() != AppAccount::account().accessToken())
        message = QStringLiteral("当前密码错误");
    if (!message.isEmpty()) {
        m_curPassword->setFocus();
        return message;
    }
    message = messageForPasswordValidWithString(m_newPassword->text());
    if (!message.isEmpty()) {
        m_newPassword->setFocus();
        return message;
    }
    message = messageForValidPassword(m_encurePassword->text(), m_newPassword->text());
    if (!message.isEmpty())
        m_encurePassword->setFocus();
    return message;
}

void QXModifyPasswordViewController::saveChanges()
{
    // Returns quietly while this screen's earlier change has no answer yet.
    if (QXPasswordChange::isWaitingFor(this))
        return;
    const QString message = errorForPasswordCheck();
    if (!message.isEmpty()) {
        QXAlertViewManager::sharedAlertViewManager()->showAlertView(message);
        return;
    }
    // No indicator: a second "确认" while the change travels sends nothing (isWaitingFor
    // above). The account takes the answer even when this screen is gone by then; the
    // change goes out from the password the account holds when its turn comes.
    QXPasswordChange::start(
        m_newPassword->text(), this, [this] { saveFinished(); },
        [this](const QXError& error) { saveFailed(error); });
}

void QXModifyPasswordViewController::saveFinished()
{
    // Without a navigation stack the screen stays where it is.
    if (NavigationStack* stack = navigationStack())
        stack->pop(true);
}

void QXModifyPasswordViewController::saveFailed(const QXError& error)
{
    // The error's details are dropped, and every failure shows the same kFailedMessage.
    Q_UNUSED(error);
    QXAlertViewManager::sharedAlertViewManager()->showAlertView(kFailedMessage);
}
