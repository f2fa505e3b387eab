#pragma once

#include "platform/framework/table/TableItem.h"

#include <QString>

// A settings row: what is set on the left ("分享足迹") and the current choice on the
// right ("所有人"). A tap is the screen's to answer.
class QXSettingChoiceItem final : public TableItem
{
public:
    QXSettingChoiceItem();
    ~QXSettingChoiceItem() override;

    [[nodiscard]] static std::shared_ptr<QXSettingChoiceItem> itemWithCaption(
        const QString& caption, const QString& text);

    [[nodiscard]] const QString& caption() const { return m_caption; }
    void setCaption(const QString& caption) { m_caption = caption; }
    [[nodiscard]] const QString& text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }

private:
    QString m_caption;
    QString m_text;
};

using QXSettingChoiceItemPtr = std::shared_ptr<QXSettingChoiceItem>;
