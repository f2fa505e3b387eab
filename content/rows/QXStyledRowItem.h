#pragma once

#include "platform/framework/styledtext/StyledText.h"
#include "platform/framework/table/TableLinkedItem.h"

#include <memory>

// What a content row carries: the entity it shows, its filled styled text and the
// row's link. A touch on the row opens URL() unless it lands on a link of the text.
// The notice, entity and comment items are this shape over their own entity type.
template <class Object> class QXStyledRowItem : public TableLinkedItem
{
public:
    using ObjectPtr = std::shared_ptr<Object>;

    QXStyledRowItem(ObjectPtr object, StyledTextPtr text, const QString& url)
        : m_object(std::move(object))
        , m_text(std::move(text))
    {
        setUrl(url);
    }

    [[nodiscard]] const ObjectPtr& object() const { return m_object; }
    [[nodiscard]] const StyledTextPtr& text() const { return m_text; }
    [[nodiscard]] const QString& URL() const { return url(); }

private:
    ObjectPtr m_object;
    StyledTextPtr m_text;
};
