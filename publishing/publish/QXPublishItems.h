#pragma once

#include "publishing/compose/QXPostItem.h"
#include "publishing/publish/QXPublishContent.h"

#include <optional>

// Reads the panes' values as the publish request handler sends them. A pane without
// a value (or whose value is of another kind) gives nothing.
namespace QXPublishItems {

[[nodiscard]] std::optional<QXPublishPhoto> photo(const QXPostItemPtr& item);
[[nodiscard]] std::optional<QXPublishPlace> place(const QXPostItemPtr& item);
[[nodiscard]] std::optional<QXPublishShare> share(const QXPostItemPtr& item);
[[nodiscard]] std::optional<QXPublishEvent> event(const QXPostItemPtr& item);

} // namespace QXPublishItems
