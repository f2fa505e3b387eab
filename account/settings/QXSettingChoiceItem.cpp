/*
 * Makes shared settings rows holding a caption and the current choice's text, filled in by
 * itemWithCaption and changeable through the setters.
 */
#include "account/settings/QXSettingChoiceItem.h"

QXSettingChoiceItem::QXSettingChoiceItem() = default;

QXSettingChoiceItem::~QXSettingChoiceItem() = default;

std::shared_ptr<QXSettingChoiceItem> QXSettingChoiceItem::itemWithCaption(
    const QString& caption, const QString& text)
{
    auto item = std::make_shared<QXSettingChoiceItem>();
    item->setCaption(caption);
    item->setText(text);
    return item;
}
