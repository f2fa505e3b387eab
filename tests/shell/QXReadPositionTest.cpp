// Where a list read page by page has got and when it ends: the rule every paged list of
// people, media and events shares.

#include "shell/list/QXReadPosition.h"

#include <gtest/gtest.h>

#include <QList>
#include <limits>

namespace {

// The extremes the second test feeds in: the highest page number and the highest count.
constexpr unsigned kLastPage = std::numeric_limits<unsigned>::max();
constexpr qint64 kHuge = std::numeric_limits<qint64>::max();

struct Step
{
    // Race marks that a removal overlaps a page request still in flight.
    enum Kind { Ask, Arrive, Race, Removed } kind;
    // For Race and Removed the value is unused.
    qint64 value = 0; ///< Ask: more (1) or a first page (0); Arrive: the entries
};

Step ask(bool more) { return { Step::Ask, more ? 1 : 0 }; }
Step arrive(qint64 entries) { return { Step::Arrive, entries }; }
Step race() { return { Step::Race }; }
Step removed() { return { Step::Removed }; }

struct Case
{
    const char* name;
    QList<Step> steps;
    QList<unsigned> pagesAsked;
    unsigned nextPage; ///< asked by the next "more"
    // Entries held here plus those left out, as passed to isComplete.
    qint64 held; ///< entries held and left out
    qint64 count; ///< the server's, less what was removed here
    bool complete;
};

TEST(QXReadPositionTest, PagesAreTheServersAndTheListEndsAtItsCount)
{
    // Example "more removed than a page holds": pages 1 and 2 give 50 entries and 26 are removed,
    // leaving 24 held, so the next "more" asks page 1 again.
    const QList<Case> cases {
        { "a short page does not end the list", { ask(false), arrive(20) }, { 1 }, 2, 20, 23,
            false },
        { "pages capped at 20 are read page after page",
            { ask(false), arrive(20), ask(true), arrive(20), ask(true), arrive(20),
                ask(true), arrive(20) },
            { 1, 2, 3, 4 }, 5, 80, 100, false },
        { "the whole list on one page ends it", { ask(false), arrive(38) }, { 1 }, 2, 38, 38,
            true },
        { "the whole list, one removed here", { ask(false), arrive(38), removed() }, { 1 }, 1,
            37, 37, true },
        { "a count too high ends on an empty later page",
            { ask(false), arrive(25), ask(true), arrive(5), ask(true), arrive(0) },
            { 1, 2, 3 }, 4, 30, kHuge, true },
        { "an empty first page does not end a list said to hold more",
            { ask(false), arrive(0) }, { 1 }, 2, 0, 5, false },
        { "a removal moves the next page back to the first entry not read",
            { ask(false), arrive(25), removed() }, { 1 }, 1, 24, 29, false },
        { "two pages read, one removed",
            { ask(false), arrive(25), ask(true), arrive(25), removed() }, { 1, 2 }, 2, 49, 59,
            false },
        { "more removed than a page holds",
            QList<Step> { ask(false), arrive(25), ask(true), arrive(25) }
                + QList<Step>(26, removed()),
            { 1, 2 }, 1, 24, 40, false },
        { "capped pages: the page back is the server's",
            { ask(false), arrive(20), ask(true), arrive(20), removed() }, { 1, 2 }, 2, 39, 99,
            false },
        { "the page read again is read on from",
            { ask(false), arrive(25), removed(), ask(true), arrive(25) }, { 1, 1 }, 2, 25, 29,
            false },
        { "a page a removal raced counts as not read",
            { ask(false), arrive(25), ask(true), race(), removed(), arrive(25) }, { 1, 2 }, 1,
            49, 59, false },
        { "a raced removal answered after the page",
            { ask(false), arrive(25), ask(true), race(), arrive(25), removed() }, { 1, 2 }, 1,
            49, 59, false },
        { "a raced page that comes back empty does not end the list",
            { ask(false), arrive(25), ask(true), race(), removed(), arrive(0) }, { 1, 2 }, 1,
            24, 25, false },
        { "a raced removal that failed: the page is read again",
            { ask(false), arrive(25), ask(true), race(), arrive(25) }, { 1, 2 }, 2, 50, 60,
            false },
        { "a page that fails changes nothing",
            { ask(false), arrive(25), removed(), ask(true) }, { 1, 1 }, 1, 24, 29, false },
        { "a refresh starts over",
            { ask(false), arrive(25), ask(true), arrive(0), ask(false), arrive(25) },
            { 1, 2, 1 }, 2, 25, 30, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QXReadPosition position;
        QList<unsigned> asked;
        bool more = false;
        // The last Ask's kind is kept in more, so arrived is told what kind of request the page
        // answers.
        for (const Step& step : c.steps) {
            switch (step.kind) {
            case Step::Ask:
                more = step.value != 0;
                // Records the page actually asked for, then tells the position it was asked;
                // pagesAsked compares these records.
                asked << position.pageFor(more);
                position.asked(asked.last());
                break;
            case Step::Arrive:
                position.arrived(more, step.value);
                break;
            case Step::Race:
                position.raced();
                break;
            case Step::Removed:
                position.removed();
                break;
            }
        }
        EXPECT_EQ(asked, c.pagesAsked);
        // After all steps, the page the next "more" would ask for.
        EXPECT_EQ(position.pageFor(true), c.nextPage);
        // Completeness is judged only from the entries held and the count the case gives.
        EXPECT_EQ(position.isComplete(c.held, c.count), c.complete);
    }
}

// Outside numbers at their extremes neither overflow nor loop.
TEST(QXReadPositionTest, ExtremePagesAndCountsStayInRange)
{
    QXReadPosition position;
    // Asks the highest page number and gets 5 entries for a "more" request.
    position.asked(kLastPage);
    position.arrived(true, 5);
    EXPECT_EQ(position.page(), kLastPage);
    // The next page stays at kLastPage rather than wrapping past it.
    EXPECT_EQ(position.pageFor(true), kLastPage) << "no page past the last number";
    EXPECT_FALSE(position.isComplete(5, kHuge));
    // Completeness compares held against count without overflowing: 5 of kHuge is not complete,
    // kHuge of kHuge is.
    EXPECT_TRUE(position.isComplete(kHuge, kHuge));

    QXReadPosition removedMany;
    removedMany.asked(removedMany.pageFor(false));
    removedMany.arrived(false, 1);
    for (int i = 0; i < 1000; ++i)
        removedMany.removed();
    EXPECT_EQ(removedMany.pageFor(true), 1u) << "never before the first page";
}

} // namespace
