/*
 * Builds a sideways-scrolling strip of six tile buttons under a thin line, each with its caption
 * on a separate touchable area below it. The buttons and captions are made once in the
 * constructor; setObject rebuilds their contents only for a new item or a modified one. build
 * empties every tile, fills each by kind (picture, text, face grid, map or empty), then places the
 * tiles in the own-profile or other-profile order. A tap on a tile or its caption goes through
 * open to the ProfileActions found for this view.
 */
#include "people/profile/ProfileScrollButtonCell.h"

#include "core/app/AppAccount.h"
#include "core/model/QXLocation.h"
#include "core/model/QXSetting.h"
#include "core/model/QXUtilities.h"
#include "people/profile/ProfileActions.h"
#include "people/profile/ProfileActionsFinder.h"
#include "people/profile/ProfileUserCellItem.h"
#include "platform/framework/image/UrlImageView.h"
#include "platform/kit/Control.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/HorizontalScrollView.h"
#include "platform/kit/Label.h"
#include "platform/kit/MapView.h"
#include "shell/list/QXBaseTableViewCell.h"
#include "shell/style/QXConatinerButton.h"

#include <algorithm>

namespace {

const QColor kLineColor(229, 229, 229);
const QColor kStripColor(242, 242, 242);
const QColor kCaptionColor(160, 160, 160);
// Background of tiles with nothing to show, and of the photos tile behind its picture.
const QColor kEmptyColor(219, 219, 213);
const QColor kFeelingsColor(174, 167, 182);
const QColor kActivitiesColor(167, 174, 182);
constexpr int kLineHeight = 2;
constexpr int kTileLeft = 10;
// Tiles repeat every 85 points, leaving 10 between 75-wide tiles; the sixth ends at 10 + 85 * 5 +
// 75 = 510, inside the 520 content width.
constexpr int kTileStep = 85;
constexpr int kTileTop = 15;
constexpr int kTileWidth = 75;
constexpr int kTileHeight = 50;
// Relative to the tile's top: the caption starts at 15 + 55 = 70, five points below the 50-high
// tile.
constexpr int kCaptionTop = 55;
constexpr int kCaptionHeight = 17;
constexpr int kPictureSize = 75;
constexpr int kFaceSize = 25;
// Six 25-point faces in three columns make a 75x50 grid, the size of a tile.
constexpr int kFaceColumns = 3;
constexpr int kPictureQuality = 3;
constexpr int kFaceQuality = 2;
const QRect kTextFrame(2, 2, 71, 46); // (2.5, 2.5, 70, 45) on whole points
// The map spills past the tile on every side, from -20 to 95 across and -8 to 82 down.
const QRect kMapFrame(-20, -8, 115, 90);

void fill(QWidget* view, const QColor& color)
{
    // An invalid colour, such as a default QColor, turns the fill off; build uses this to reset
    // each tile before filling it again.
    view->setAutoFillBackground(color.isValid());
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, color);
    view->setPalette(palette);
}

UrlImageView* picture(QWidget* parent, const QRect& frame, const QString& defaultImage)
{
    auto* view = new UrlImageView(parent);
    view->setGeometry(frame);
    view->setContentMode(ContentMode::AspectFill);
    // Taps on the picture fall through to the tile button underneath.
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    // An empty default leaves the view with no default image, which is what fillEmpty passes for a
    // bare tile.
    if (!defaultImage.isEmpty())
        view->setDefaultImage(defaultImage);
    view->show();
    return view;
}

} // namespace

//   +--------------------------------------------------------- line (0, 0, width, 2)
//   | strip, 97 high, scrolls over 520:
//   |   [tile 75x50] [tile] [tile] [tile] [tile] [tile]   at x 10 + 85 i, y 15
//   |    caption      ...                                 y 15 + 55, centred on the tile
//   +---------------------------------------------------------
ProfileScrollButtonCell::ProfileScrollButtonCell(CellStyle style, QWidget* parent)
    : TableCell(style, parent)
{
    setSelectionStyle(SelectionStyle::None);
    setTag(QXBaseTableViewCell::kCellTag);

    m_line = new QWidget(contentView());
    fill(m_line, kLineColor);
    m_strip = new HorizontalScrollView(contentView());
    m_strip->setContentWidth(kContentWidth);
    fill(m_strip, kStripColor);

    // Buttons start at their enum index position; place moves them into the profile's order on
    // every build.
    for (int i = 0; i < kTileCount; ++i) {
        const auto tile = Tile(i);
        TileParts& tileParts = parts(tile);
        tileParts.button = new QXConatinerButton(
            QRect(kTileLeft + kTileStep * i, kTileTop, kTileWidth, kTileHeight),
            m_strip->contentView());
        connect(tileParts.button, &Control::touchUpInside, this, [this, tile] { open(tile); });
        // The caption under a tile opens it too.
        auto* captionArea = new Control(m_strip->contentView());
        connect(captionArea, &Control::touchUpInside, this, [this, tile] { open(tile); });
        // The label sits inside its caption area, so place moves the area and fits the label at
        // 0,0 within it.
        tileParts.caption = new Label(captionArea);
        tileParts.caption->setFont(Fonts::system(12));
        tileParts.caption->setTextColor(kCaptionColor);
        tileParts.caption->setAlignment(Qt::AlignCenter);
    }
    // Only these two captions are fixed; the other four are rewritten with counts on every build.
    parts(Tile::Footprints).caption->setText(QStringLiteral("足迹"));
    parts(Tile::Visiters).caption->setText(QStringLiteral("访客"));
}

ProfileScrollButtonCell::~ProfileScrollButtonCell() = default;

qreal ProfileScrollButtonCell::rowHeightForObject(const TableView*, const TableItemPtr&)
{
    return kRowHeight;
}

QList<ProfileScrollButtonCell::Tile> ProfileScrollButtonCell::tileOrder(bool ownProfile)
{
    if (ownProfile)
        return { Tile::Visiters, Tile::Photos, Tile::Feelings, Tile::Activities, Tile::Friends,
            Tile::Footprints };
    return { Tile::Photos, Tile::Feelings, Tile::Activities, Tile::Footprints, Tile::Friends,
        Tile::Visiters };
}

bool ProfileScrollButtonCell::showsFootprints(const QXUser& user)
{
    // The own profile always shows its footprints. Otherwise setting 1 admits friends only and any
    // value other than 0 or 1 hides them, e.g. privacy 1 for a user who is not a friend gives
    // false.
    if (ProfileUserCellItem::isOwnUser(user))
        return true;
    // A user who never said counts as the default: seen by everybody.
    const int privacy = user.settings() ? user.settings()->footprint() : 0;
    return privacy == 0 || (privacy == 1 && user.userRelation() == QXUserRelation::Friend);
}

QXConatinerButton* ProfileScrollButtonCell::tileButton(Tile tile) const
{
    return m_tiles[size_t(tile)].button;
}

Label* ProfileScrollButtonCell::captionLabel(Tile tile) const
{
    return m_tiles[size_t(tile)].caption;
}

MapView* ProfileScrollButtonCell::mapView() const
{
    // Null when the footprints tile was built without a map, as fillFootprints does for a hidden
    // or missing position.
    return content(Tile::Footprints)->findChild<MapView*>();
}

QWidget* ProfileScrollButtonCell::content(Tile tile) const
{
    return m_tiles[size_t(tile)].button->contentView();
}

void ProfileScrollButtonCell::setObject(const TableItemPtr& object)
{
    // Another item, or the same one after its user was read again: build the strip.
    const bool sameItem = object && object == this->object();
    // sameItem is taken before the base call replaces object(), after which the two would always
    // match.
    TableCell::setObject(object);
    ProfileUserCellItem* item = ProfileUserCellItem::of(object);
    // Without an item or a user the strip keeps whatever it showed last.
    if (!item || !item->user())
        return;
    if (sameItem && !item->isModified())
        return;
    build(*item->user(), ProfileUserCellItem::isOwnUser(*item->user()));
    // Both flags are cleared so showing the same item again skips the rebuild; the data source's
    // profileBlock also reads the user's flag.
    item->setIsModified(false);
    item->user()->setIsModified(false);
}

void ProfileScrollButtonCell::build(const QXUser& user, bool own)
{
    ++m_buildCount;
    for (int i = 0; i < kTileCount; ++i) {
        // Only direct children are deleted, which takes their descendants with them, so no
        // picture, label or map of the previous user survives.
        const auto children
            = content(Tile(i))->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget* child : children)
            delete child;
        // Re-enabled because fillFootprints may have disabled the footprints tile for an earlier
        // user.
        parts(Tile(i)).button->setEnabled(true);
        setTileColor(Tile(i), QColor());
    }
    fillPhotos(user);
    fillFeelings(user);
    parts(Tile::Feelings)
        .caption->setText(QStringLiteral("心情(%1)").arg(user.createEmotionsSize()));
    fillText(Tile::Activities, user.activeThumbnail(), user.publishEventsSize(),
        QStringLiteral("暂无活动"));
    parts(Tile::Activities)
        .caption->setText(QStringLiteral("活动(%1)").arg(user.publishEventsSize()));
    // A friend count of zero gives the empty tile even if thumbnail paths exist.
    if (user.friendsSize() > 0)
        fillFaces(Tile::Friends, user.friendsThumbnailUrl());
    else
        fillEmpty(Tile::Friends);
    parts(Tile::Friends).caption->setText(QStringLiteral("好友(%1)").arg(user.friendsSize()));
    fillFootprints(user, showsFootprints(user));
    // Visitors fall back to the empty tile only when both the visitor list and the thumbnail list
    // are empty.
    if (user.visiters().isEmpty() && user.visitersThumbnailUrl().isEmpty())
        fillEmpty(Tile::Visiters);
    else
        fillFaces(Tile::Visiters, user.visitersThumbnailUrl());
    // place runs after the fills so each caption area takes its button's final enabled state, e.g.
    // a disabled footprints tile gets an untouchable caption.
    place(tileOrder(own));
    // Each rebuild scrolls the strip back to its start.
    m_strip->setContentOffset(0);
}

void ProfileScrollButtonCell::fillPhotos(const QXUser& user)
{
    setTileColor(Tile::Photos, kEmptyColor);
    // A 75-point square covering the tile, with the no-photo image as its default.
    picture(content(Tile::Photos), QRect(0, 0, kPictureSize, kPictureSize),
        QStringLiteral("profile_nophoto_150x150.png"))
        ->setUrlPath(QXUtilities::imagePath(user.photoThumbnailUrl(), kPictureQuality));
    parts(Tile::Photos).caption->setText(QStringLiteral("照片(%1)").arg(user.createPhotosSize()));
}

// The latest feeling comes as its words: up to three lines of them on the tile.
void ProfileScrollButtonCell::fillFeelings(const QXUser& user)
{
    setTileColor(Tile::Feelings, kFeelingsColor);
    // simplified() trims and collapses whitespace, so a feeling made only of spaces counts as
    // none.
    const QString latest = user.feelingThumbnail().simplified();
    textLabel(Tile::Feelings, latest.isEmpty() ? QStringLiteral("暂无心情") : latest);
}

// The latest event comes as the path of its picture: shown as a picture, never as
// text. Without one the tile says there is none, unless the count says otherwise
// (entries without a picture), when it stays a plain coloured tile.
void ProfileScrollButtonCell::fillText(
    Tile tile, const QString& picturePath, int count, const QString& none)
{
    setTileColor(tile, tile == Tile::Feelings ? kFeelingsColor : kActivitiesColor);
    if (!picturePath.isEmpty()) {
        picture(content(tile), QRect(0, 0, kPictureSize, kPictureSize),
            QStringLiteral("profile_nophoto_150x150.png"))
            ->setUrlPath(QXUtilities::imagePath(picturePath, kPictureQuality));
        return;
    }
    // For example, a count of 3 with no picture adds an empty label, while a count of 0 shows the
    // none text.
    textLabel(tile, count > 0 ? QString() : none);
}

void ProfileScrollButtonCell::textLabel(Tile tile, const QString& text)
{
    auto* label = new Label(text, content(tile));
    label->setGeometry(kTextFrame);
    label->setFont(Fonts::system(12));
    label->setTextColor(Qt::white);
    label->setAlignment(Qt::AlignCenter);
    label->setLineBreakMode(LineBreakMode::WordWrap);
    label->setNumberOfLines(3);
    label->show();
}

void ProfileScrollButtonCell::fillFaces(Tile tile, const QStringList& paths)
{
    // All six face slots are always made; with two paths, slots 0 and 1 load faces and slots 2 to
    // 5 keep the default avatar. Slot 4 sits at (25, 25).
    for (int i = 0; i < kMaxThumbnails; ++i) {
        const QRect frame(
            (i % kFaceColumns) * kFaceSize, (i / kFaceColumns) * kFaceSize, kFaceSize, kFaceSize);
        UrlImageView* face
            = picture(content(tile), frame, QStringLiteral("common-avatar-male.png"));
        if (i < paths.size())
            face->setUrlPath(QXUtilities::imagePath(paths.at(i), kFaceQuality));
    }
}

void ProfileScrollButtonCell::fillFootprints(const QXUser& user, bool show)
{
    if (!show) {
        fillEmpty(Tile::Footprints);
        // Disabled so the tile takes no touch; place disables its caption area to match.
        parts(Tile::Footprints).button->setEnabled(false);
        return;
    }
    // No position (left out for a viewer the member does not show it to; 0,0 is none):
    // a plain tile rather than a pin at 0,0, still opening the footprints.
    const QXLocationPtr& location = user.location();
    if (!location || !location->isAvailable()) {
        fillEmpty(Tile::Footprints);
        return;
    }
    auto* map = new MapView(content(Tile::Footprints));
    map->setMiniMode(true);
    // Touches pass through the map to the tile button, so tapping it opens the footprints.
    map->setAttribute(Qt::WA_TransparentForMouseEvents);
    map->setGeometry(kMapFrame);
    const MapCoordinate centre { location->latitude(), location->longitude() };
    // The region is centred on the user's position, kMapSpan wide in both directions, with a
    // single pin at that centre.
    map->setRegion({ centre, kMapSpan, kMapSpan });
    map->setPins({ MapPin { centre, {}, {} } });
    map->show();
}

void ProfileScrollButtonCell::fillEmpty(Tile tile)
{
    setTileColor(tile, kEmptyColor);
    // A picture with no default image over the empty colour.
    picture(content(tile), QRect(0, 0, kPictureSize, kPictureSize), QString());
}

void ProfileScrollButtonCell::setTileColor(Tile tile, const QColor& color)
{
    fill(content(tile), color);
}

void ProfileScrollButtonCell::place(const QList<Tile>& order)
{
    // Slot i goes to x 10 + 85 i; in the own order Visiters lands at 10, Photos at 95 and
    // Footprints last at 435.
    for (int i = 0; i < order.size(); ++i) {
        TileParts& tileParts = parts(order.at(i));
        const int left = kTileLeft + kTileStep * i;
        tileParts.button->move(left, kTileTop);
        tileParts.caption->parentWidget()->setGeometry(
            left, kTileTop + kCaptionTop, kTileWidth, kCaptionHeight);
        tileParts.caption->setGeometry(0, 0, kTileWidth, kCaptionHeight);
        tileParts.caption->parentWidget()->setEnabled(tileParts.button->isEnabled());
    }
}

void ProfileScrollButtonCell::layoutSubviews()
{
    // The 2-point line and the 97-high strip below it fill the 99-point row, both at the full
    // content width.
    TableCell::layoutSubviews();
    const int width = contentView()->width();
    m_line->setGeometry(0, 0, width, kLineHeight);
    m_strip->setGeometry(0, kLineHeight, width, kStripHeight);
}

void ProfileScrollButtonCell::open(Tile tile)
{
    // Without ProfileActions reachable from this view, a tap does nothing.
    ProfileActions* actions = ProfileActionsFinder::forView(this);
    if (!actions)
        return;
    switch (tile) {
    case Tile::Photos:
        actions->showAlbumList();
        break;
    case Tile::Feelings:
        actions->showFeelingsList();
        break;
    case Tile::Activities:
        actions->showActivitiesList();
        break;
    case Tile::Friends:
        actions->showFriendsList();
        break;
    case Tile::Footprints:
        actions->showFootprints();
        break;
    case Tile::Visiters:
        actions->showVisitersList();
        break;
    }
}
