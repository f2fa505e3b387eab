#pragma once

#include "core/model/QXUser.h"
#include "platform/framework/table/TableCell.h"

class Label;
class QXMenuImageView;

// The signature, tags and last place of a profile, one line each: an icon, a grey
// caption and the value wrapped within 224 points. Empty signature and tags lines are
// left out; the place is always there ("来自火星" when nothing is known). On the own
// profile the place is the device's latest position, else the user's.
class ProfileDetailsCell final : public TableCell
{
    Q_OBJECT

public:
    static constexpr int kValueWidth = 224;
    static constexpr int kLineGap = 10;
    /// The least the place line takes.
    static constexpr int kPlaceHeight = 12;

    explicit ProfileDetailsCell(CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~ProfileDetailsCell() override;

    /// Signature and tags lines (each its text's height + 10) and the place line. The
    /// place line is as high as its text, at least 12: rows do not draw outside themselves.
    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);
    /// The height of `text` at the value labels' font within kValueWidth; 0 when empty.
    [[nodiscard]] static int valueHeight(const QString& text);
    /// The place shown for `user`: city and street, either, or "来自火星".
    [[nodiscard]] static QString placeText(const QXUser& user);

    void setObject(const TableItemPtr& object) override;
    void prepareForReuse() override;
    void layoutSubviews() override;

    [[nodiscard]] QWidget* signatureView() const { return m_signatureView; }
    [[nodiscard]] QWidget* tagsView() const { return m_tagsView; }
    [[nodiscard]] QWidget* locationView() const { return m_locationView; }
    [[nodiscard]] Label* signatureLabel() const { return m_signature; }
    [[nodiscard]] Label* tagsLabel() const { return m_tags; }
    [[nodiscard]] Label* locationLabel() const { return m_location; }

private:
    QWidget* makeLine(const QString& icon, const QString& caption, Label** value);
    void placeLine(QWidget* line, Label* value, int top) const;

    QWidget* m_signatureView = nullptr;
    QWidget* m_tagsView = nullptr;
    QWidget* m_locationView = nullptr;
    Label* m_signature = nullptr;
    Label* m_tags = nullptr;
    Label* m_location = nullptr;
};
