#pragma once

#include "platform/framework/table/TableItem.h"

// The "送达" marker, right after the last sent message the peer's client confirmed.
class ChattingDeliveredItem final : public TableItem
{
};
