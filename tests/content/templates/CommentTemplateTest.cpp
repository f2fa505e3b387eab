/*
 * Tests CommentTemplate, which turns a comment into a row whose styled text names the writer, and
 * on a reply also the answered member, before the body. comment() builds a fixed comment with id
 * 30 written by user 7, adding on request a reply to user 8 and a thumbnail. row() passes it to
 * the shared template's itemForObject. The tests check that the five template files load, which
 * file is chosen under member and guest sign-ins, that typed markup shows literally, and how a
 * missing writer or a null comment is handled.
 */
#include "content/templates/CommentTemplate.h"

#include "ContentTemplateTestSupport.h"

namespace {

class CommentTemplateTest : public ContentTemplateTest
{
protected:
    // With reply set, the note gains a reply user (8) and reply body. With picture set, it gains a
    // thumbnail url; the body and creator are always the same.
    static QXCommentPtr comment(bool reply, bool picture)
    {
        auto note = std::make_shared<QXComment>();
        note->setId(30);
        note->setCreator(user(7, QStringLiteral("小明")));
        note->setBody(QStringLiteral("同去"));
        if (reply) {
            note->setReplyUser(user(8, QStringLiteral("小红")));
            note->setReplyBody(QStringLiteral("周末爬山吗"));
        }
        if (picture)
            note->setThumbnailUrl(QStringLiteral("/comment/origin/1.jpg"));
        return note;
    }

    static QXCommentTableViewItemPtr row(const QXCommentPtr& note)
    {
        return CommentTemplate::sharedTemplate()->itemForObject(note);
    }
};

TEST_F(CommentTemplateTest, EveryFileLoads)
{
    // Every index from 0 to 4 must have a template, not just the count.
    const CommentTemplate* rows = CommentTemplate::sharedTemplate();
    ASSERT_EQ(rows->templateCount(), 5);
    for (int index = 0; index < 5; ++index)
        EXPECT_TRUE(rows->hasTemplate(index)) << "Comment" << index;
}

// Members follow names to profiles; a guest sees the names as text, except on a
// comment with a picture.
TEST_F(CommentTemplateTest, MembersAndGuestsSeeTheirOwnRows)
{
    const QString writer = QStringLiteral("qx://user/7");
    const QString answered = QStringLiteral("qx://user/8");
    struct Case
    {
        const char* what;
        bool guest, reply, picture;
        CommentTemplate::File file;
        QString shown;
        QStringList links;
    };
    const QString replyText = QStringLiteral("小明 回复 小红：同去\n周末爬山吗");
    const QString plainText = QStringLiteral("小明：同去");
    // A reply with a picture still uses kReply. A guest sees a picture comment as a member does,
    // with kImageComment and a link to the writer. Guests get no links on other rows. A reply
    // reads "writer 回复 answered：body", then the reply body on its own line.
    const Case cases[] = {
        { "member, reply", false, true, false, CommentTemplate::kReply, replyText,
            { writer, answered } },
        { "member, reply with picture", false, true, true, CommentTemplate::kReply, replyText,
            { writer, answered } },
        { "member, comment", false, false, false, CommentTemplate::kComment, plainText,
            { writer } },
        { "member, picture", false, false, true, CommentTemplate::kImageComment, plainText,
            { writer } },
        { "guest, reply", true, true, false, CommentTemplate::kGuestReply, replyText, {} },
        { "guest, comment", true, false, false, CommentTemplate::kGuestComment, plainText, {} },
        { "guest, picture", true, false, true, CommentTemplate::kImageComment, plainText,
            { writer } },
    };
    // The account is global state and must be set before fileFor and row. The same note maps to
    // different files depending on who is signed in.
    for (const Case& c : cases) {
        if (c.guest)
            signInAsGuest();
        else
            signInAsMember();
        const auto note = comment(c.reply, c.picture);
        EXPECT_EQ(CommentTemplate::fileFor(*note), c.file) << c.what;
        const auto item = row(note);
        ASSERT_TRUE(item) << c.what;
        EXPECT_TRUE(item->text()->isWellFormed()) << c.what;
        EXPECT_EQ(shown(item->text()), c.shown) << c.what;
        EXPECT_EQ(item->text()->links(), c.links) << c.what;
        // The row itself opens no URL; its only links are the names inside its text.
        EXPECT_TRUE(item->URL().isEmpty()) << c.what;
        EXPECT_TRUE(item->text()->imageSources().isEmpty()) << c.what << ": the row draws it";
        EXPECT_EQ(item->object(), note) << c.what;
    }
}

// Runs once as a member (from SetUp) and once as a guest. Markup, "%2" and "{replyBody}" in names
// and bodies must appear exactly as typed, and the web address in the body must still be found as
// a link.
TEST_F(CommentTemplateTest, TextsShowAsTypedWithTheirBreaksAndWebLinks)
{
    for (bool guest : { false, true }) {
        if (guest)
            signInAsGuest();
        auto note = comment(true, false);
        note->creator()->setNickname(QStringLiteral("<b>%2</b>"));
        note->replyUser()->setNickname(QStringLiteral("A&B"));
        note->setBody(QStringLiteral("{replyBody}\n看 http://example.com/x"));
        note->setReplyBody(QStringLiteral("<script>alert(1)</script> &amp;"));
        const auto item = row(note);
        ASSERT_TRUE(item);
        EXPECT_TRUE(item->text()->isWellFormed());
        EXPECT_EQ(shown(item->text()),
            QStringLiteral("<b>%2</b> 回复 A&B：{replyBody}\n看 http://example.com/x\n"
                           "<script>alert(1)</script> &amp;"))
            << guest;
        EXPECT_TRUE(item->text()->links().contains(QStringLiteral("http://example.com/x")))
            << guest;
    }
}

// A comment without a creator reads as its body alone, with no links. A null comment gives no item
// at all.
TEST_F(CommentTemplateTest, ACommentWithoutItsWriterShowsItsTextAlone)
{
    auto note = comment(false, false);
    note->setCreator(nullptr);
    const auto item = row(note);
    ASSERT_TRUE(item);
    EXPECT_EQ(shown(item->text()), QStringLiteral("同去"));
    EXPECT_TRUE(item->text()->links().isEmpty());
    EXPECT_FALSE(row(nullptr));
}

} // namespace
