#pragma once

#include "platform/framework/table/TableCell.h"

#include <QJsonObject>

class Label;
class QXMenuImageView;
class UrlImageView;

// A recommended application: its icon under a rounded mask, its name in bold, a line
// of promotion in grey and the download button at the right.
class ApplicationCell final : public TableCell
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 70;
    static constexpr int kIconSide = 50;

    explicit ApplicationCell(CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~ApplicationCell() override;

    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    /// Shows a record read by "title", "ad_words" and "icon"; anything else shows nothing.
    void setObject(const TableItemPtr& object) override;
    void layoutSubviews() override;

    [[nodiscard]] UrlImageView* iconView() const { return m_iconView; }
    [[nodiscard]] QXMenuImageView* overlayView() const { return m_overlayView; }
    [[nodiscard]] Label* titleLabel() const { return m_titleLabel; }
    [[nodiscard]] Label* descriptionLabel() const { return m_descriptionLabel; }
    [[nodiscard]] QXMenuImageView* downloadView() const { return m_downloadView; }
    [[nodiscard]] QWidget* lineSeparatorView() const { return m_lineSeparatorView; }

private:
    UrlImageView* m_iconView = nullptr;
    QXMenuImageView* m_overlayView = nullptr;
    Label* m_titleLabel = nullptr;
    Label* m_descriptionLabel = nullptr;
    QXMenuImageView* m_downloadView = nullptr;
    QWidget* m_lineSeparatorView = nullptr;
};
