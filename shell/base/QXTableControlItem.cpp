/*
 * Builds and serializes control rows that may drop the grouped background. The convenience builder
 * turns the background on, while a default-constructed item starts with it off. encode and decode
 * carry the flag through a QVariantMap after the base class's own fields.
 */
#include "shell/base/QXTableControlItem.h"

QXTableControlItem::QXTableControlItem() = default;

QXTableControlItem::~QXTableControlItem() = default;

std::shared_ptr<QXTableControlItem> QXTableControlItem::itemWithCaption(
    const QString& caption, QWidget* control)
{
    // The two-argument form always asks for the background.
    return itemWithCaption(caption, control, true);
}

std::shared_ptr<QXTableControlItem> QXTableControlItem::itemWithCaption(
    const QString& caption, QWidget* control, bool showBackground)
{
    auto item = std::make_shared<QXTableControlItem>();
    item->setCaption(caption);
    item->setControl(control);
    item->setBackground(showBackground);
    return item;
}

void QXTableControlItem::encode(QVariantMap& coder) const
{
    TableControlItem::encode(coder);
    if (m_background)
        coder.insert(QString::fromLatin1(kBackgroundKey), 1);
}

void QXTableControlItem::decode(const QVariantMap& coder)
{
    TableControlItem::decode(coder);
    // A missing key reads as 0, so a map written while the flag was off clears it on decode, and
    // one written with it on restores true.
    m_background = coder.value(QString::fromLatin1(kBackgroundKey)).toInt() != 0;
}
