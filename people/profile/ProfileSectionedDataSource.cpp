/*
 * Feeds the profile table: an untitled section holding the profile block, a titled wall section,
 * and a third section with a more button only while the model has more. cellClassForObject maps
 * each kind of item to its cell. The block and the wall items are cached between loads and remade
 * only when needed, so cells get the same item objects back and can skip rebuilding.
 */
#include "people/profile/ProfileSectionedDataSource.h"

#include "people/profile/ProfileDetailsCell.h"
#include "people/profile/ProfileFunctionCell.h"
#include "people/profile/ProfileHeaderInfoCell.h"
#include "people/profile/ProfileMarginCell.h"
#include "people/profile/ProfileScrollButtonCell.h"
#include "people/profile/ProfileUserCellItem.h"
#include "people/wall/LeaveWordTemplate.h"
#include "people/wall/QXLeaveWordTableViewCell.h"
#include "people/wall/QXLeaveWordTableViewItem.h"
#include "platform/framework/table/TableActivityItem.h"
#include "platform/framework/table/TableMoreButtonItem.h"
#include "platform/framework/table/TableStringItem.h"
#include "shell/list/QXTableMoreButtonCell.h"

ProfileSectionedDataSource::ProfileSectionedDataSource(qint64 userId, QObject* parent)
    : QXSectionDataSource(parent)
    , m_model(new ProfileViewModel(userId))
{
    // The model is created for this user id and handed to the base class as its model.
    setModel(m_model);
}

ProfileSectionedDataSource::~ProfileSectionedDataSource() = default;

TableCellClass ProfileSectionedDataSource::cellClassForObject(
    const TableView* tableView, const TableItemPtr& object) const
{
    // Any profile item type other than the three listed, kHeader included, gets the header cell.
    if (const ProfileUserCellItem* item = ProfileUserCellItem::of(object)) {
        switch (item->type()) {
        case ProfileUserCellItem::kRelationButtons:
            return TableCellClass::of<ProfileFunctionCell>();
        case ProfileUserCellItem::kDetails:
            return TableCellClass::of<ProfileDetailsCell>();
        case ProfileUserCellItem::kTiles:
            return TableCellClass::of<ProfileScrollButtonCell>();
        default:
            return TableCellClass::of<ProfileHeaderInfoCell>();
        }
    }
    // Margin rows are plain string items, so any string item in this table is drawn as a spacer.
    if (dynamic_cast<const TableStringItem*>(object.get()))
        return TableCellClass::of<ProfileMarginCell>();
    if (dynamic_cast<const QXLeaveWordTableViewItem*>(object.get()))
        return TableCellClass::of<QXLeaveWordTableViewCell>();
    if (dynamic_cast<const TableMoreButtonItem*>(object.get()))
        return TableCellClass::of<QXTableMoreButtonCell>();
    return QXSectionDataSource::cellClassForObject(tableView, object);
}

// The section list is made again on each load, but profileBlock and wallRows hand back cached
// items where they can.
void ProfileSectionedDataSource::tableViewDidLoadModel(TableView*)
{
    QList<TableSection> sections;
    sections.append({ QString(), profileBlock() });
    sections.append({ kWallTitle, wallRows() });
    if (m_model->hasMore())
        sections.append({ QString(), { TableMoreButtonItem::itemWithText(kMoreText) } });
    setSections(sections);
}

void ProfileSectionedDataSource::invalidateRows()
{
    // Dropping both caches makes the next load create new items throughout.
    m_block.clear();
    m_wallItems.clear();
}

const QList<TableItemPtr>& ProfileSectionedDataSource::profileBlock()
{
    const QXUserPtr& user = m_model->user();
    const QXUserRelation relation = user->userRelation();
    // The cached block is reused unless it is empty, the user is modified, or the relation
    // changed; the relation matters because it decides whether the margin after the header is
    // there.
    if (!m_block.isEmpty() && !user->isModified() && relation == m_blockRelation)
        return m_block;
    // The flag goes into each new item, and the tile cell reads it to decide whether to rebuild.
    const bool modified = user->isModified();
    const auto row
        = [&](int type) { return ProfileUserCellItem::itemWithUser(user, type, modified); };
    const auto margin = [] { return TableStringItem::itemWithString(kMargin); };
    m_block.clear();
    m_block << row(ProfileUserCellItem::kHeader);
    // The invitation's own background runs straight on from the header.
    if (relation != QXUserRelation::RequestReceived)
        m_block << margin();
    // With a received request the block has 7 rows instead of 8.
    m_block << row(ProfileUserCellItem::kRelationButtons) << margin()
            << row(ProfileUserCellItem::kDetails) << margin() << row(ProfileUserCellItem::kTiles);
    m_blockRelation = relation;
    return m_block;
}

QList<TableItemPtr> ProfileSectionedDataSource::wallRows()
{
    // While waiting there is a single loading row, and the wall cache is left as it was.
    if (m_model->isWaitingForWall())
        return { TableActivityItem::itemWithText(kLoadingText) };
    // Items are kept per medium pointer: a medium still in the list keeps its item, a new one gets
    // a new item, and items of media that left the list are dropped when the cache is replaced.
    QHash<const QXMedia*, TableItemPtr> kept;
    QList<TableItemPtr> rows;
    rows.reserve(m_model->wallMessageList().size());
    for (const QXMediaPtr& medium : m_model->wallMessageList()) {
        TableItemPtr item = m_wallItems.value(medium.get());
        if (!item)
            item = LeaveWordTemplate::sharedTemplate()->itemForObject(medium);
        kept.insert(medium.get(), item);
        rows.append(item);
    }
    m_wallItems = kept;
    return rows;
}
