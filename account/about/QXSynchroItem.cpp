/*
 * A new row reads "未绑定" until setBound gives it the account's state.
 */
#include "account/about/QXSynchroItem.h"

QXSynchroItem::QXSynchroItem(QXThirdPartType type, QString caption)
    : m_type(type)
    , m_caption(std::move(caption))
    , m_text(kUnboundText)
{ }

QXSynchroItem::~QXSynchroItem() = default;
