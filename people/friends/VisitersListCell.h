#pragma once

#include "shell/list/QXBaseTableViewCell.h"

class Label;
class QXMenuImageView;

// One visitor of a profile: the base user row with the nickname on the avatar's middle,
// when the visit was ("3小时前到访") above it, gender and city below it.
//
//        85
//   +----+----------------------------+
//   |avtr| 3小时前到访                 |
//   |    | nickname                   |
//   |    | (g) city                   |
//   +----+----------------------------+
class VisitersListCell final : public QXBaseTableViewCell
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 70;

    explicit VisitersListCell(CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~VisitersListCell() override;

    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);
    /// "<time>到访"; empty without a visit time.
    [[nodiscard]] static QString visitText(const QDateTime& visitTime);

    void setObject(const TableItemPtr& object) override;

    [[nodiscard]] Label* nameLabel() const { return m_myName; }
    [[nodiscard]] Label* visitTimeLabel() const { return m_myVisitTime; }
    [[nodiscard]] Label* cityLabel() const { return m_myCity; }
    [[nodiscard]] QXMenuImageView* genderView() const { return m_myGender; }

private:
    QXMenuImageView* m_myGender = nullptr;
    Label* m_myName = nullptr;
    Label* m_myVisitTime = nullptr;
    Label* m_myCity = nullptr;
};
