/*
 * Shows a subtitle item: text over a tail-truncated subtitle, with a local image on the left;
 * every row gets one height from the two fonts, at least the default.
 */
#include "platform/framework/table/TableSubtitleItemCell.h"

#include "platform/framework/ImageLoader.h"
#include "platform/framework/table/TableSubtitleItem.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"

#include <QFontMetricsF>
#include <QLabel>

namespace {

bool isNetworkUrl(const QString& url)
{
    return url.startsWith(QLatin1String("http://")) || url.startsWith(QLatin1String("https://"));
}

} // namespace

TableSubtitleItemCell::TableSubtitleItemCell(CellStyle style, QWidget* parent)
    : TableLinkedItemCell(style, parent)
{
    textLabel()->setLineBreakMode(LineBreakMode::TruncateTail);
    detailTextLabel()->setLineBreakMode(LineBreakMode::TruncateTail);
}

TableSubtitleItemCell::~TableSubtitleItemCell() = default;

qreal TableSubtitleItemCell::rowHeightForObject(
    const TableView* tableView, const TableItemPtr& object)
{
    const qreal text = QFontMetricsF(Fonts::boldSystem(18)).height();
    const qreal subtitle = QFontMetricsF(Fonts::system(14)).height();
    // E.g. line heights 21.5 and 16.9 with a margin of 10 give ceil(58.4) = 59, unless
    // kDefaultRowHeight is larger.
    return std::max(kDefaultRowHeight, std::ceil(text + subtitle + 2 * kMargin));
}

void TableSubtitleItemCell::setObject(const TableItemPtr& object)
{
    TableLinkedItemCell::setObject(object);
    const auto* item = dynamic_cast<const TableSubtitleItem*>(object.get());
    detailTextLabel()->setText(item ? item->subtitle() : QString());
    QString image;
    if (item) {
        // A network URL is never loaded here; it and an empty URL fall back to defaultImage, while
        // anything else is taken as a bundle image name.
        image = item->imageUrl().isEmpty() || isNetworkUrl(item->imageUrl()) ? item->defaultImage()
                                                                             : item->imageUrl();
    }
    imageView()->setPixmap(image.isEmpty() ? QPixmap() : ImageLoader::shared().pixmap(image));
}
