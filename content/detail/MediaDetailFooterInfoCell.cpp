/*
 * Draws the info row under a medium: three grey labels in a line, and a location button that opens
 * a map. setObject fills the labels from a medium, sizes each to its text and asks for a layout.
 * layoutSubviews shows the button only for a medium with a location and places the labels left to
 * right, clipped to the space before the button. A tap on the button walks up the parent widgets
 * to the nearest Screen and pushes a map of the place onto its navigation stack.
 */
#include "content/detail/MediaDetailFooterInfoCell.h"

#include "content/place/MapScanViewController.h"
#include "core/model/QXLocation.h"
#include "core/model/QXUtilities.h"
#include "platform/framework/table/TableObjectItem.h"
#include "platform/kit/Button.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationStack.h"
#include "platform/kit/Screen.h"
#include "shell/menu/QXMenuImageView.h"
#include "shell/widgets/QXLinkLabel.h"

#include <algorithm>

namespace {

const QColor kMediaDetailFooterInfoCellGrey(160, 160, 160);
const QRect kLocationFrame(230, 0, 80, 22);
constexpr int kIconLeft = 64;
constexpr int kIconSide = 12;
constexpr int kMediaDetailFooterInfoCellGap = 5;

// The labels ignore the mouse, so a tap passes through them to the row beneath.
Label* greyLabel(QWidget* parent)
{
    auto* label = new Label(parent);
    label->setFont(Fonts::system(12));
    label->setTextColor(kMediaDetailFooterInfoCellGrey);
    label->setShadowColor(Qt::white);
    label->setShadowOffset(QPointF(1, 1));
    label->setBackgroundColor(Qt::transparent);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// The label is sized to its text here so that layoutSubviews can read its natural width.
void setSizedText(Label* label, const QString& text)
{
    label->setText(text);
    label->sizeToFit();
}

} // namespace

MediaDetailFooterInfoCell::MediaDetailFooterInfoCell(CellStyle style, QWidget* parent)
    : TableCell(style, parent)
{
    setSelectionStyle(SelectionStyle::None);
    QWidget* content = contentView();
    m_createTimeLabel = greyLabel(content);
    m_deviceLabel = greyLabel(content);
    m_cityLabel = greyLabel(content);

    m_locationButton = new Button(content);
    m_locationButton->setGeometry(kLocationFrame);
    m_locationButton->setBackgroundColor(Qt::transparent);
    m_locationButton->setTitle(QStringLiteral("地理位置"));
    m_locationButton->setTitleFont(Fonts::system(12));
    m_locationButton->setTitleColor(
        QColor(QXLinkLabel::kLinkRed, QXLinkLabel::kLinkGreen, QXLinkLabel::kLinkBlue));
    // The right inset of 80 - 64 = 16 keeps the title clear of the icon, which starts at x 64.
    m_locationButton->setTitleEdgeInsets(QMarginsF(0, 0, kLocationFrame.width() - kIconLeft, 0));
    auto* icon = new QXMenuImageView(m_locationButton);
    icon->setImage(QString::fromLatin1(kLocationIcon));
    // The 12 px icon is centred in the 22 px frame: its top is (22 - 12) / 2 = 5.
    icon->setGeometry(kIconLeft, (kLocationFrame.height() - kIconSide) / 2, kIconSide, kIconSide);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The button stays hidden until layoutSubviews finds a location on the medium.
    m_locationButton->hide();
    connect(m_locationButton, &Button::touchUpInside, this, [this] { onLocationTapped(); });
}

MediaDetailFooterInfoCell::~MediaDetailFooterInfoCell() = default;

qreal MediaDetailFooterInfoCell::rowHeightForObject(
    const TableView* tableView, const TableItemPtr& object)
{
    if (TableObjectItem<QXMedia>::objectOf(object))
        return kRowHeight;
    return TableCell::rowHeightForObject(tableView, object);
}

void MediaDetailFooterInfoCell::setObject(const TableItemPtr& object)
{
    const QXMediaPtr medium = TableObjectItem<QXMedia>::objectOf(object);
    // A non-medium item returns before the base setObject, so the row keeps what it showed.
    if (!medium)
        return;
    TableCell::setObject(object);
    m_media = medium;
    const QDateTime& created = medium->createTime();
    // An invalid creation time gives an empty label instead of a "发布于" prefix with nothing after
    // it.
    setSizedText(m_createTimeLabel,
        created.isValid() ? QStringLiteral("发布于") + QXUtilities::formatedStringSinceDate(created)
                          : QString());
    setSizedText(m_deviceLabel, QXUtilities::formaterSourceString(medium->source()));
    setSizedText(m_cityLabel, medium->location() ? medium->location()->city() : QString());
    setNeedsLayout();
}

void MediaDetailFooterInfoCell::layoutSubviews()
{
    TableCell::layoutSubviews();
    const bool located = m_media && m_media->location();
    m_locationButton->setVisible(located);
    // The labels end at x 230 when the button shows; otherwise at width - 10, e.g. 310 on a
    // 320-wide row.
    const int right = located ? kLocationFrame.left() : width() - 10;
    int x = 10;
    for (Label* label : { m_createTimeLabel, m_deviceLabel, m_cityLabel }) {
        // Room never goes below 0, and each label is cut to min(its width, room), so a label that
        // starts past the limit gets width 0.
        const int room = std::max(0, right - x);
        label->setGeometry(x, (int(kRowHeight) - label->height()) / 2,
            std::min(label->width(), room), label->height());
        // A zero-width label does not move x, so it leaves no gap. A time label at x 10, 60 wide,
        // has right() 69, so the next label starts at 69 + 1 + 5 = 75.
        if (label->width() > 0)
            x = label->geometry().right() + 1 + kMediaDetailFooterInfoCellGap;
    }
}

void MediaDetailFooterInfoCell::onLocationTapped()
{
    // The button is hidden without a location, but a direct call is also checked here.
    if (!m_media || !m_media->location())
        return;
    // The search stops at the first Screen ancestor, even one with no stack; with no Screen above,
    // nothing is pushed.
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        if (auto* screen = qobject_cast<Screen*>(up)) {
            if (NavigationStack* stack = screen->navigationStack())
                stack->push(std::make_unique<MapScanViewController>(m_media->location()), true);
            return;
        }
    }
}
