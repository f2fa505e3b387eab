/*
 * Holds a working copy of the account's five profile fields, shows them as caption rows, opens one
 * editor per row and sends only the changed fields on save. The constructor copies the values from
 * AppAccount, and createModel builds rows tagged with their Row value, then fills them through
 * updateItems. Editors call the setters and then editorDidFinish, which refreshes the rows.
 * commitChanges compares the working values against the account in changedFields. It then either
 * closes the form or sends one update through a handler made on first use, whose callbacks reload
 * the delegate and close, or show an alert.
 */
#include "people/editing/ProfileUpdateViewController.h"

#include "core/app/AppAccount.h"
#include "people/editing/BirthdayEditingViewController.h"
#include "people/editing/GenderEditingViewController.h"
#include "people/editing/NicknameEditingViewController.h"
#include "people/editing/ProfileCaptionCell.h"
#include "people/editing/SignatureEditingViewController.h"
#include "people/editing/TagsEditingViewController.h"
#include "platform/kit/NavigationStack.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/base/QXReloadable.h"
#include "shell/base/QXSectionDataSource.h"
#include "shell/base/QXTableCaptionItem.h"
#include "shell/style/QXBarButtonItem.h"

namespace {

// messageForError matches this value against QXError::code(), while kNicknameTakenCode is matched
// against subCode().
constexpr int kMaintenanceCode = 304;
constexpr int kNicknameTakenCode = 2004;

// The five rows, their contents wrapped.
class ProfileUpdateDataSource final : public QXSectionDataSource
{
public:
    using QXSectionDataSource::QXSectionDataSource;

    TableCellClass cellClassForObject(
        const TableView* tableView, const TableItemPtr& object) const override
    {
        // Caption rows get ProfileCaptionCell; any other item falls back to the base class's
        // choice.
        if (dynamic_cast<const QXTableCaptionItem*>(object.get()))
            return TableCellClass::of<ProfileCaptionCell>();
        return QXSectionDataSource::cellClassForObject(tableView, object);
    }
};

} // namespace

ProfileUpdateViewController::ProfileUpdateViewController(QXReloadable* delegate, QWidget* parent)
    : QXTableViewController(parent)
{
    // Held in a WeakDelegate and not owned; requestHandlerDidFinishUserRequest reaches it through
    // get(), which may give null.
    m_delegate.reset(delegate);
    // The working values start as the account's, and changedFields compares against the same
    // account, so fields left untouched are never sent.
    const AppAccount& account = AppAccount::account();
    m_nickname = account.nickname();
    m_signature = account.signature();
    m_gender = account.gender();
    // Only the date part of the stored birthday is kept; an invalid QDate means none is set.
    m_birthday = account.birthday().date();
    m_tags = account.tags();

    setTitle(kTitle);
    setTableViewStyle(TableView::Style::Grouped);
    setVariableHeightRows(true);
    // The save button runs commitChanges.
    setRightBarItem(new QXBarButtonItem(
        QXBarButtonKindSave, this, &ProfileUpdateViewController::commitChanges));
}

ProfileUpdateViewController::~ProfileUpdateViewController() = default;

QString ProfileUpdateViewController::genderText(int gender)
{
    if (gender == kMan)
        return QStringLiteral("帅哥");
    if (gender == kWoman)
        return QStringLiteral("美女");
    return {};
}

QString ProfileUpdateViewController::birthdayText(const QDate& birthday)
{
    return birthday.isValid() ? birthday.toString(kDateFormat) : QString();
}

std::shared_ptr<QXTableCaptionItem> ProfileUpdateViewController::makeRow(
    const QString& caption, Row row)
{
    auto item = QXTableCaptionItem::itemWithCaption(caption, QString());
    // The Row value travels in userInfo, so onItemSelected can choose the editor from the item
    // alone, whatever its position.
    item->setUserInfo(int(row));
    return item;
}

void ProfileUpdateViewController::createModel()
{
    m_rows = {
        makeRow(QStringLiteral("昵称"), NicknameRow),
        makeRow(QStringLiteral("签名"), SignatureRow),
        makeRow(QStringLiteral("性别"), GenderRow),
        makeRow(QStringLiteral("生日"), BirthdayRow),
        makeRow(QStringLiteral("标签"), TagsRow),
    };
    QList<TableItemPtr> items(m_rows.begin(), m_rows.end());
    setDataSource(new ProfileUpdateDataSource({ TableSection { kSectionTitle, items } }, this));
    updateItems();
}

void ProfileUpdateViewController::updateItems()
{
    // Rows are addressed by position 0 to 4, so this does nothing until createModel has built all
    // five, and the order in createModel must match these indexes.
    if (m_rows.size() != 5)
        return;
    m_rows[0]->setContent(m_nickname);
    m_rows[1]->setContent(m_signature);
    m_rows[2]->setContent(genderText(m_gender));
    m_rows[3]->setContent(birthdayText(m_birthday));
    m_rows[4]->setContent(m_tags);
    // Before the table exists only the items change; the table reads them when it loads.
    if (hasTableView())
        tableView()->reloadData();
}

void ProfileUpdateViewController::editorDidFinish(Screen* editor)
{
    updateItems();
    // Pops only while the editor is the top screen, so a repeated or late finish cannot pop this
    // form or another screen.
    NavigationStack* stack = editor ? editor->navigationStack() : nullptr;
    if (stack && stack->topScreen() == editor)
        stack->pop(true);
}

void ProfileUpdateViewController::didSelectObject(
    const TableItemPtr& object, const IndexPath& indexPath)
{
    QXTableViewController::didSelectObject(object, indexPath);
    onItemSelected(object);
}

void ProfileUpdateViewController::onItemSelected(const TableItemPtr& item)
{
    if (!item || !dynamic_cast<const QXTableCaptionItem*>(item.get()))
        return;
    // One editor at a time: a second tap while the first one slides in opens nothing.
    NavigationStack* stack = navigationStack();
    if (!stack || stack->topScreen() != this)
        return;
    // userInfo holds the Row set in makeRow; an unknown value yields no editor and nothing is
    // pushed.
    if (std::unique_ptr<Screen> editor = createEditor(item->userInfo().toInt()))
        stack->push(std::move(editor), true);
}

std::unique_ptr<Screen> ProfileUpdateViewController::createEditor(int row)
{
    switch (row) {
    case NicknameRow:
        // Each editor gets this form and writes back through its setters and editorDidFinish.
        return std::make_unique<NicknameEditingViewController>(this);
    case SignatureRow:
        return std::make_unique<SignatureEditingViewController>(this);
    case GenderRow:
        return std::make_unique<GenderEditingViewController>(this);
    case BirthdayRow:
        return std::make_unique<BirthdayEditingViewController>(this);
    case TagsRow:
        return std::make_unique<TagsEditingViewController>(this);
    default:
        return nullptr;
    }
}

QJsonObject ProfileUpdateViewController::changedFields() const
{
    const AppAccount& account = AppAccount::account();
    QJsonObject user;
    // Texts compare as texts: an empty one differs from a stored one (all tags
    // unchecked clears them).
    if (m_nickname != account.nickname())
        user.insert(QStringLiteral("nickname"), m_nickname);
    if (m_signature != account.signature())
        user.insert(QStringLiteral("signature"), m_signature);
    // A gender not given is never sent: only one the member picked.
    if (isKnownGender(m_gender) && m_gender != account.gender())
        user.insert(QStringLiteral("gender"), QString::number(m_gender));
    // An invalid working date is never sent, so a birthday cannot be cleared this way; a valid one
    // goes as yyyy-MM-dd, e.g. QDate(1990, 5, 3) gives "1990-05-03".
    if (m_birthday.isValid() && m_birthday != account.birthday().date())
        user.insert(QStringLiteral("birthday"), birthdayText(m_birthday));
    if (m_tags != account.tags())
        user.insert(QStringLiteral("tags"), m_tags);
    // With only the signature edited the result is {"signature": "..."}; gender goes as a decimal
    // string, e.g. 0 becomes "0"; no change gives an empty object.
    return user;
}

void ProfileUpdateViewController::commitChanges()
{
    // A second save while the update is still travelling does nothing.
    if (m_requestHandler && m_requestHandler->hasRequestsInFlight())
        return;
    const QJsonObject user = changedFields();
    // Nothing differs from the account, so the form closes without a request.
    if (user.isEmpty()) {
        if (NavigationStack* stack = navigationStack())
            stack->pop(true);
        return;
    }
    // Made on the first send and reused, which also lets the in-flight check above see the earlier
    // request.
    if (!m_requestHandler)
        m_requestHandler = new QXUserRequestHandler(this, this);
    // The body nests the changed fields under "user": {"user": {...}}.
    m_requestHandler->updateProfile({ { QStringLiteral("user"), user } });
}

QString ProfileUpdateViewController::messageForError(const QXError& error)
{
    // Maintenance is checked first, so it wins over any subCode; every other failure gets the
    // generic text.
    if (error.code() == kMaintenanceCode)
        return kMaintenanceMessage;
    if (error.subCode() == kNicknameTakenCode)
        return kNicknameTakenMessage;
    return kFailedMessage;
}

void ProfileUpdateViewController::requestHandlerDidFinishUserRequest(QXUserRequestHandler*, qint64)
{
    // The delegate's reload may destroy this screen, so the QPointer tells whether it still exists
    // before navigationStack is used.
    QPointer<ProfileUpdateViewController> self(this);
    if (QXReloadable* delegate = m_delegate.get())
        delegate->reload();
    if (!self)
        return;
    NavigationStack* stack = navigationStack();
    // Closes only while this form is on top.
    if (stack && stack->topScreen() == this)
        stack->pop(true);
}

void ProfileUpdateViewController::requestHandlerDidFailUserRequest(
    QXUserRequestHandler*, const QXError& error)
{
    // The working values stay as they are, so the member can correct them and save again.
    QXAlertViewManager::sharedAlertViewManager()->showAlertView(messageForError(error));
}
