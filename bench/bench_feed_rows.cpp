// Feed rows as the feed makes them: 1,000 notices of mixed kinds turned into rows
// through the feed's templates (fill, parse) and laid out at the notice cell's text
// width, and the layout alone of rows already made.
#include "bench/support/WidgetBenchMain.h"
#include "content/templates/FeedTemplate.h"
#include "core/model/QXActivity.h"
#include "core/model/QXMedia.h"
#include "core/model/QXModelHooks.h"
#include "platform/kit/Fonts.h"
#include "shell/list/InstallShellList.h"
#include "shell/style/QXDefaultStyleSheet.h"

#include <benchmark/benchmark.h>

namespace {

// Notices made per run; each benchmark reports this many items per iteration.
constexpr int kRows = 1000;
// The notice cell's text width: 320 minus 77 leaves 243 points.
constexpr qreal kTextWidth = 320 - 77;

QXUserPtr member(qint64 id)
{
    auto user = std::make_shared<QXUser>();
    user->setId(id);
    user->setNickname(QStringLiteral("会员%1号").arg(id));
    return user;
}

// Repeats 1 to 3 times by i % 3 (i = 0 once, i = 2 three times), so rows get one-, two- and
// three-paragraph bodies, each with a link.
QString body(int i)
{
    return QStringLiteral("今天天气很好，我们在公园里走了很久 %1 http://example.com/p/%1\n")
        .arg(i)
        .repeated(1 + i % 3);
}

// Notices cycling through every type that has a row (events with and without a
// picture, wall posts on the own and another wall).
QList<QXNotifyPtr> notices()
{
    // Eleven slots: 6 and 24 appear twice each. Slot 3, the second 6, gets no thumbnail. Slot 9,
    // the second 24, has the sender as owner.
    const int types[] = { 4, 5, 6, 6, 7, 8, 9, 10, 14, 24, 24 };
    QList<QXNotifyPtr> list;
    list.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        const int slot = i % int(std::size(types));
        auto notify = std::make_shared<QXNotify>();
        notify->setId(i + 1);
        notify->setType(types[slot]);
        notify->setSender(member(100000 + i));
        notify->setReceiver(member(200000 + i));
        // Slot 9's owner is its sender, a post on the own wall; every other notice gets a third
        // member.
        notify->setOwner(slot == 9 ? notify->sender() : member(300000 + i));
        auto comment = std::make_shared<QXComment>();
        comment->setBody(QStringLiteral("说得对 %1").arg(i));
        notify->setComment(comment);
        QXEntityPtr entity;
        // Types 6, 10 and 14 carry an activity with times and a place; every other type carries a
        // medium.
        if (types[slot] == 6 || types[slot] == 10 || types[slot] == 14) {
            auto event = std::make_shared<QXActivity>();
            event->setStartTime(QDateTime(QDate(2013, 6, 1), QTime(15, 0)));
            event->setFinishedTime(QDateTime(QDate(2013, 6, 3), QTime(15, 0)));
            auto place = std::make_shared<QXLocation>();
            place->setRemark(QStringLiteral("香山公园"));
            event->setLocation(place);
            entity = event;
        } else {
            entity = std::make_shared<QXMedia>();
        }
        entity->setId(50000 + i);
        entity->setBody(body(i));
        // Only slot 3 goes without a picture.
        if (slot != 3)
            entity->setThumbnail(QStringLiteral("/photo/origin/%1.jpg").arg(i));
        notify->setEntity(entity);
        list.append(notify);
    }
    return list;
}

void setUp()
{
    Fonts::installDefaults();
    // Gives media paths a server to resolve against.
    QXModelHooks::install({ .mediaServer = [] { return QStringLiteral("http://media.example"); } });
    QXDefaultStyleSheet::install();
    installShellList();
    // Builds the shared template here, so its first-use cost is not timed.
    FeedTemplate::sharedTemplate();
}

// Fills each row and lays out its text. The height sum goes through DoNotOptimize, so the layout
// can't be dropped.
void BM_FillAndLayOutFeedRows(benchmark::State& state)
{
    const QList<QXNotifyPtr> list = notices();
    for (auto _ : state) {
        qreal total = 0;
        for (const QXNotifyPtr& notify : list) {
            const QXNotifyTableViewItemPtr item
                = FeedTemplate::sharedTemplate()->itemForObject(notify);
            item->text()->layout(kTextWidth);
            total += item->text()->height();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FillAndLayOutFeedRows)->Unit(benchmark::kMillisecond);

// Fill only, without layout; the gap to BM_FillAndLayOutFeedRows is the layout cost.
void BM_FillFeedRows(benchmark::State& state)
{
    const QList<QXNotifyPtr> list = notices();
    for (auto _ : state) {
        for (const QXNotifyPtr& notify : list)
            benchmark::DoNotOptimize(FeedTemplate::sharedTemplate()->itemForObject(notify));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FillFeedRows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runWidgetBenchmarks(argc, argv, setUp);
}
