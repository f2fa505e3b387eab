#pragma once

#include "platform/framework/table/TableSubtitleItem.h"

#include <QString>
#include <memory>

// A destination row of the menu: title, subtitle, route, and a badge text (empty: no
// badge). The accessor keeps the spelling the rest of the app knows it by.
class QXMenuLinkItem final : public TableSubtitleItem
{
public:
    QXMenuLinkItem();
    ~QXMenuLinkItem() override;

    [[nodiscard]] static std::shared_ptr<QXMenuLinkItem> itemWithText(
        const QString& text, const QString& subtitle, const QString& url);

    [[nodiscard]] const QString& bagde() const { return m_bagde; }
    void setBagde(const QString& badge) { m_bagde = badge; }

    void encode(QVariantMap& coder) const override;
    void decode(const QVariantMap& coder) override;

private:
    QString m_bagde;
};

using QXMenuLinkItemPtr = std::shared_ptr<QXMenuLinkItem>;
