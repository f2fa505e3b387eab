#pragma once

#include "messaging/QXMessageEntity.h"
#include "platform/framework/table/TableObjectItem.h"

// A message row: the stored message, shared so a receipt can update it in place.
using ChattingMessageItem = TableObjectItem<QXMessageEntity>;
