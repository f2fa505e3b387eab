// What the features behind modules cost once their module is loaded: the loader's
// lookup on every use, and the work that crosses into a module.
#include "platform/audio/AudioModuleLoader.h"
#include "platform/device/LocationFix.h"
#include "platform/services/SpeexFrames.h"

#include <QtEndian>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

// Every sound asks the loader for the audio module.
void BM_ModuleLookup(benchmark::State& state)
{
    if (!AudioModuleLoader::module()) {
        state.SkipWithError("no audio module");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(AudioModuleLoader::module());
}
BENCHMARK(BM_ModuleLookup);

QByteArray tone(int ms)
{
    const int samples = SpeexFrames::kSampleRate * ms / 1000;
    QByteArray pcm(samples * 2, Qt::Uninitialized);
    for (int i = 0; i < samples; ++i) {
        const double t = double(i) / SpeexFrames::kSampleRate;
        qToLittleEndian<qint16>(qint16(8000 * std::sin(2 * M_PI * 440 * t)), pcm.data() + i * 2);
    }
    return pcm;
}

// One second of speech coded frame by frame through the speex module.
void BM_SpeexEncodeSecond(benchmark::State& state)
{
    const QByteArray pcm = tone(1000);
    if (!SpeexFrames::isAvailable()) {
        state.SkipWithError("no speex module");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(SpeexFrames::encode(pcm));
}
BENCHMARK(BM_SpeexEncodeSecond)->Unit(benchmark::kMicrosecond);

// The distance filter measures every fix against the last one.
void BM_LocationDistance(benchmark::State& state)
{
    const LocationFix a = LocationFix::at(39.9042, 116.4074);
    LocationFix b = LocationFix::at(31.2304, 121.4737);
    for (auto _ : state) {
        b.latitude += 1e-9;
        benchmark::DoNotOptimize(a.distanceTo(b));
    }
}
BENCHMARK(BM_LocationDistance);

} // namespace

BENCHMARK_MAIN();
