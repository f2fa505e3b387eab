/*
 * Builds the widgets of a recommended-application row once, refills their texts and icon URL from
 * a JSON record on each setObject, and places them in layoutSubviews. setObject only calls
 * setNeedsLayout, so all geometry comes from one place and from the content view's current size.
 * Every object gets the same row height, kRowHeight.
 */
#include "content/apps/ApplicationCell.h"

#include "platform/framework/image/UrlImageView.h"
#include "platform/framework/table/TableObjectItem.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "shell/menu/QXMenuImageView.h"

#include <QPalette>
#include <algorithm>

namespace {

const QString kMask = QStringLiteral("common-mask-50X50.png");
const QColor kApplicationCellGrey(160, 160, 160);
const QColor kLineColor(233, 233, 233);
constexpr int kInset = 10;
constexpr int kDownloadWidth = 60;
constexpr int kDownloadHeight = 30;
constexpr int kDownloadTop = 20;
constexpr int kLabelHeight = 20;

} // namespace

ApplicationCell::ApplicationCell(CellStyle style, QWidget* parent)
    : TableCell(style, parent)
{
    QWidget* content = contentView();
    m_iconView = new UrlImageView(content);
    m_iconView->setDefaultImage(kMask);
    m_iconView->resize(kIconSide, kIconSide);
    // The overlay is a child of the icon view, so it moves with the icon; layoutSubviews places it
    // at the icon's own origin.
    m_overlayView = new QXMenuImageView(m_iconView);
    m_overlayView->setImage(kMask);

    m_titleLabel = new Label(content);
    m_titleLabel->setFont(Fonts::boldSystem(16));
    m_titleLabel->setBackgroundColor(Qt::transparent);
    m_descriptionLabel = new Label(content);
    m_descriptionLabel->setFont(Fonts::arial(12));
    m_descriptionLabel->setTextColor(kApplicationCellGrey);
    m_descriptionLabel->setBackgroundColor(Qt::transparent);

    m_downloadView = new QXMenuImageView(content);
    m_downloadView->setImage(QStringLiteral("btn_9007_0.png"), 26, 22);
    m_lineSeparatorView = new QWidget(content);
    m_lineSeparatorView->setAutoFillBackground(true);
    QPalette line = m_lineSeparatorView->palette();
    line.setColor(QPalette::Window, kLineColor);
    m_lineSeparatorView->setPalette(line);
    // The separator lets clicks through to the row beneath it.
    m_lineSeparatorView->setAttribute(Qt::WA_TransparentForMouseEvents);

    // With SelectionStyle None the row does not highlight when chosen.
    setSelectionStyle(SelectionStyle::None);
}

ApplicationCell::~ApplicationCell() = default;

qreal ApplicationCell::rowHeightForObject(const TableView*, const TableItemPtr&)
{
    return kRowHeight;
}

void ApplicationCell::setObject(const TableItemPtr& object)
{
    TableCell::setObject(object);
    // objectOf gives null for an item that holds no QJsonObject record, and every field is then
    // cleared.
    const std::shared_ptr<QJsonObject> record = TableObjectItem<QJsonObject>::objectOf(object);
    // Every field is set each time, so a reused row keeps nothing of the last record.
    m_titleLabel->setText(record ? record->value(u"title").toString() : QString());
    m_descriptionLabel->setText(record ? record->value(u"ad_words").toString() : QString());
    m_iconView->setUrlPath(record ? record->value(u"icon").toString() : QString());
    setNeedsLayout();
}

//  +-----------------------------------------------------------+
//  | +------+  Title (bold 16)                      +--------+ |
//  | | icon |                                       |  下载  | |  download at (W-70, 20)
//  | | 50x50|  promotion line (Arial 12, grey)      +--------+ |
//  | +------+                                                  |
//  +-----------------------------------------------------------+ line at H-1
void ApplicationCell::layoutSubviews()
{
    TableCell::layoutSubviews();
    const int width = contentView()->width();
    const int height = contentView()->height();
    // The icon is centred vertically: a 70-high content view puts it at y 10.
    const QRect icon(kInset, (height - kIconSide) / 2, kIconSide, kIconSide);
    m_iconView->setGeometry(icon);
    m_overlayView->setGeometry(0, 0, kIconSide, kIconSide);
    // At width 320 the download button lands at x 250, y 20.
    m_downloadView->setGeometry(
        width - kDownloadWidth - kInset, kDownloadTop, kDownloadWidth, kDownloadHeight);
    const int textLeft = icon.x() + icon.width() + kInset;
    // The 40 covers the three 10-wide insets plus a margin, and the max keeps a very narrow cell
    // from a negative width. Example: width 320 gives 320 - 50 - 60 - 40 = 170, with the text
    // starting at x 70.
    const int textWidth = std::max(0, width - kIconSide - kDownloadWidth - 40);
    m_titleLabel->setGeometry(textLeft, icon.y() + 5, textWidth, kLabelHeight);
    // The description ends 5 above the icon's bottom edge: at height 70 the title sits at y 15 and
    // the description at y 35.
    m_descriptionLabel->setGeometry(
        textLeft, icon.y() + icon.height() - 25, textWidth, kLabelHeight);
    // The one-pixel separator takes the content view's last row of pixels.
    m_lineSeparatorView->setGeometry(0, height - 1, width, 1);
}
