#pragma once

#include "platform/framework/table/IndexPath.h"
#include "platform/framework/table/TableItem.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

class Label;
class QLabel;
class TableView;

// One row of a table. A table keeps only the cells of visible rows and hands a cell that
// scrolled away to the next row of the same cell class, so setObject() must set every
// field the cell shows each time (the table calls prepareForReuse() first).
//
//   +------------------------------------------+---+
//   | contentView: [image] textLabel           | > |  accessory
//   |                      detailTextLabel     |   |
//   +------------------------------------------+---+
//   separator (1 pt, drawn by the cell in the table's colour)
//
// Subclasses put their views in contentView(), lay them out in layoutSubviews() and
// answer their row height with a static rowHeightForObject() of the same signature
// (TableCellClass::of<Cell>() picks the most derived one).
class TableCell : public QWidget
{
    Q_OBJECT

public:
    enum class CellStyle { Default, Value1, Value2, Subtitle };
    enum class SelectionStyle { None, Blue, Gray };
    enum class AccessoryType { None, DisclosureIndicator, Checkmark };

    static constexpr qreal kDefaultRowHeight = 44;
    static constexpr int kAccessoryWidth = 20;
    static constexpr int kMargin = 10;

    explicit TableCell(CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~TableCell() override;

    /// The height of a row showing `object`.
    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    [[nodiscard]] CellStyle cellStyle() const { return m_cellStyle; }
    [[nodiscard]] QByteArray reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(const QByteArray& identifier) { m_reuseIdentifier = identifier; }

    [[nodiscard]] const TableItemPtr& object() const { return m_object; }
    /// Shows `object` (null shows nothing). The base keeps it and fills textLabel() from a
    /// text item, and clears it otherwise. Subclasses call the base first.
    virtual void setObject(const TableItemPtr& object);
    /// Before the table hands the cell to another row: highlight and selection go.
    virtual void prepareForReuse();

    /// The table showing the cell, while it does.
    [[nodiscard]] TableView* tableView() const;
    [[nodiscard]] IndexPath indexPath() const { return m_indexPath; }

    [[nodiscard]] QWidget* contentView() const { return m_contentView; }
    /// Created on first use.
    [[nodiscard]] Label* textLabel();
    [[nodiscard]] Label* detailTextLabel();
    [[nodiscard]] QLabel* imageView();
    [[nodiscard]] bool hasTextLabel() const { return m_textLabel; }
    [[nodiscard]] bool hasDetailTextLabel() const { return m_detailTextLabel; }
    [[nodiscard]] bool hasImageView() const { return m_imageView; }

    [[nodiscard]] AccessoryType accessoryType() const { return m_accessoryType; }
    void setAccessoryType(AccessoryType type);
    /// A view in place of the accessory mark; owned (the previous one is deleted).
    [[nodiscard]] QWidget* accessoryView() const { return m_accessoryView; }
    void setAccessoryView(QWidget* view);
    /// Drawn behind the content instead of the background colour; owned.
    [[nodiscard]] QWidget* backgroundView() const { return m_backgroundView; }
    void setBackgroundView(QWidget* view);
    /// Invalid: transparent. White by default.
    [[nodiscard]] QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);

    [[nodiscard]] SelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(SelectionStyle style);
    [[nodiscard]] bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);
    [[nodiscard]] bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);

    [[nodiscard]] int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    /// Lays the subviews out again once control returns to the event loop.
    void setNeedsLayout();
    /// Runs a pending layout now.
    void layoutIfNeeded();
    /// Places the subviews; the base places the content view, accessory and default labels.
    virtual void layoutSubviews();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    [[nodiscard]] QRect accessoryRect() const;
    /// Whether the highlight colours are shown now.
    [[nodiscard]] bool showsHighlight() const;

private:
    friend class TableView;
    void attach(TableView* tableView, const IndexPath& indexPath, const QColor& separator);
    void applyHighlight();
    void layoutDefaultViews();

    CellStyle m_cellStyle;
    QByteArray m_reuseIdentifier;
    TableItemPtr m_object;
    QPointer<TableView> m_tableView;
    IndexPath m_indexPath;
    QWidget* m_contentView = nullptr;
    Label* m_textLabel = nullptr;
    Label* m_detailTextLabel = nullptr;
    QLabel* m_imageView = nullptr;
    QPointer<QWidget> m_accessoryView;
    QPointer<QWidget> m_backgroundView;
    QColor m_backgroundColor = Qt::white;
    QColor m_separatorColor;
    AccessoryType m_accessoryType = AccessoryType::None;
    SelectionStyle m_selectionStyle = SelectionStyle::Blue;
    bool m_highlighted = false;
    bool m_selected = false;
    bool m_layoutPending = false;
    int m_tag = 0;
};
