// The texts and URLs each list row builds: image URLs, relative times, distances, emoji.
#include "core/model/QXModelHooks.h"
#include "core/model/QXUtilities.h"
#include "platform/kit/IcuDateFormat.h"

#include <benchmark/benchmark.h>

namespace {

// Sets the time zone and the model hooks the utilities read: high traffic, Wi-Fi and a media
// server host.
void installHooks()
{
    // Every benchmark calls this; the flag makes the installation happen once per process.
    static bool done = false;
    if (done)
        return;
    done = true;
    IcuDateFormat::setDefaultTimeZone("Asia/Shanghai");
    QXModelHooks::install({
        .trafficLevel = [] { return QXTrafficHigh; },
        .networkType = [] { return int(QXNetworkWifi); },
        .mediaServer = [] { return QStringLiteral("http://media.example.cn"); },
    });
}

void BM_ImagePathThumbnail(benchmark::State& state)
{
    installHooks();
    // A path with the origin word, at size 4, with the traffic level left to the call.
    const QString path = QStringLiteral("/photos/2013/05/01/origin/abcdef0123456789.jpg");
    for (auto _ : state)
        benchmark::DoNotOptimize(QXUtilities::imagePath(path, 4));
}
BENCHMARK(BM_ImagePathThumbnail);

void BM_ImagePathWithoutSizeWord(benchmark::State& state)
{
    installHooks();
    // The same path without the origin word, with the traffic level given explicitly.
    const QString path = QStringLiteral("/photos/2013/05/01/abcdef0123456789.jpg");
    for (auto _ : state)
        benchmark::DoNotOptimize(QXUtilities::imagePath(path, 3, QXTrafficSuperHigh));
}
BENCHMARK(BM_ImagePathWithoutSizeWord);

// Argument: how long ago, in seconds (minutes, hours, days, a date, long ago).
void BM_RelativeTime(benchmark::State& state)
{
    installHooks();
    // The date is fixed before the loop; an argument of 7200 sets it two hours before the
    // benchmark starts.
    const QDateTime date = QDateTime::currentDateTimeUtc().addSecs(-state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(QXUtilities::formatedStringSinceDate(date));
}
// The arguments are five minutes, two hours, then 3, 40 and 200 days.
BENCHMARK(BM_RelativeTime)->Arg(300)->Arg(7200)->Arg(3 * 86400)->Arg(40 * 86400)->Arg(200 * 86400);

void BM_EventDayInterval(benchmark::State& state)
{
    installHooks();
    const QDateTime start = QDateTime::currentDateTimeUtc();
    // The interval runs two days, starting from now in UTC.
    const QDateTime end = start.addDays(2);
    for (auto _ : state)
        benchmark::DoNotOptimize(QXUtilities::formaterDayintervalStringFrom(start, end));
}
BENCHMARK(BM_EventDayInterval);

void BM_DistanceText(benchmark::State& state)
{
    double km = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(QXUtilities::formaterDistanceString(km));
        // km grows by 0.37 per call. After 541 steps it reaches about 200.17, past 200, and the
        // next value is 0, so the values cycle.
        km = km > 200.0 ? 0.0 : km + 0.37;
    }
}
BENCHMARK(BM_DistanceText);

void BM_EmojiPlainText(benchmark::State& state)
{
    const QString text = QStringLiteral("今天天气不错，和朋友一起去公园散步，拍了很多照片。");
    for (auto _ : state)
        benchmark::DoNotOptimize(QXUtilities::stringByConvertingEmojiEncoding(text));
}
BENCHMARK(BM_EmojiPlainText);

void BM_EmojiWithOldCodes(benchmark::State& state)
{
    // Mixes characters from the Unicode private-use area into the Chinese text; the plain text
    // above has none.
    const QString text = QStringLiteral("今天天气不错") + QChar(0xE415)
        + QStringLiteral("和朋友一起去公园") + QChar(0xE056) + QStringLiteral("拍了很多照片")
        + QChar(0xE414);
    for (auto _ : state)
        benchmark::DoNotOptimize(QXUtilities::stringByConvertingEmojiEncoding(text));
}
BENCHMARK(BM_EmojiWithOldCodes);

} // namespace

BENCHMARK_MAIN();
