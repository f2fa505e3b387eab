// Laying out one word without a break opportunity at a row's width (220 points, system
// 16), at 15,000, 60,000 and 260,000 letters: the time should grow with the length,
// not faster.
#include "bench/support/WidgetBenchMain.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/TextPainter.h"

#include <benchmark/benchmark.h>

namespace {

void BM_LongWordLayout(benchmark::State& state)
{
    const QString word(qsizetype(state.range(0)), QLatin1Char('w'));
    TextPainter::Attributes attributes;
    attributes.font = Fonts::system(16);
    attributes.lineBreakMode = LineBreakMode::WordWrap;
    attributes.numberOfLines = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(TextPainter::layout(word, attributes, 220));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LongWordLayout)
    ->Arg(15000)
    ->Arg(60000)
    ->Arg(260000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

} // namespace

int main(int argc, char** argv)
{
    return runWidgetBenchmarks(argc, argv);
}
