#include "content/templates/FeedTemplate.h"

#include "ContentTemplateTestSupport.h"
#include "tests/support/BidiTestSupport.h"

#include <QImage>
#include <QPainter>

namespace {

constexpr qreal kRowWidth = 300;

class FeedTemplateBidiTest : public ContentTemplateTest
{
protected:
    static QXNotifyPtr notice(
        int type, const QString& sender, const QString& receiver, const QString& body);
};

QXNotifyPtr FeedTemplateBidiTest::notice(
    int type, const QString& sender, const QString& receiver, const QString& body)
{
    auto notify = std::make_shared<QXNotify>();
    notify->setId(500);
    notify->setType(type);
    notify->setSender(user(1, sender));
    notify->setReceiver(user(2, receiver));
    auto comment = std::make_shared<QXComment>();
    comment->setBody(body);
    notify->setComment(comment);
    auto feeling = std::make_shared<QXMedia>();
    feeling->setId(100);
    feeling->setMediaType(QXMediumFeeling);
    feeling->setBody(body);
    notify->setEntity(feeling);
    return notify;
}

// The row as drawn: what the member sees, pixel for pixel.
QImage drawn(const QXNotifyPtr& notify)
{
    const auto item = FeedTemplate::sharedTemplate()->itemForObject(notify);
    if (!item || !item->text())
        return {};
    const StyledTextPtr& text = item->text();
    text->layout(kRowWidth);
    QImage image(text->size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    text->draw(painter);
    return image;
}

// A name's own controls reorder nothing but the name: each hostile row is drawn exactly
// like the row of a plain name that reads as the hostile one does on its own, so the
// row's words keep their order ("小明 发表了心情", never "情心了表发 明小") and the
// isolate marks themselves draw nothing.
TEST_F(FeedTemplateBidiTest, HostileNamesReorderNothingButThemselves)
{
    const QString plainBody = QStringLiteral("开心");
    for (const BidiTestSupport::HostileName& name : BidiTestSupport::hostileNames()) {
        SCOPED_TRACE(name.what);
        for (const int type : { FeedTemplate::kFeelingNotify, FeedTemplate::kFeelingCommentNotify }) {
            SCOPED_TRACE(type);
            const QImage hostile = drawn(notice(type, name.text, QStringLiteral("小红"), plainBody));
            const QImage reads = drawn(notice(type, name.readsAs, QStringLiteral("小红"), plainBody));
            ASSERT_FALSE(reads.isNull());
            EXPECT_TRUE(hostile == reads) << "the row is drawn otherwise than with the name "
                                          << name.readsAs.toStdString();
            // The receiver's name and the comment keep their places too.
            const QImage receiver = drawn(notice(type, QStringLiteral("小明"), name.text, plainBody));
            const QImage receiverReads
                = drawn(notice(type, QStringLiteral("小明"), name.readsAs, plainBody));
            EXPECT_TRUE(receiver == receiverReads) << "receiver";
            const QImage body = drawn(notice(type, QStringLiteral("小明"), QStringLiteral("小红"), name.text));
            const QImage bodyReads
                = drawn(notice(type, QStringLiteral("小明"), QStringLiteral("小红"), name.readsAs));
            EXPECT_TRUE(body == bodyReads) << "body";
        }
    }
}

// The marks are for the eye only: the row reads (to a test, to the driver) without them.
TEST_F(FeedTemplateBidiTest, IsolatedRowReadsWithoutMarks)
{
    const auto item = FeedTemplate::sharedTemplate()->itemForObject(
        notice(FeedTemplate::kFeelingNotify, QStringLiteral("小明"), QStringLiteral("小红"),
            QStringLiteral("Tom 开心")));
    ASSERT_TRUE(item && item->text());
    EXPECT_EQ(shown(item->text()), QStringLiteral("小明 发表了心情\nTom 开心"));
}

} // namespace
