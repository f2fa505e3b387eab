/*
 * Edits the form's nickname in a single text field held by a table row. The field is built in the
 * constructor, starting with the form's current nickname, and createModel() hands it to the row.
 * The return key and "确认" share one path: validate, show an alert if the text is refused, else
 * store the trimmed text on the form and call editorDidFinish. The form is held by a QPointer, so
 * a form that has gone makes saving do nothing.
 */
#include "people/editing/NicknameEditingViewController.h"

#include "account/common/QXAccountChecks.h"
#include "people/editing/ProfileUpdateViewController.h"
#include "platform/framework/table/TableControlItem.h"
#include "platform/kit/Keyboard.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/base/QXSectionDataSource.h"
#include "shell/style/QXBarButtonItem.h"

#include <QLineEdit>

NicknameEditingViewController::NicknameEditingViewController(
    ProfileUpdateViewController* form, QWidget* parent)
    : QXTableViewController(parent)
    , m_form(form)
{
    setTitle(kTitle);
    setTableViewStyle(TableView::Style::Grouped);
    setVariableHeightRows(true);
    setRightBarItem(new QXBarButtonItem(
        QXBarButtonKindSave, this, &NicknameEditingViewController::onDoneTapped));

    // Owned by this screen until its row takes it.
    m_textField = new QLineEdit(this);
    // The field is hidden while it is a plain child of the screen; the row shows it once it takes
    // the field.
    m_textField->hide();
    m_textField->setFrame(false);
    m_textField->setPlaceholderText(QStringLiteral("请输入昵称"));
    m_textField->setClearButtonEnabled(true);
    m_textField->setInputMethodHints(Qt::ImhNoAutoUppercase);
    Keyboard::setReturnKeyType(m_textField, Qt::EnterKeyDone);
    if (m_form)
        m_textField->setText(m_form->nickname());
    connect(
        m_textField, &QLineEdit::returnPressed, this, &NicknameEditingViewController::onDoneTapped);
}

NicknameEditingViewController::~NicknameEditingViewController() = default;

void NicknameEditingViewController::createModel()
{
    // The caption is empty, so the field fills the row in the "昵称" section.
    const QList<TableItemPtr> rows { TableControlItem::itemWithCaption(QString(), m_textField) };
    setDataSource(new QXSectionDataSource({ TableSection { QStringLiteral("昵称"), rows } }, this));
}

void NicknameEditingViewController::viewDidAppear(bool animated)
{
    QXTableViewController::viewDidAppear(animated);
    // Focus is set only after the view has appeared, so the field is on screen when it takes the
    // keyboard.
    m_textField->setFocus();
}

QString NicknameEditingViewController::messageForNickname(const QString& text)
{
    // Length is counted on the text as typed, before trimming, in UTF-16 units. For example, "
    // abc" counts as 5 characters, and eleven ideographs are refused.
    if (text.isEmpty() || text.size() > kMaxLength)
        return kLengthMessage;
    // Which characters pass is decided by QXAccountChecks; only the rejection message is chosen
    // here.
    if (!QXAccountChecks::isNicknameCharacters(text))
        return kCharactersMessage;
    return {};
}

void NicknameEditingViewController::onDoneTapped()
{
    const QString text = m_textField->text();
    const QString message = messageForNickname(text);
    // A refused nickname raises an alert and leaves the field as typed, so the member can correct
    // it.
    if (!message.isEmpty()) {
        QXAlertViewManager::sharedAlertViewManager()->showAlertView(message);
        return;
    }
    // Validation runs before this check, so the alert appears even when the form has gone.
    if (!m_form)
        return;
    m_form->setNickname(text.trimmed());
    m_form->editorDidFinish(this);
}
