#pragma once

#include "core/model/QXUser.h"
#include "platform/framework/table/TableCell.h"

#include <QList>
#include <array>

class HorizontalScrollView;
class Label;
class MapView;
class QXConatinerButton;

// The strip of six tiles of a profile, scrolling sideways: photos, feelings, events,
// friends, footprints and visitors, each with its count or picture and a caption. A tile
// opens the user's list of that kind. The own profile starts with the visitors; others
// show the footprints before the friends. The footprints tile shows a small map only
// where the user's privacy lets the member see it, else it is empty and takes no touch.
//
// The strip is built again when the cell is handed another item or the item says its
// user was updated; shown again for the same item it stays as it was.
class ProfileScrollButtonCell final : public TableCell
{
    Q_OBJECT

public:
    enum class Tile { Photos, Feelings, Activities, Friends, Footprints, Visiters };
    static constexpr int kTileCount = 6;

    static constexpr qreal kRowHeight = 99;
    static constexpr int kStripHeight = 97;
    static constexpr int kContentWidth = 520;
    static constexpr int kMaxThumbnails = 6;
    static constexpr double kMapSpan = 0.05;

    explicit ProfileScrollButtonCell(
        CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~ProfileScrollButtonCell() override;

    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);
    /// The tiles from left to right for an own or another user's profile.
    [[nodiscard]] static QList<Tile> tileOrder(bool ownProfile);
    /// Whether the member may see `user`'s footprints on the map.
    [[nodiscard]] static bool showsFootprints(const QXUser& user);

    void setObject(const TableItemPtr& object) override;
    void layoutSubviews() override;

    [[nodiscard]] HorizontalScrollView* scrollView() const { return m_strip; }
    [[nodiscard]] QXConatinerButton* tileButton(Tile tile) const;
    [[nodiscard]] Label* captionLabel(Tile tile) const;
    /// The footprints map, while one is shown.
    [[nodiscard]] MapView* mapView() const;
    /// How many times the strip was built (tests).
    [[nodiscard]] int buildCount() const { return m_buildCount; }

private:
    struct TileParts
    {
        QXConatinerButton* button = nullptr;
        Label* caption = nullptr;
    };

    void build(const QXUser& user, bool own);
    void fillPhotos(const QXUser& user);
    void fillFeelings(const QXUser& user);
    void fillText(Tile tile, const QString& picture, int count, const QString& none);
    /// The tile's centred label of up to three lines.
    void textLabel(Tile tile, const QString& text);
    void fillFaces(Tile tile, const QStringList& paths);
    void fillFootprints(const QXUser& user, bool show);
    void fillEmpty(Tile tile);
    void setTileColor(Tile tile, const QColor& color);
    void place(const QList<Tile>& order);
    void open(Tile tile);
    [[nodiscard]] QWidget* content(Tile tile) const;
    [[nodiscard]] TileParts& parts(Tile tile) { return m_tiles[size_t(tile)]; }

    HorizontalScrollView* m_strip = nullptr;
    QWidget* m_line = nullptr;
    std::array<TileParts, kTileCount> m_tiles {};
    int m_buildCount = 0;
};
