#pragma once

#include "platform/framework/table/TableTextItem.h"

// A row of a text, a smaller subtitle under it and an optional image: a bundle image
// name or URL (`imageUrl`), shown as `defaultImage` until it is there.
class TableSubtitleItem : public TableTextItem
{
public:
    TableSubtitleItem();
    ~TableSubtitleItem() override;

    [[nodiscard]] static std::shared_ptr<TableSubtitleItem> itemWithText(const QString& text,
        const QString& subtitle, const QString& imageUrl = {}, const QString& url = {});

    [[nodiscard]] const QString& subtitle() const { return m_subtitle; }
    void setSubtitle(const QString& subtitle) { m_subtitle = subtitle; }
    [[nodiscard]] const QString& imageUrl() const { return m_imageUrl; }
    void setImageUrl(const QString& url) { m_imageUrl = url; }
    [[nodiscard]] const QString& defaultImage() const { return m_defaultImage; }
    void setDefaultImage(const QString& name) { m_defaultImage = name; }

    void encode(QVariantMap& coder) const override;
    void decode(const QVariantMap& coder) override;

private:
    QString m_subtitle;
    QString m_imageUrl;
    QString m_defaultImage;
};
