/*
 * Tests how the chat screen turns a stored conversation with kPeer into table rows and how each
 * row's cell lays itself out. The data source keeps a head row in section 0. Once there are
 * messages, section 1 holds the conversation, with day rows, a delivered marker and a typing row
 * among the message rows. conversation() flattens section 1 into short strings so whole row lists
 * can be compared, and loaded() takes the screen's path: the model loads, the test waits, then the
 * source builds its rows. Cell tests set an item on a cell and check its geometry and texts in a
 * row whose content ends at x 310.
 */
#include "core/cache/QXUserCacheManager.h"
#include "messaging/chat/ChattingCell.h"
#include "messaging/chat/ChattingComposingCell.h"
#include "messaging/chat/ChattingComposingItem.h"
#include "messaging/chat/ChattingDataSource.h"
#include "messaging/chat/ChattingDateCell.h"
#include "messaging/chat/ChattingDateItem.h"
#include "messaging/chat/ChattingDeliveredCell.h"
#include "messaging/chat/ChattingDeliveredItem.h"
#include "messaging/chat/ChattingHeadCell.h"
#include "messaging/chat/ChattingHeadItem.h"
#include "messaging/chat/ChattingMessageItem.h"
#include "messaging/chat/ChattingModel.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/kit/TextPainter.h"
#include "shell/menu/QXMenuImageView.h"
#include "shell/style/QXConatinerButton.h"
#include "tests/messaging/chat/ChatTestSupport.h"

using namespace chattest;

namespace {

// Local times on two days in a row; message times below are offsets from these.
const QDateTime kDay1 = QDateTime(QDate(2026, 3, 1), QTime(9, 30));
const QDateTime kDay2 = QDateTime(QDate(2026, 3, 2), QTime(8, 5));

// The conversation as text: "day 2026-03-01", "m1", "送达", "typing".
QStringList conversation(const ChattingDataSource& source)
{
    QStringList out;
    // Fewer than two sections means only the head row, so there are no conversation rows.
    if (source.numberOfSections() < 2)
        return out;
    // Unknown item types show as ? so an unexpected row fails the comparison instead of being
    // skipped.
    for (const TableItemPtr& item : source.sections().at(1).items) {
        if (const auto message = ChattingMessageItem::objectOf(item))
            out << message->messageId();
        else if (const auto* day = dynamic_cast<ChattingDateItem*>(item.get()))
            out << QStringLiteral("day ") + ChattingDataSource::dayOf(day->date());
        else if (dynamic_cast<ChattingDeliveredItem*>(item.get()))
            out << QStringLiteral("送达");
        else if (dynamic_cast<ChattingComposingItem*>(item.get()))
            out << QStringLiteral("typing");
        else
            out << QStringLiteral("?");
    }
    return out;
}

class ChattingRowsTest : public ChatScreenTest
{
protected:
    // Loads the peer's chat and builds its rows, as the screen does.
    std::unique_ptr<ChattingDataSource> loaded()
    {
        auto source = std::make_unique<ChattingDataSource>(kPeer, manager.get());
        // Waits at most five seconds for the load; on a timeout the EXPECT fails and the rows are
        // still built.
        source->model()->load(RequestModel::kCachePolicyNetwork, false);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !source->model()->isLoading(); }, 5000));
        // Builds the rows from the loaded model, as the screen does once its table view has the
        // model.
        source->tableViewDidLoadModel(nullptr);
        return source;
    }
};

} // namespace

TEST_F(ChattingRowsTest, NoMessagesGiveTheHeadRowAloneWithTheProfileButtonAcross)
{
    auto source = loaded();
    // With no messages the source has only the head section.
    ASSERT_EQ(source->numberOfSections(), 1);
    const TableItemPtr head = source->sections().at(0).items.value(0);
    ASSERT_TRUE(dynamic_cast<ChattingHeadItem*>(head.get()));

    ChattingHeadCell cell;
    cell.setObject(head);
    // Without a record count the profile button spans from x 10 to 310 and the history button is
    // hidden.
    EXPECT_EQ(cell.profileButton()->geometry(), QRect(10, 10, 300, 35));
    EXPECT_TRUE(cell.historyButton()->isHidden());

    // With 3 records the two buttons share the row: each is 140 wide, and the history one starts
    // at 10 + 140 + 20 = 170, ending at 310 like the wide button.
    cell.setObject(std::make_shared<ChattingHeadItem>(kPeer, 3));
    EXPECT_EQ(cell.profileButton()->geometry(), QRect(10, 10, 140, 35));
    EXPECT_FALSE(cell.historyButton()->isHidden());
    EXPECT_EQ(cell.historyButton()->geometry(), QRect(170, 10, 140, 35));
    EXPECT_EQ(ChattingHeadCell::historyUrl(kPeer), QStringLiteral("qx://message/chat/history/7"));
}

TEST_F(ChattingRowsTest, AllUnreadAndSixBeforeThemShowOldestFirstAndAreReadAfterwards)
{
    // r1 to r10 are read and one minute apart, with odd ones sent and even ones received; u1 to u3
    // are unread and come an hour later.
    for (int i = 1; i <= 10; ++i)
        store(message(QStringLiteral("r%1").arg(i), i % 2, kDay1.addSecs(i * 60)));
    for (int i = 1; i <= 3; ++i)
        store(message(QStringLiteral("u%1").arg(i), false, kDay1.addSecs(3600 + i * 60),
            QStringLiteral("新"), false));

    auto source = loaded();
    // All three unread rows and the six newest read ones before them, oldest first; r1 to r4 are
    // left out.
    EXPECT_EQ(conversation(*source),
        (QStringList { "day 2026-03-01", "r5", "r6", "r7", "r8", "r9", "r10", "u1", "u2", "u3" }));
    // Showing the rows marks them read.
    EXPECT_EQ(manager->store().unreadCount(kPeer), 0);
    const auto* head = dynamic_cast<ChattingHeadItem*>(source->sections().at(0).items.at(0).get());
    ASSERT_TRUE(head);
    // The head counts the shown messages, 3 unread plus 6 read.
    EXPECT_EQ(head->recordCount(), 9);
}

// An unread message dated before the newest read ones (sent again by the peer's next
// start with the time it was written, or held by the server) still shows, at its date's
// place, with the six newest read ones; nothing between them is read.
TEST_F(ChattingRowsTest, AnUnreadMessageShowsAtItsDatesPlaceWhereverItLies)
{
    struct Case
    {
        const char* name;
        QDateTime unreadAt;
        QStringList rows;
    };
    // r1 to r10 sit at 9:31 to 9:40 on day 1. The unread one lands at 7:30, then at 9:37:30
    // between r7 and r8, then at 9:32:30 between r2 and r3, which are not shown, so it comes
    // before r5. 29 days before 1 March 2026 is 31 January, which gives it its own day row, and
    // 10:30 puts it last.
    const Case cases[] = {
        { "older than every read one", kDay1.addSecs(-2 * 3600),
            { "day 2026-03-01", "u", "r5", "r6", "r7", "r8", "r9", "r10" } },
        { "between read ones", kDay1.addSecs(7 * 60 + 30),
            { "day 2026-03-01", "r5", "r6", "r7", "u", "r8", "r9", "r10" } },
        { "among those the newest six leave out", kDay1.addSecs(2 * 60 + 30),
            { "day 2026-03-01", "u", "r5", "r6", "r7", "r8", "r9", "r10" } },
        { "a month before", kDay1.addDays(-29),
            { "day 2026-01-31", "u", "day 2026-03-01", "r5", "r6", "r7", "r8", "r9", "r10" } },
        { "the newest", kDay1.addSecs(3600),
            { "day 2026-03-01", "r5", "r6", "r7", "r8", "r9", "r10", "u" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty conversation.
        ASSERT_TRUE(manager->store().deleteConversation(kPeer));
        for (int i = 1; i <= 10; ++i)
            store(message(QStringLiteral("r%1").arg(i), i % 2, kDay1.addSecs(i * 60)));
        store(message(QStringLiteral("u"), false, c.unreadAt, QStringLiteral("新"), false));

        auto source = loaded();
        EXPECT_EQ(conversation(*source).join(u',').toStdString(), c.rows.join(u',').toStdString());
        EXPECT_EQ(manager->store().unreadCount(kPeer), 0) << "read once shown";
        const auto* head
            = dynamic_cast<ChattingHeadItem*>(source->sections().at(0).items.at(0).get());
        ASSERT_TRUE(head);
        EXPECT_EQ(head->recordCount(), 7) << "the unread one and six read ones, no more";
    }
}

TEST_F(ChattingRowsTest, ADayRowStandsBeforeTheFirstMessageOfEachDay)
{
    store(message(QStringLiteral("a"), true, kDay1));
    store(message(QStringLiteral("b"), false, kDay1.addSecs(600)));
    store(message(QStringLiteral("c"), false, kDay2));
    store(message(QStringLiteral("d"), true, kDay2.addSecs(60)));
    EXPECT_EQ(conversation(*loaded()),
        (QStringList { "day 2026-03-01", "a", "b", "day 2026-03-02", "c", "d" }));
}

TEST_F(ChattingRowsTest, TheMarkerFollowsTheLastDeliveredSentMessageAndOnlyMovesLater)
{
    // m1 and m2 are sent and delivered while m3 is sent but not delivered, so the marker stands
    // after m2.
    store(message(QStringLiteral("m1"), true, kDay1, QStringLiteral("一"), true, true));
    store(message(QStringLiteral("m2"), true, kDay1.addSecs(60), QStringLiteral("二"), true, true));
    store(message(QStringLiteral("m3"), true, kDay1.addSecs(120), QStringLiteral("三")));
    const QStringList start { "day 2026-03-01", "m1", "m2", "送达", "m3" };

    struct Case
    {
        const char* receiptFor;
        std::pair<int, int> answer;
        QStringList after;
    };
    // Only a receipt for a sent message later than the marker moves it. m3 moves it after itself,
    // and the first value of the answer is the marker's row 3 in the start list. Receipts for m1,
    // m2 or an unknown id give {0, 0} and leave the rows as they are.
    const Case cases[] = {
        { "m3", { 3, 5 }, { "day 2026-03-01", "m1", "m2", "m3", "送达" } },
        { "m1", { 0, 0 }, start },
        { "m2", { 0, 0 }, start },
        { "nope' OR 1=1", { 0, 0 }, start },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.receiptFor);
        // Each case loads a fresh source that shows the start rows again, so the m3 receipt of the
        // first case does not carry over into later loads.
        auto source = loaded();
        ASSERT_EQ(conversation(*source), start);
        const auto answer
            = source->updateDataSourceWithDeliveredMessageId(QString::fromUtf8(c.receiptFor));
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, c.answer);
        EXPECT_EQ(conversation(*source), c.after);
    }

    // Without a conversation there is nothing to move.
    ChattingDataSource empty(kPeer + 1, manager.get());
    empty.tableViewDidLoadModel(nullptr);
    EXPECT_FALSE(empty.updateDataSourceWithDeliveredMessageId(QStringLiteral("m1")).has_value());
}

TEST_F(ChattingRowsTest, AMessageRowIsItsTextPlus35AndAtLeast60High)
{
    // Row height is the measured text height plus 35, but never under 60.
    const auto row = [](const QString& text) {
        return ChattingCell::rowHeightForObject(nullptr,
            std::make_shared<ChattingMessageItem>(std::make_shared<QXMessageEntity>(
                message(QStringLiteral("x"), false, kDay1, text))));
    };
    // Short and empty texts fall under the 60 floor.
    EXPECT_EQ(row(QStringLiteral("好")), 60);
    EXPECT_EQ(row(QString()), 60);
    // 120 characters wrap into several lines within kTextWidth and reach over 100, so the plus-35
    // rule decides.
    const QString longText = QString(QStringLiteral("很长的一段话")).repeated(20);
    const qreal textHeight = ChattingCell::contentSize(longText).height();
    EXPECT_GT(textHeight, 100);
    EXPECT_EQ(row(longText), textHeight + 35);
    EXPECT_LE(ChattingCell::contentSize(longText).width(), ChattingCell::kTextWidth);
}

TEST_F(ChattingRowsTest, AVeryLongMessageIsCutWithAnEllipsisAndDrawnAsMeasured)
{
    // One word of 260,000 letters, as a hostile peer may send: the row shows the
    // first part of it, as high as that part's lines, and draws it.
    const QString word(260000, QLatin1Char('w'));
    // The shown text is the first kMaxShownCharacters of the message plus one ellipsis character,
    // U+2026.
    const QString shown = ChattingCell::shownText(word);
    EXPECT_EQ(shown.size(), ChattingCell::kMaxShownCharacters + 1);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    EXPECT_TRUE(word.startsWith(shown.chopped(1)));
    EXPECT_EQ(ChattingCell::shownText(QStringLiteral("短")), QStringLiteral("短"));
    // A character outside the basic plane is not split at the cut.
    const QString faces = QString(QStringLiteral("\U0001F600")).repeated(600);
    EXPECT_FALSE(ChattingCell::shownText(faces).chopped(1).back().isHighSurrogate());

    ChattingCell cell;
    cell.resize(320, 60);
    const auto item = std::make_shared<ChattingMessageItem>(
        std::make_shared<QXMessageEntity>(message(QStringLiteral("long"), false, kDay1, word)));
    cell.setObject(item);
    EXPECT_EQ(cell.messageContent()->text(), shown);
    // The laid-out lines together hold exactly the shown text, and both the label size and the row
    // height follow that layout, so measuring and drawing agree.
    const TextPainter::Layout layout = ChattingCell::contentLayout(shown);
    EXPECT_EQ(layout.lines.join(QString()), shown) << "every letter on some line";
    EXPECT_EQ(cell.messageContent()->size(), layout.size.toSize());
    EXPECT_EQ(ChattingCell::rowHeightForObject(nullptr, item), layout.size.height() + 35);
    const QImage drawn = cell.messageContent()->grab().toImage();
    bool inked = false;
    // Scans every second pixel row for a dark, mostly opaque pixel as proof that glyphs were
    // painted.
    for (int y = 0; y < drawn.height() && !inked; y += 2)
        for (int x = 0; x < drawn.width() && !inked; ++x)
            inked = qGray(drawn.pixel(x, y)) < 128 && qAlpha(drawn.pixel(x, y)) > 128;
    EXPECT_TRUE(inked) << "the text is drawn";
}

TEST_F(ChattingRowsTest, ReceivedMessagesStandLeftAndSentOnesRightWithTheirTime)
{
    ChattingCell cell;
    cell.setObject(std::make_shared<ChattingMessageItem>(std::make_shared<QXMessageEntity>(
        message(QStringLiteral("in"), false, kDay1, QStringLiteral("早上好")))));
    // A received row: a 35-square avatar at x 10, the bubble 2 past it at 47 and the text 16 into
    // the bubble at 63. The bubble is 26 wider and 20 higher than the text, which leaves 10 on the
    // far side. The time sits under the avatar at y 38.
    EXPECT_EQ(cell.myAvatar()->geometry(), QRect(10, 0, 35, 35));
    EXPECT_EQ(cell.messageBGImage()->x(), 47);
    EXPECT_EQ(cell.messageContent()->x(), 63);
    EXPECT_EQ(cell.messageBGImage()->width(), cell.messageContent()->width() + 26);
    EXPECT_EQ(cell.messageBGImage()->height(), cell.messageContent()->height() + 20);
    EXPECT_EQ(cell.messageBGImage()->imageName(), QStringLiteral("messageInbound.png"));
    EXPECT_EQ(cell.messageTime()->text(), kDay1.toString(QStringLiteral("HH:mm")));
    EXPECT_EQ(cell.messageTime()->geometry(), QRect(10, 38, 35, 14));
    EXPECT_EQ(cell.userId(), kPeer);

    cell.setObject(std::make_shared<ChattingMessageItem>(std::make_shared<QXMessageEntity>(
        message(QStringLiteral("out"), true, kDay2, QStringLiteral("晚安")))));
    // A sent row mirrors this from the right edge 310: the avatar at 310 - 35 = 275, the bubble
    // ending 2 before it at 273 and the text ending 16 inside at 257.
    EXPECT_EQ(cell.myAvatar()->geometry(), QRect(275, 0, 35, 35));
    EXPECT_EQ(cell.messageBGImage()->geometry().right() + 1, 273);
    EXPECT_EQ(cell.messageContent()->geometry().right() + 1, 257);
    EXPECT_EQ(cell.messageBGImage()->imageName(), QStringLiteral("messageOutbound.png"));
    EXPECT_EQ(cell.messageTime()->x(), 275);
    // Sent rows carry the member's own kOwnId, not the peer's id.
    EXPECT_EQ(cell.userId(), kOwnId);
    EXPECT_EQ(cell.messageContent()->text(), QStringLiteral("晚安"));
}

TEST_F(ChattingRowsTest, AReusedRowKeepsItsAvatarOnlyWhileItWouldLookTheSame)
{
    const auto item = [](const QString& id, bool outbound) {
        return std::make_shared<ChattingMessageItem>(
            std::make_shared<QXMessageEntity>(message(id, outbound, kDay1)));
    };
    ChattingCell cell;
    cell.setObject(item(QStringLiteral("a"), false));
    // avatarBuilds counts how often the cell built its avatar; the first item builds it.
    EXPECT_EQ(cell.avatarBuilds(), 1);
    cell.setObject(item(QStringLiteral("b"), false));
    EXPECT_EQ(cell.avatarBuilds(), 1) << "same direction, same look";
    cell.setObject(item(QStringLiteral("c"), true));
    EXPECT_EQ(cell.avatarBuilds(), 2) << "other direction";
    cell.setObject(item(QStringLiteral("d"), false));
    // Switching back to received rebuilds again, so an avatar is kept only between consecutive
    // items of the same direction.
    EXPECT_EQ(cell.avatarBuilds(), 3);
    EXPECT_TRUE(cell.myBadge()->imageName().isEmpty()) << "an unknown peer has no badge";

    // The peer reached the cache since: the row shows the peer, not the default.
    auto peer = std::make_shared<QXUser>();
    peer->setId(kPeer);
    peer->setGender(1);
    peer->setIsAdvanceAuthenticate(true);
    QXUserCacheManager::sharedUserCacheManager().setCacheByUser(peer);
    // Same direction as before, but the cached user with gender 1 and advanced authentication
    // changes the look, so the avatar is rebuilt and the golden badge appears.
    cell.setObject(item(QStringLiteral("e"), false));
    EXPECT_EQ(cell.avatarBuilds(), 4);
    EXPECT_EQ(cell.myBadge()->imageName(), QStringLiteral("profile_badge_golden.png"));
}

TEST_F(ChattingRowsTest, DayMarkerAndTypingRowsShowTheirTexts)
{
    ChattingDateCell day;
    day.setObject(std::make_shared<ChattingDateItem>(kDay2));
    // The day row shows its date as yyyy-MM-dd and is 40 high.
    EXPECT_EQ(day.label()->text(), QStringLiteral("2026-03-02"));
    EXPECT_EQ(ChattingDateCell::rowHeightForObject(nullptr, {}), 40);

    ChattingDeliveredCell delivered;
    EXPECT_EQ(delivered.label()->text(), QStringLiteral("送达"));
    // The marker's image ends at 310, the same right edge as a sent row's avatar; the marker row
    // is 20 high.
    EXPECT_EQ(delivered.imageView()->geometry().right() + 1, 310);
    EXPECT_EQ(ChattingDeliveredCell::rowHeightForObject(nullptr, {}), 20);

    ChattingComposingCell typing;
    typing.setObject(std::make_shared<ChattingComposingItem>(kPeer));
    EXPECT_EQ(typing.label()->text(), QStringLiteral("正在输入"));
    // The typing text starts at 63, the same x as a received message's text; the typing row is 50
    // high.
    EXPECT_EQ(typing.label()->pos(), QPoint(63, 10));
    EXPECT_EQ(ChattingComposingCell::rowHeightForObject(nullptr, {}), 50);
}
