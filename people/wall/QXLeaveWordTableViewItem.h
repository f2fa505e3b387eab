#pragma once

#include "core/model/QXMedia.h"
#include "platform/framework/styledtext/StyledText.h"
#include "platform/framework/table/TableLinkedItem.h"

#include <memory>

class QXLeaveWordTableViewItem;
using QXLeaveWordTableViewItemPtr = std::shared_ptr<QXLeaveWordTableViewItem>;

// One wall post of a profile: the post, its filled styled text and the row's link (the
// post in full). A touch on the row opens URL() unless it lands on a link of the text.
class QXLeaveWordTableViewItem final : public TableLinkedItem
{
public:
    QXLeaveWordTableViewItem(QXMediaPtr object, StyledTextPtr text, const QString& url);
    ~QXLeaveWordTableViewItem() override;

    [[nodiscard]] static QXLeaveWordTableViewItemPtr itemWithObject(
        const QXMediaPtr& object, const StyledTextPtr& text, const QString& url);
    /// A row without a link.
    [[nodiscard]] static QXLeaveWordTableViewItemPtr itemWithObject(
        const QXMediaPtr& object, const StyledTextPtr& text);

    [[nodiscard]] const QXMediaPtr& object() const { return m_object; }
    [[nodiscard]] const StyledTextPtr& text() const { return m_text; }
    [[nodiscard]] const QString& URL() const { return url(); }

private:
    QXMediaPtr m_object;
    StyledTextPtr m_text;
};
