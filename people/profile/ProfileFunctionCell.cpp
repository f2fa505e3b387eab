/*
 * Builds the profile's relation row from scratch on each setObject. Every previous child of the
 * content view is deleted, then the user's relation selects either the two-button layout or the
 * friend-invitation panel. rowHeightForObject applies the same relation test, so each layout gets
 * its own height. Every button handler goes through ask, which finds the profile screen up the
 * parents and does nothing when there is none.
 */
#include "people/profile/ProfileFunctionCell.h"

#include "people/profile/ProfileActions.h"
#include "people/profile/ProfileActionsFinder.h"
#include "people/profile/ProfileUserCellItem.h"
#include "platform/framework/ImageLoader.h"
#include "platform/kit/Button.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "shell/list/QXBaseTableViewCell.h"
#include "shell/menu/QXMenuImageView.h"

namespace {

constexpr int kCap = 15;
constexpr int kLeft = 10;
constexpr int kButtonWidth = 145;
constexpr int kButtonHeight = 30;
constexpr int kPanelRight = 300;
constexpr int kIconWidth = 44;
constexpr int kIconHeight = 50;
constexpr int kIconTop = 20;
constexpr int kWallButtonGap = 15;
constexpr int kWideButtonWidth = 300;
const QColor kTitleColor(160, 160, 160);
const QColor kGreenTitleColor(126, 169, 123);

QXUserRelation relationOf(const TableItemPtr& object)
{
    const ProfileUserCellItem* item = ProfileUserCellItem::of(object);
    // A missing item or user counts as a stranger.
    return item && item->user() ? item->user()->userRelation() : QXUserRelation::Stranger;
}

// Runs `call` on the screen showing `cell`, when it is a profile.
template <class Call> void ask(const QWidget* cell, Call call)
{
    if (ProfileActions* actions = ProfileActionsFinder::forView(cell))
        call(*actions);
}

} // namespace

ProfileFunctionCell::ProfileFunctionCell(CellStyle style, QWidget* parent)
    : TableCell(style, parent)
{
    setSelectionStyle(SelectionStyle::None);
    setTag(QXBaseTableViewCell::kCellTag);
    setBackgroundColor(Qt::white);
}

ProfileFunctionCell::~ProfileFunctionCell() = default;

qreal ProfileFunctionCell::rowHeightForObject(const TableView*, const TableItemPtr& object)
{
    // Example: RequestReceived gives 122.5 for the panel; every other relation, or a missing user,
    // gives 30.
    return relationOf(object) == QXUserRelation::RequestReceived ? kInvitationRowHeight
                                                                 : kRowHeight;
}

void ProfileFunctionCell::setObject(const TableItemPtr& object)
{
    TableCell::setObject(object);
    // Cleared first so the old buttons go even when the new object is not a profile item, which
    // leaves the row empty.
    clear();
    if (!ProfileUserCellItem::of(object))
        return;
    const QXUserRelation relation = relationOf(object);
    if (relation == QXUserRelation::RequestReceived)
        buildInvitation();
    else
        buildTwoButtons(relation);
}

void ProfileFunctionCell::prepareForReuse()
{
    TableCell::prepareForReuse();
    clear();
}

void ProfileFunctionCell::clear()
{
    // The children are collected before any deletion, so the loop never walks a list that the
    // deletions change; the QPointer members become null as their buttons go.
    const auto children
        = contentView()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children)
        delete child;
}

Button* ProfileFunctionCell::makeButton(const QRect& frame, const QString& title, bool green)
{
    auto* button = new Button(contentView());
    button->setGeometry(frame);
    // Both backgrounds stretch with 15-point caps so a button can take any width, such as 145 or
    // the wide 300.
    button->setBackgroundImage(
        ImageLoader::shared().stretchableImage(green ? QStringLiteral("profile_button_green_BG.png")
                                                     : QStringLiteral("profile_button_BG.png"),
            kCap, kCap));
    button->setTitle(title);
    button->setTitleFont(Fonts::boldSystem(14));
    button->setTitleColor(green ? kGreenTitleColor : kTitleColor);
    // Shown explicitly because a child created after its parent is visible stays hidden until
    // show() is called.
    button->show();
    return button;
}

//   10 [ 145 x 30: 修改资料 / 聊天 / 已经邀请 / 加为好友 ] 10 [ 145 x 30: 涂鸦 ]
void ProfileFunctionCell::buildTwoButtons(QXUserRelation relation)
{
    const QRect left(kLeft, 0, kButtonWidth, kButtonHeight);
    switch (relation) {
    case QXUserRelation::Self:
        m_leftButton = makeButton(left, QStringLiteral("修改资料"), false);
        connect(m_leftButton, &Control::touchUpInside, this,
            [this] { ask(this, [](ProfileActions& a) { a.showProfileUpdate(); }); });
        break;
    case QXUserRelation::Friend:
        m_leftButton = makeButton(left, QStringLiteral("聊天"), false);
        connect(m_leftButton, &Control::touchUpInside, this,
            [this] { ask(this, [](ProfileActions& a) { a.showChattingView(); }); });
        break;
    case QXUserRelation::RequestSent:
        m_leftButton = makeButton(left, QStringLiteral("已经邀请"), false);
        // Disabled and given no handler: a request already sent cannot be sent again from here.
        m_leftButton->setEnabled(false);
        break;
    // Every other relation, strangers included, offers to add the friend with a green button.
    default:
        m_leftButton = makeButton(left, QStringLiteral("加为好友"), true);
        connect(m_leftButton, &Control::touchUpInside, this, [this] {
            // Disabled before asking so repeated touches send only one request; the row is rebuilt
            // when setObject runs again.
            m_leftButton->setEnabled(false);
            ask(this, [](ProfileActions& a) { a.addFriend(); });
        });
        break;
    }
    m_rightButton
        = makeButton(left.translated(kButtonWidth + kLeft, 0), QStringLiteral("涂鸦"), false);
    connect(m_rightButton, &Control::touchUpInside, this,
        [this] { ask(this, [](ProfileActions& a) { a.showWallPostCompose(); }); });
}

//   10 +--------------------------------------------+
//      | 是否接收该用户的好友邀请 (30, 35)  [accept][ignore] |  icons 44 x 50 at y 20,
//      +--------------------------------------------+  ignore's right edge at 300
//      15
//   10 [ 涂鸦, 300 x 30                                  ]
void ProfileFunctionCell::buildInvitation()
{
    auto* panel = new QXMenuImageView(contentView());
    panel->setImage(QStringLiteral("profile_function_BG.png"));
    const QSize panelSize = panel->sizeHint();
    // The panel keeps its image's natural size, and the wall button below is placed from the
    // panel's bottom.
    panel->setGeometry(QRect(QPoint(kLeft, 0), panelSize));
    panel->show();

    auto* text = new Label(QStringLiteral("是否接收该用户的好友邀请"), contentView());
    text->setFont(Fonts::system(14));
    text->setTextColor(Qt::white);
    text->sizeToFit();
    text->move(30, 35);
    text->show();

    const auto iconButton = [this](const QString& image, const QString& pressed, int right) {
        auto* button = new Button(contentView());
        // Buttons are placed by their right edge: ignore spans 256 to 300, and accept, one icon
        // width further left, spans 212 to 256.
        button->setGeometry(right - kIconWidth, kIconTop, kIconWidth, kIconHeight);
        button->setBackgroundImage(ImageLoader::shared().stretchableImage(image, 0, 0));
        button->setBackgroundImage(
            ImageLoader::shared().stretchableImage(pressed, 0, 0), ControlState::Highlighted);
        button->show();
        return button;
    };
    m_ignoreButton = iconButton(
        QStringLiteral("friendIgnore.png"), QStringLiteral("friendIgnore_down.png"), kPanelRight);
    m_acceptButton = iconButton(QStringLiteral("friendAccept.png"),
        QStringLiteral("friendAccept_down.png"), kPanelRight - kIconWidth);
    connect(m_acceptButton, &Control::touchUpInside, this, [this] {
        m_acceptButton->setEnabled(false);
        ask(this, [](ProfileActions& a) { a.acceptFriend(); });
    });
    connect(m_ignoreButton, &Control::touchUpInside, this, [this] {
        m_ignoreButton->setEnabled(false);
        ask(this, [](ProfileActions& a) { a.declineFriend(); });
    });

    // Example: a panel 70 high at y 0 has bottom 69, so the wall button goes at y 69 + 1 + 15 =
    // 85.
    m_rightButton = makeButton(QRect(kLeft, panel->geometry().bottom() + 1 + kWallButtonGap,
                                   kWideButtonWidth, kButtonHeight),
        QStringLiteral("涂鸦"), false);
    connect(m_rightButton, &Control::touchUpInside, this,
        [this] { ask(this, [](ProfileActions& a) { a.showWallPostCompose(); }); });
}

void ProfileFunctionCell::onRemoveTapped()
{
    ask(this, [](ProfileActions& a) { a.removeFriend(); });
}
