/*
 * Declares the caption row item: a linked table item holding a caption and its content, which
 * QXTableCellMapping sends to QXTableCaptionCell and that cell shows in its two labels.
 */
#pragma once

#include "platform/framework/table/TableLinkedItem.h"

// A row of a short caption and its content ("caption  content"), optionally linked.
class QXTableCaptionItem : public TableLinkedItem
{
public:
    QXTableCaptionItem();
    ~QXTableCaptionItem() override;

    [[nodiscard]] static std::shared_ptr<QXTableCaptionItem> itemWithCaption(const QString& caption,
        const QString& content, const QString& url = {}, const QString& accessoryUrl = {});

    // Both strings are returned by reference and start empty.
    [[nodiscard]] const QString& caption() const { return m_caption; }
    void setCaption(const QString& caption) { m_caption = caption; }
    [[nodiscard]] const QString& content() const { return m_content; }
    void setContent(const QString& content) { m_content = content; }

private:
    QString m_caption;
    QString m_content;
};
