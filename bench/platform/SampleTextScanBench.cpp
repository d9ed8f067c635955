// The scans every reader of a state makes over sample text, over 22 MB of Base64 (six 30-second
// samples' worth): the JSON string scan (the reader leaving the text where it stands), the Base64
// check and the Base64 decode. Only the readers' own functions are called, so the same file
// measures a build before a change to them.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/platform/SampleText.h"
#include "platform/Base64.h"
#include "platform/Json.h"

namespace {

using kep::bench::sampleText;

void jsonStringScan(benchmark::State& state) {
    const std::string document = "{\"sample_data\":\"" + sampleText() + "\"}";
    for (auto _ : state) {
        benchmark::DoNotOptimize(kep::platform::json::parseLeavingLongStringsInText(document, "sample_data"));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document.size()));
}
BENCHMARK(jsonStringScan)->Unit(benchmark::kMillisecond);

void base64Check(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(kep::platform::base64DecodedSize(sampleText()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sampleText().size()));
}
BENCHMARK(base64Check)->Unit(benchmark::kMillisecond);

void base64Decode(benchmark::State& state) {
    std::vector<uint8_t> out(sampleText().size() / 4 * 3);
    for (auto _ : state) benchmark::DoNotOptimize(kep::platform::base64DecodeInto(sampleText(), out));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sampleText().size()));
}
BENCHMARK(base64Decode)->Unit(benchmark::kMillisecond);

} // namespace
