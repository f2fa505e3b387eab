// The entries a paged list holds: each once, new ones at the end in their page's order
// (or, merged in place, next to the held ones around them on their page), those that
// cannot be rows counted once, and those removed here kept away.

#include "shell/list/QXPagedEntries.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <memory>

namespace {

using Entry = std::shared_ptr<qint64>;

// A page of entries by id; an id of 0 or less is an entry without one, told apart by
// its name.
QList<QJsonObject> page(std::initializer_list<qint64> ids)
{
    QList<QJsonObject> objects;
    for (const qint64 id : ids)
        objects << QJsonObject { { "id", id }, { "name", QStringLiteral("n%1").arg(id) } };
    return objects;
}

QXPagedEntries<Entry> entries()
{
    return QXPagedEntries<Entry>(
        [](const QJsonObject& object) {
            // An object becomes an entry only when its id is positive. A null result marks an
            // object that cannot be a row, and it counts toward leftOut. The second function maps
            // an entry back to its id.
            const qint64 id = object.value(u"id").toInteger();
            return id > 0 ? std::make_shared<qint64>(id) : nullptr;
        },
        [](const Entry& entry) { return *entry; });
}

// Reads the held order back as ids, so each case compares one whole list.
QList<qint64> ids(const QXPagedEntries<Entry>& held)
{
    QList<qint64> out;
    for (const Entry& entry : held.entries())
        out << *entry;
    return out;
}

TEST(QXPagedEntriesTest, PagesAddEachEntryOnceTheNewOnesAtTheEndInTheirOrder)
{
    struct Case
    {
        const char* name;
        QList<QList<QJsonObject>> pages;
        QList<qint64> held;
        // How many distinct objects could not become entries, over all pages. The same object seen
        // again on a later page is not counted twice.
        qint64 leftOut;
    };
    // Example "newcomers around held ones": after page {1,2,3}, the page {8,1,9,3,7} holds 1 and 3
    // already. Only 8, 9 and 7 are new, and they are appended in their page's order, giving
    // 1,2,3,8,9,7.
    const QList<Case> cases {
        { "pages in a row", { page({ 1, 2 }), page({ 3, 4 }) }, { 1, 2, 3, 4 }, 0 },
        { "a repeat after a shift", { page({ 1, 2 }), page({ 2, 3 }) }, { 1, 2, 3 }, 0 },
        { "one without an id repeated after a shift is counted once",
            { page({ 1, 0 }), page({ 0, 2 }) }, { 1, 2 }, 1 },
        { "one without an id on a page read again is counted once",
            { page({ 1, -3, 2 }), page({ -3, 2, 4 }) }, { 1, 2, 4 }, 1 },
        { "two without an id are two", { page({ 0, -1 }) }, {}, 2 },
        { "a newcomer before the held ones goes at the end",
            { page({ 1, 2, 3 }), page({ 9, 1, 2 }) }, { 1, 2, 3, 9 }, 0 },
        { "a newcomer between held ones goes at the end",
            { page({ 1, 2, 3 }), page({ 2, 7, 3 }) }, { 1, 2, 3, 7 }, 0 },
        { "a page of newcomers goes at the end", { page({ 1, 2 }), page({ 8, 9 }) },
            { 1, 2, 8, 9 }, 0 },
        { "one moved down repeats before the newcomers, who follow the last held",
            { page({ 1, 2, 3, 4 }), page({ 2, 5, 6 }) }, { 1, 2, 3, 4, 5, 6 }, 0 },
        { "newcomers around held ones keep their page's order",
            { page({ 1, 2, 3 }), page({ 8, 1, 9, 3, 7 }) }, { 1, 2, 3, 8, 9, 7 }, 0 },
        { "a newcomer repeated on its page is added once",
            { page({ 1 }), page({ 5, 1, 5 }) }, { 1, 5 }, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh list, so no held entry, removal or count carries over from
        // the case before.
        QXPagedEntries<Entry> held = entries();
        for (const QList<QJsonObject>& objects : c.pages)
            held.addPage(objects);
        EXPECT_EQ(ids(held), c.held);
        EXPECT_EQ(held.leftOut(), c.leftOut);
    }
}

// A list that keeps the server's order (comments) merges a page read again in place.
TEST(QXPagedEntriesTest, APageMergedInPlacePutsItsNewEntriesNextToTheHeldOnesAroundThem)
{
    using Arrival = QXPagedEntries<Entry>::Arrival;
    struct Case
    {
        const char* name;
        QList<QJsonObject> first;
        QList<QJsonObject> again;
        QList<qint64> held;
        // -1 gives no place, so a page with none held goes at the end. Any other value is the held
        // index to insert before. Past the end, the page also goes at the end, and the value is
        // ignored when the page holds any held entry.
        qsizetype noneHeldBefore = -1;
    };
    // Example "two that moved up": the list holds 1,2,4,5,8,9 and the page read again is
    // {4,5,6,7}. 6 and 7 follow 5, the last held one before them on their page, so they land ahead
    // of 8.
    const QList<Case> cases {
        { "two that moved up follow the held one before them",
            page({ 1, 2, 4, 5, 8, 9 }), page({ 4, 5, 6, 7 }), { 1, 2, 4, 5, 6, 7, 8, 9 } },
        { "one between held ones", page({ 1, 2, 3, 4 }), page({ 2, 7, 3 }), { 1, 2, 7, 3, 4 } },
        { "at the page's head: before its first held one", page({ 1, 2, 3 }),
            page({ 8, 9, 2, 3 }), { 1, 8, 9, 2, 3 } },
        { "after the last held one: at the end", page({ 1, 2, 3 }), page({ 3, 4, 5 }),
            { 1, 2, 3, 4, 5 } },
        { "a page with none held: at the end", page({ 1, 2 }), page({ 8, 9 }), { 1, 2, 8, 9 } },
        { "a page with none held: where the list says", page({ 1, 2, 3 }), page({ 8, 9 }),
            { 1, 8, 9, 2, 3 }, 1 },
        { "a page with none held, the place past the last: at the end", page({ 1, 2 }),
            page({ 8, 9 }), { 1, 2, 8, 9 }, 2 },
        { "a page with held ones goes by them", page({ 1, 2, 3 }), page({ 8, 3 }),
            { 1, 2, 8, 3 }, 0 },
        { "one repeated on its page is added once", page({ 1, 2 }), page({ 1, 5, 5, 2 }),
            { 1, 5, 2 } },
        { "one without an id is left out", page({ 1, 2 }), page({ 1, -4, 6, 2 }), { 1, 6, 2 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QXPagedEntries<Entry> held = entries();
        held.addPage(c.first);
        // addPage's second and third arguments pick in-place merging and the place for a page with
        // none held; the cases above left them at their defaults.
        held.addPage(c.again, Arrival::InPlace, c.noneHeldBefore);
        EXPECT_EQ(ids(held), c.held);
    }

    // An entry removed here does not come back, and places nothing after it.
    QXPagedEntries<Entry> held = entries();
    held.addPage(page({ 1, 2, 3 }));
    ASSERT_TRUE(held.removalSent(2));
    // takeOut returns the index the entry had: 2 sat at index 1 in 1,2,3.
    ASSERT_EQ(held.takeOut(std::make_shared<qint64>(2)), 1);
    held.addPage(page({ 1, 2, 6, 3 }), Arrival::InPlace);
    // 2 stays away, and 6 lands after 1, the held entry before it on the page, rather than after
    // 2.
    EXPECT_EQ(ids(held), (QList<qint64> { 1, 6, 3 }));
}

TEST(QXPagedEntriesTest, AnEntryRemovedHereStaysAwayAndTheCountKnowsIfItHoldsIt)
{
    QXPagedEntries<Entry> held = entries();
    held.addPage(page({ 1, 2, 3 }));
    ASSERT_TRUE(held.removalSent(2));
    // A second removalSent for the same id returns false, so a removal is sent only once.
    EXPECT_FALSE(held.removalSent(2)) << "sent once";
    EXPECT_EQ(held.takeOut(std::make_shared<qint64>(2)), 1);
    // countedOut counts removed entries the server's last count may still include.
    EXPECT_EQ(held.countedOut(), 1) << "the last count holds it";

    held.addPage(page({ 1, 2, 3 }));
    EXPECT_EQ(ids(held), (QList<qint64> { 1, 3 })) << "a page made before the removal";
    // A page that still lists 2 was made before the removal, so its count still includes 2 and
    // countedOut stays 1.
    EXPECT_EQ(held.countedOut(), 1);
    held.addPage(page({ 4 }));
    // A page without 2 means its count may not include 2, so countedOut drops to 0.
    EXPECT_EQ(held.countedOut(), 0) << "a page without it: its count may not hold it";

    EXPECT_TRUE(held.removalAnswered(2, true));
    held.refreshAsked();
    held.clear();
    held.addPage(page({ 1, 2, 3 }));
    // After an answered removal, a refresh request and a clear, 2 is no longer kept away and comes
    // back with the page.
    EXPECT_EQ(ids(held), (QList<qint64> { 1, 2, 3 })) << "forgotten once a refresh is asked";

    // A removal the server refused: the entry is put back and no longer kept away.
    ASSERT_TRUE(held.removalSent(3));
    // 3 sat at index 2 of 1,2,3, which is where putBack restores it.
    ASSERT_EQ(held.takeOut(std::make_shared<qint64>(3)), 2);
    EXPECT_TRUE(held.removalAnswered(3, false));
    EXPECT_TRUE(held.putBack(std::make_shared<qint64>(3), 2));
    EXPECT_EQ(held.countedOut(), 0);
    held.addPage(page({ 3, 5 }));
    // With 3 back and no longer kept away, the page {3,5} adds only 5.
    EXPECT_EQ(ids(held), (QList<qint64> { 1, 2, 3, 5 }));
}

} // namespace
