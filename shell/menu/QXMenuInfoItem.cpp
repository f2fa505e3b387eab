/*
 * Defines the profile item's default constructor and destructor out of line.
 */
#include "shell/menu/QXMenuInfoItem.h"

QXMenuInfoItem::QXMenuInfoItem() = default;

QXMenuInfoItem::~QXMenuInfoItem() = default;
