#pragma once

#include "core/model/QXActivity.h"
#include "platform/framework/table/TableCell.h"

class ActivityBodyView;
class ActivityCreatorView;
class Label;
class QXImageButton;
class QXMenuImageView;

// The event itself, the first row of its detail screen (320 wide):
//
//   (10,10)  organiser, 300 x 40                          [已结束] (263.5, 0)
//   (10,60)  ActivityBodyView: text, photo / when / where, participants
//   (10, body bottom + 5)  发布于<time> <client> <city>        地理位置 (240, 70 x 16)
//
// The place button pushes the place map, only on the event's detail screen and only
// for an event with a place (without one the button is hidden).
class ActivityDetailCell final : public TableCell
{
    Q_OBJECT

public:
    static constexpr int kRowExtraWithParticipators = 250;
    static constexpr int kRowExtraWithoutParticipators = 185;

    explicit ActivityDetailCell(CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~ActivityDetailCell() override;

    /// For an event: its text's height plus 250 with participants, plus 185 without.
    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);
    /// "发布于<time> <client> <city>"; no part is ever "(null)".
    [[nodiscard]] static QString sourceText(const QXActivity& activity);

    void setObject(const TableItemPtr& object) override;
    [[nodiscard]] const QXActivityPtr& activity() const { return m_activity; }

    /// Pushes the event's place map on its detail screen.
    void OnPositionIconTap();

    [[nodiscard]] ActivityCreatorView* creatorView() const { return m_creatorView; }
    [[nodiscard]] ActivityBodyView* bodyView() const { return m_bodyView; }
    [[nodiscard]] QXMenuImageView* finishedIcon() const { return m_finishedIcon; }
    [[nodiscard]] Label* sourceLabel() const { return m_sourceView; }
    [[nodiscard]] QXImageButton* positionButton() const { return m_position; }

private:
    ActivityCreatorView* m_creatorView;
    QXMenuImageView* m_finishedIcon;
    ActivityBodyView* m_bodyView;
    Label* m_sourceView;
    QXImageButton* m_position;
    QXActivityPtr m_activity;
};
