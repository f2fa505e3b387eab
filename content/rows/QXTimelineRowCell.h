#pragma once

#include "core/model/QXUser.h"
#include "platform/framework/StyledView.h"
#include "platform/framework/image/UrlImageView.h"
#include "platform/framework/styledtext/StyledText.h"
#include "platform/framework/styledtext/StyledTextView.h"
#include "platform/framework/table/TableCell.h"
#include "shell/list/QXTopLineHiding.h"
#include "shell/style/QXConatinerButton.h"

#include <QDateTime>
#include <QPointer>

// A row on the time line of a list: the person's avatar left of a vertical rule with a
// dot, the styled text, and a bottom line of time, client, city and comment count.
//
//   [avatar] o| ------------------------------------ top rule (hidden on a first row)
//    35x35    |  styled text, width = row - 77
//             |  3分钟前 来自iPhone 北京         3评论
//
// The notice and entity rows are this row over their own data and style names. Every
// part of a shown row is made anew for it and goes with it, so a reused row never
// keeps a piece of what it showed before. A row whose id is not positive shows only the
// background and the rules.
class QXTimelineRowCell : public TableCell, public QXTopLineHiding
{
    Q_OBJECT

public:
    static constexpr int kTextLeft = 67;
    static constexpr int kRuleLeft = 55;
    static constexpr int kRuleWidth = 2;

    /// What the row shows, read from its item.
    struct Content
    {
        qint64 id = 0;
        QXUserPtr person;
        StyledTextPtr text;
        QDateTime time;
        int source = 0;
        QString city;
        int commentsSize = 0;
    };

    /// The row's named styles.
    struct Styles
    {
        QString background;
        QString line;
        QString ball;
        QString bottom;
    };

    ~QXTimelineRowCell() override;

    void setObject(const TableItemPtr& object) override;
    void prepareForReuse() override;
    void layoutSubviews() override;
    void hideCellTopLineView() override;

    /// The profile the avatar opens; empty without a person.
    [[nodiscard]] const QString& iconTargetURL() const { return m_iconTargetURL; }

    [[nodiscard]] StyledView* styleView() const { return m_styleView; }
    [[nodiscard]] StyledView* verticalView() const { return m_verticalView; }
    [[nodiscard]] StyledView* horizontalView() const { return m_horizontalView; }
    [[nodiscard]] StyledView* ballView() const { return m_ballView; }
    // The parts of the shown row; null while none is shown.
    [[nodiscard]] QXConatinerButton* iconButton() const { return m_iconButton; }
    [[nodiscard]] UrlImageView* iconView() const { return m_iconView; }
    [[nodiscard]] StyledTextView* bodyView() const { return m_bodyView; }
    [[nodiscard]] StyledView* timeLabel() const { return m_timeLabel; }
    [[nodiscard]] StyledView* sourceLabel() const { return m_sourceLabel; }
    [[nodiscard]] StyledView* locateLabel() const { return m_locateLabel; }
    [[nodiscard]] StyledView* reviewLabel() const { return m_reviewLabel; }

protected:
    QXTimelineRowCell(const Styles& styles, CellStyle style, QWidget* parent);

    /// The row's height for an item whose text is `text`: the text's height at the
    /// table's width - 77, + 40.
    [[nodiscard]] static qreal heightForText(const TableView* tableView, const StyledTextPtr& text);

    /// Reads the item; false for an item of another kind.
    [[nodiscard]] virtual bool readContent(const TableItemPtr& object, Content& content) const = 0;

private:
    void buildParts(const Content& content);
    void removeParts();
    void layoutBottomLine(int width, int height);
    void openIconTargetURL();

    Styles m_styles;
    StyledView* m_styleView = nullptr;
    StyledView* m_verticalView = nullptr;
    StyledView* m_horizontalView = nullptr;
    StyledView* m_ballView = nullptr;
    QPointer<QXConatinerButton> m_iconButton;
    QPointer<UrlImageView> m_iconView;
    QPointer<StyledTextView> m_bodyView;
    QPointer<StyledView> m_timeLabel;
    QPointer<StyledView> m_sourceLabel;
    QPointer<StyledView> m_locateLabel;
    QPointer<StyledView> m_reviewLabel;
    QString m_iconTargetURL;
};
