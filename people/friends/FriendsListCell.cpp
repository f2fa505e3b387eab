#include "people/friends/FriendsListCell.h"

#include "core/model/QXUtilities.h"
#include "people/friends/UserRowLabel.h"
#include "platform/framework/table/TableObjectItem.h"
#include "platform/kit/Button.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "platform/kit/TouchArbiter.h"
#include "shell/friends/CachedFriendsListCell.h"
#include "shell/menu/QXMenuImageView.h"

namespace {

using UserRowLabel::kNameHeight;
using UserRowLabel::kNameLeft;
using UserRowLabel::kNameTop;
using UserRowLabel::kNameWidth;
constexpr int kRightEdge = 310;
const QRect kDeleteFrame(250, 20, 60, 30);

} // namespace

FriendsListCell::FriendsListCell(CellStyle style, QWidget* parent)
    : QXBaseTableViewCell(style, parent)
{
    QWidget* content = contentView();
    m_myName = UserRowLabel::makeName(content);
    m_myTags
        = UserRowLabel::make(content, QRect(85, kNameTop - 16, 225, 12), 10, UserRowLabel::kGrey);
    m_myGender = UserRowLabel::makeGender(content);
    m_myCity = UserRowLabel::makeCity(content);
    m_myLoginTime
        = UserRowLabel::make(content, QRect(kRightEdge, 0, 0, 12), 9, UserRowLabel::kGrey);

    m_deleteButton = new Button(content);
    m_deleteButton->setTitle(QStringLiteral("删除"));
    m_deleteButton->setTitleColor(Qt::white);
    m_deleteButton->setTitleFont(Fonts::boldSystem(14));
    m_deleteButton->setBackgroundColor(QColor(204, 45, 45));
    m_deleteButton->setGeometry(kDeleteFrame);
    m_deleteButton->hide();
    connect(m_deleteButton, &Button::touchUpInside, this, [this] {
        // A copy: the row may be reused (and its action replaced) while this runs.
        if (const std::function<void()> onDelete = m_onDelete)
            onDelete();
    });

    // Sideways moves are the row's; up and down stay the list's.
    m_swipe = new TouchArbiter(this, TouchArbiter::Axis::Horizontal);
    m_swipe->setEnabled(false);
    using Touch = TouchArbiter::Touch;
    m_swipe->setDragHandlers([](const Touch&) {}, [](const Touch&) {},
        [this](const Touch& touch) {
            const qreal moved = touch.position.x() - touch.start.x();
            if (moved <= -kSwipeDistance && m_swipeDelete)
                setDeleteButtonShown(true, m_swipeDelete);
            else if (moved >= kSwipeDistance)
                setDeleteButtonShown(false);
        });
}

void FriendsListCell::setSwipeToDelete(std::function<void()> onDelete)
{
    m_swipeDelete = std::move(onDelete);
    m_swipe->setEnabled(bool(m_swipeDelete));
}

FriendsListCell::~FriendsListCell() = default;

qreal FriendsListCell::rowHeightForObject(const TableView* tableView, const TableItemPtr& object)
{
    if (TableObjectItem<QXUser>::objectOf(object))
        return kRowHeight;
    return QXBaseTableViewCell::rowHeightForObject(tableView, object);
}

QColor FriendsListCell::loginTimeColor(int activeStatus)
{
    switch (activeStatus) {
    case 0:
        return { 126, 169, 123 };
    case 1:
        return { 209, 173, 117 };
    case 2:
        return { 201, 111, 126 };
    default:
        return { 204, 204, 204 };
    }
}

void FriendsListCell::setObject(const TableItemPtr& object)
{
    const QXUserPtr user = TableObjectItem<QXUser>::objectOf(object);
    if (!user)
        return;
    QXBaseTableViewCell::setObject(object);
    updateCellWithUser(user, kRowHeight);

    const QRect avatar = myAvatar()->geometry();
    const int nameTop = avatar.y() + (avatar.height() - kNameHeight) / 2;
    m_myName->setText(user->nickname());
    m_myName->setGeometry(kNameLeft, nameTop, kNameWidth, kNameHeight);
    m_myTags->setText(CachedFriendsListCell::tagsText(user->tags()));

    // Any gender but the two clears the icon: a reused row never shows the last one's.
    UserRowLabel::showGenderAndCity(m_myGender, m_myCity, *user);

    const QDateTime& seen = user->loginTime();
    m_myLoginTime->setText(seen.isValid() ? QXUtilities::formatedStringSinceDate(seen) : QString());
    m_myLoginTime->setTextColor(loginTimeColor(user->activeStatus()));
    m_myLoginTime->sizeToFit();
    const QSize timeSize = m_myLoginTime->size();
    m_myLoginTime->move(
        kRightEdge - timeSize.width(), avatar.y() + (avatar.height() - timeSize.height()) / 2);
}

void FriendsListCell::prepareForReuse()
{
    QXBaseTableViewCell::prepareForReuse();
    setDeleteButtonShown(false);
    setSwipeToDelete({});
}

void FriendsListCell::setDeleteButtonShown(bool shown, std::function<void()> onDelete)
{
    m_onDelete = shown ? std::move(onDelete) : std::function<void()>();
    m_deleteButton->setVisible(shown);
    m_myLoginTime->setVisible(!shown);
    if (shown)
        m_deleteButton->raise();
}

bool FriendsListCell::isDeleteButtonShown() const
{
    return !m_deleteButton->isHidden();
}
