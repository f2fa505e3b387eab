/*
 * Builds the shared user row: two grey lines forming the timeline, a 50 x 50 avatar button, a 20 x
 * 20 badge on the button's lower-right corner and a fixed marker image on the vertical line.
 * updateCellWithUser() clears the previous avatar and badge first. For a non-null user it then
 * records the id, puts a fresh avatar picture inside the button and picks the badge by
 * authentication level. prepareForReuse() clears the same state, and a tap on the avatar opens the
 * profile of the recorded id.
 */
#include "shell/list/QXBaseTableViewCell.h"

#include "core/model/QXUtilities.h"
#include "core/navigation/AppMap.h"
#include "core/navigation/QXRoutes.h"
#include "shell/menu/QXMenuIconView.h"
#include "shell/menu/QXMenuImageView.h"
#include "shell/style/QXConatinerButton.h"

namespace {

const QColor kLineColour(233, 233, 233);
constexpr QXImageQuality kAvatarQuality = 3;

// A plain filled rectangle in the line colour, parented so that it is deleted together with the
// cell.
QWidget* lineView(const QRect& frame, QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setGeometry(frame);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, kLineColour);
    line->setPalette(palette);
    return line;
}

} // namespace

//   x: 0   10        60  70 72                                   320
//      +--------------------+-----------------------------------+  y 0
//      |   +----------+     |  top line (70, 0, 250, 2)          |
//      |   |  avatar  |     |                                    |
//      |   |  50 x 50 |     o  separator, centred at (71, 35)    |
//      |   |      [badge]   |  subclass labels from here on      |
//      |   +----------+     |                                    |
//      +--------------------+-----------------------------------+  y 70
//                           vertical line (70, 0, 2, row height)
QXBaseTableViewCell::QXBaseTableViewCell(CellStyle style, QWidget* parent)
    : TableCell(style, parent)
{
    setSelectionStyle(SelectionStyle::None);
    setTag(kCellTag);

    // Sized for the default 70-pt row; updateCellWithUser() stretches it to the real cell height.
    m_lineView1 = lineView(QRect(70, 0, 2, int(kRowHeight)), contentView());
    m_lineView2 = lineView(QRect(70, 0, 250, 2), contentView());

    m_myAvatar = new QXConatinerButton(QRect(10, 10, 50, 50), contentView());
    connect(m_myAvatar, &Control::touchUpInside, this, &QXBaseTableViewCell::onAvatarTapped);

    m_myBadge = new QXMenuImageView(contentView());
    m_myBadge->setGeometry(45, 45, 20, 20);

    m_mySeparator = new QXMenuImageView(contentView());
    m_mySeparator->setImage(QStringLiteral("listGenderMale.png"));
    // 13.5 x 13 centred at (71, 35), rounded to whole points.
    m_mySeparator->setGeometry(64, 29, 14, 13);
}

QXBaseTableViewCell::~QXBaseTableViewCell() = default;

qreal QXBaseTableViewCell::rowHeightForObject(const TableView*, const TableItemPtr&)
{
    return kRowHeight;
}

QXMenuIconView* QXBaseTableViewCell::avatarImageView() const
{
    return m_myAvatar->contentView()->findChild<QXMenuIconView*>(
        QString(), Qt::FindDirectChildrenOnly);
}

void QXBaseTableViewCell::updateCellWithUser(const QXUserPtr& user, qreal cellHeight)
{
    // qRound turns a fractional height such as 70.4 into 70 for the integer geometry.
    m_lineView1->setGeometry(70, 0, 2, qRound(cellHeight));
    // Shown again because hideCellTopLineView() may have hidden it while this cell showed an
    // earlier row.
    m_lineView2->show();
    // Clearing before the null check means a null user leaves an empty frame, no badge and id 0.
    clearAvatar();
    if (!user)
        return;
    m_userId = user->id();

    auto* avatar = new QXMenuIconView(m_myAvatar->contentView());
    avatar->setGeometry(0, 0, 50, 50);
    // Touches pass through the picture to the button, so tapping the avatar still reaches
    // onAvatarTapped().
    avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Gender 1 gets the male default picture; every other value gets the female one.
    avatar->setDefaultImage(user->gender() == 1 ? QStringLiteral("common-avatar-male.png")
                                                : QStringLiteral("common-avatar-female.png"));
    avatar->setUrl(QXUtilities::imagePath(user->avatar(), kAvatarQuality));
    avatar->show();

    // Advanced authentication wins over primary. With neither, the badge stays empty as
    // clearAvatar() left it.
    if (user->isAdvanceAuthenticate())
        m_myBadge->setImage(QStringLiteral("profile_badge_golden.png"));
    else if (user->isPrimaryAuthenticate())
        m_myBadge->setImage(QStringLiteral("profile_badge_silver.png"));
}

void QXBaseTableViewCell::hideCellTopLineView()
{
    m_lineView2->hide();
}

void QXBaseTableViewCell::prepareForReuse()
{
    TableCell::prepareForReuse();
    m_lineView2->show();
    clearAvatar();
}

void QXBaseTableViewCell::clearAvatar()
{
    m_userId = 0;
    m_myBadge->setImage(QString());
    const auto children
        = m_myAvatar->contentView()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // Every direct child of the button's content view is deleted here, not only the avatar
    // picture, so anything else placed there would be lost too.
    for (QWidget* child : children)
        delete child;
}

void QXBaseTableViewCell::onAvatarTapped()
{
    // Id 0 means no user is shown, as clearAvatar() sets it.
    if (m_userId == 0)
        return;
    AppMap::map()->openUrl(QXRoutes::user(m_userId));
}
