/*
 * Tests Contacts' vCard reading and the file TextMessageLog writes. parseVCards turns raw vCard
 * bytes into ContactCard values across versions 2.1, 3.0 and 4.0. allPeople reflects the book
 * file's current contents on every call, as shown by rewriting the file between calls.
 * TextMessageLog::send appends one JSON object per message to a file only its owner may read.
 */
#include "platform/device/Contacts.h"

#include "platform/device/TextMessageLog.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ContactsTest, CardsOfEachVersionGiveNamesNumbersAndAddresses)
{
    const QByteArray book
        = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:王;芳;;;\r\nFN:王芳\r\n"
          "TEL;TYPE=CELL:138-0000-0002\r\nitem1.EMAIL;TYPE=INTERNET:wang@x.cn\r\n"
          "TEL:tel:+86 139\r\nEND:VCARD\r\n"
          // 2.1 with a folded, quoted-printable name
          "BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E6=9D=8E;=\n"
          "=E5=A8=9C\nEND:VCARD\n"
          // only a formatted name; an escaped separator in a value
          "BEGIN:VCARD\nVERSION:4.0\nFN:Ann\\, Lee\nEMAIL:a\n b@x.cn\nEND:VCARD\n"
          "NOTE:outside any card\n"
          "BEGIN:VCARD\nVERSION:3.0\nEND:VCARD\n";
    const QList<ContactCard> cards = Contacts::parseVCards(book);
    // Four cards: three with content plus the empty 3.0 card. The NOTE line between cards belongs
    // to none and is dropped.
    ASSERT_EQ(cards.size(), 4);
    // TEL values keep their punctuation and lose a leading tel: scheme. The item1. group prefix
    // does not stop EMAIL being read.
    EXPECT_EQ(cards.at(0),
        (ContactCard { QStringLiteral("芳"), QStringLiteral("王"),
            { QStringLiteral("138-0000-0002"), QStringLiteral("+86 139") },
            { QStringLiteral("wang@x.cn") } }));
    EXPECT_EQ(cards.at(1).lastName, QStringLiteral("李"));
    EXPECT_EQ(cards.at(1).firstName, QStringLiteral("娜"));
    // A card with only FN puts the whole unescaped formatted name into firstName. The folded EMAIL
    // line rejoins without its leading space.
    EXPECT_EQ(cards.at(2).firstName, QStringLiteral("Ann, Lee"));
    EXPECT_EQ(cards.at(2).emails, (QStringList { QStringLiteral("ab@x.cn") }));
    // A card with no properties still counts and equals a default ContactCard.
    EXPECT_EQ(cards.at(3), ContactCard());
}

TEST(ContactsTest, WithoutTheBookFileTheBookIsEmpty)
{
    QTemporaryDir dir;
    Contacts contacts;
    EXPECT_TRUE(contacts.allPeople().isEmpty());
    const QString own = dir.filePath(QStringLiteral("contacts.vcf"));
    contacts.setBookFile(own);
    EXPECT_TRUE(contacts.allPeople().isEmpty()) << "no file: nobody, and no other book stands in";
    QFile mine(own);
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("BEGIN:VCARD\nN:演;示\nTEL:1\nEND:VCARD\n");
    mine.close();
    ASSERT_EQ(contacts.allPeople().size(), 1);
    EXPECT_EQ(contacts.allPeople().first().lastName, QStringLiteral("演"));
    // Emptying the file empties the book again on the next call.
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly | QIODevice::Truncate));
    mine.close();
    EXPECT_TRUE(contacts.allPeople().isEmpty());
}

TEST(ContactsTest, TheDemoBookHasPeopleToMatchAndPeopleToInvite)
{
    Contacts contacts;
    // The demo book must hold at least ten people, exactly one of them with neither a phone nor an
    // email.
    contacts.setBookFile(QStringLiteral(DUV_DEMO_CONTACTS));
    const QList<ContactCard> people = contacts.allPeople();
    EXPECT_GE(people.size(), 10);
    int withoutAnything = 0;
    for (const ContactCard& person : people)
        withoutAnything += person.phones.isEmpty() && person.emails.isEmpty() ? 1 : 0;
    EXPECT_EQ(withoutAnything, 1);
}

TEST(TextMessageLogTest, EachMessageIsOneJsonLineOnlyTheOwnerReads)
{
    QTemporaryDir dir;
    TextMessageLog log(dir.filePath(QStringLiteral("sent.jsonl")));
    // An empty recipient list is refused without writing, which the count of two lines below
    // confirms.
    EXPECT_FALSE(log.send({}, QStringLiteral("nobody")));
    ASSERT_TRUE(log.send({ QStringLiteral("136") }, QStringLiteral("第一\n行")));
    ASSERT_TRUE(log.send({ QStringLiteral("a@x.cn") }, QStringLiteral("二")));
    QFile file(log.path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // trimmed() drops the final newline so splitting gives one entry per message. The newline
    // inside the first body must therefore be escaped in the JSON, not written raw.
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    const QJsonObject first = QJsonDocument::fromJson(lines.first()).object();
    EXPECT_EQ(first.value(u"body").toString(), QStringLiteral("第一\n行"));
    EXPECT_EQ(first.value(u"to").toArray().first().toString(), QStringLiteral("136"));
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
}
