/*
 * The head row: two buttons that open the peer's profile and the whole history through the app's
 * URL router. setObject() takes the user id and record count from a ChattingHeadItem, hiding the
 * history button and widening the profile one when the count is zero. The taps use the id stored
 * there, so they open nothing until an item with a positive id has been set.
 */
#include "messaging/chat/ChattingHeadCell.h"

#include "core/navigation/AppMap.h"
#include "core/navigation/QXRoutes.h"
#include "messaging/chat/ChattingHeadItem.h"
#include "platform/framework/ImageLoader.h"
#include "platform/kit/Button.h"
#include "platform/kit/Fonts.h"

namespace {

// The cap size given to both ends of the stretchable button background, shared by the two buttons.
constexpr int kButtonCap = 15;

Button* headButton(const QString& title, const QRect& frame, QWidget* parent)
{
    auto* button = new Button(parent);
    button->setGeometry(frame);
    button->setTitle(title);
    button->setTitleColor(QColor(160, 160, 160));
    button->setTitleFont(Fonts::boldSystem(14));
    button->setBackgroundImage(ImageLoader::shared().stretchableImage(
        QStringLiteral("profile_button_BG.png"), kButtonCap, kButtonCap));
    return button;
}

} // namespace

//   x 10          150  170          310
//     [  TA的资料   ]    [  聊天记录   ]    y 10, 35 high
//     [          TA的资料             ]    no messages: 300 wide, history hidden
ChattingHeadCell::ChattingHeadCell(QWidget* parent)
    : TableCell(CellStyle::Default, parent)
{
    setSelectionStyle(SelectionStyle::None);
    m_profileButton = headButton(QStringLiteral("TA的资料"), QRect(10, 10, 140, 35), contentView());
    m_historyButton = headButton(QStringLiteral("聊天记录"), QRect(170, 10, 140, 35), contentView());
    connect(m_profileButton, &Control::touchUpInside, this, &ChattingHeadCell::onProfileButtonTapped);
    connect(m_historyButton, &Control::touchUpInside, this, &ChattingHeadCell::onHistoryButtonTapped);
}

ChattingHeadCell::~ChattingHeadCell() = default;

qreal ChattingHeadCell::rowHeightForObject(const TableView*, const TableItemPtr&)
{
    return kRowHeight;
}

QString ChattingHeadCell::historyUrl(qint64 userId)
{
    return QStringLiteral("qx://message/chat/history/%1").arg(userId);
}

void ChattingHeadCell::setObject(const TableItemPtr& object)
{
    TableCell::setObject(object);
    const auto* head = dynamic_cast<const ChattingHeadItem*>(object.get());
    // Another item type leaves the cell as it was, keeping the previous user id and button layout.
    if (!head)
        return;
    m_userId = head->userId();
    const bool hasRecords = head->recordCount() != 0;
    m_historyButton->setVisible(hasRecords);
    // Resizing keeps x at 10, so 300 wide ends at 310, where the hidden history button ends too
    // (170 + 140).
    m_profileButton->resize(hasRecords ? 140 : 300, 35);
}

void ChattingHeadCell::onProfileButtonTapped()
{
    // An id of zero or below, which is the value before any item is set, opens nothing.
    if (m_userId > 0)
        AppMap::map()->openUrl(QXRoutes::user(m_userId));
}

void ChattingHeadCell::onHistoryButtonTapped()
{
    if (m_userId > 0)
        AppMap::map()->openUrl(historyUrl(m_userId));
}
