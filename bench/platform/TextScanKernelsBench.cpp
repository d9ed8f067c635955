// Each set of block scans this machine can run (SSE2, AVX2) over 22 MB of Base64, against a plain
// loop a character at a time; and the controller's reading of a blob holding that text, handed
// over in 64 KiB pieces, which checks it without keeping it.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bench/platform/SampleText.h"
#include "platform/Base64.h"
#include "platform/JsonStringSkipper.h"
#include "platform/TextScan.h"

namespace {

using kep::platform::TextScanKernels;

using kep::bench::sampleText;

// Returns the index of the first quote or backslash, or size when there is none. The flag is only
// ever cleared, for any byte before that stop outside 0x20 to 0x7E, so the caller must start it
// true: "ab\x01\"c" gives 3 and false.
size_t plainStringRun(const char* text, size_t size, bool& printable) {
    for (size_t i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') return i;
        if (c < 0x20 || c > 0x7E) printable = false;
    }
    return size;
}

// Returns the length of the leading run of Base64 alphabet characters. Padding '=' is not in the
// alphabet, so "QUJD=" gives 4.
size_t plainAlphabetRun(const char* text, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!letter && !(c >= '0' && c <= '9') && c != '+' && c != '/') return i;
    }
    return size;
}

// The flag is reset each iteration, and both it and the result go to DoNotOptimize, so neither the
// scan nor its flag writes can be dropped.
void stringRun(benchmark::State& state, size_t (*run)(const char*, size_t, bool&)) {
    const std::string& text = sampleText();
    for (auto _ : state) {
        bool printable = true;
        benchmark::DoNotOptimize(run(text.data(), text.size(), printable));
        benchmark::DoNotOptimize(printable);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void alphabetRun(benchmark::State& state, size_t (*run)(const char*, size_t)) {
    const std::string& text = sampleText();
    for (auto _ : state) benchmark::DoNotOptimize(run(text.data(), text.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The kernel is given a count of whole 4-character groups, not bytes, and writes 3 bytes per group
// into out. With 10 characters that is 2 groups and 6 bytes, and the last 2 characters are not
// decoded; bytes processed still counts the whole text.
void decodeGroups(benchmark::State& state, bool (*decode)(const char*, size_t, uint8_t*)) {
    const std::string& text = sampleText();
    std::vector<uint8_t> out(text.size() / 4 * 3);
    for (auto _ : state) benchmark::DoNotOptimize(decode(text.data(), text.size() / 4, out.data()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The string sits nested in objects and an array. The blob is handed to the skipper in 64 KiB
// pieces, the last one shorter because substr clamps at the end; finish() is called only after
// every piece has been fed.
void controllerBlobReading(benchmark::State& state) {
    const std::string blob = "{\"kep_sample\":{\"slots\":[{\"sample_data\":\"" + sampleText() + "\"}]}}";
    constexpr size_t kPiece = 64 << 10;
    for (auto _ : state) {
        kep::platform::JsonStringSkipper skipper("sample_data");
        for (size_t at = 0; at < blob.size(); at += kPiece) skipper.feed(std::string_view(blob).substr(at, kPiece));
        benchmark::DoNotOptimize(skipper.finish());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * blob.size()));
}
BENCHMARK(controllerBlobReading)->Unit(benchmark::kMillisecond);

// Registers the benchmarks during static initialisation, before the benchmark main runs. The plain
// loops and each available kernel set share name prefixes, so their figures line up side by side.
const bool registered = [] {
    benchmark::RegisterBenchmark("stringRun/plain", stringRun, plainStringRun)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("alphabetRun/plain", alphabetRun, plainAlphabetRun)->Unit(benchmark::kMillisecond);
    for (const TextScanKernels& kernels : kep::platform::availableTextScanKernels()) {
        const std::string name = kernels.name;
        benchmark::RegisterBenchmark(("stringRun/" + name).c_str(), stringRun, kernels.jsonStringRun)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("alphabetRun/" + name).c_str(), alphabetRun, kernels.base64AlphabetRun)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("decodeGroups/" + name).c_str(), decodeGroups, kernels.decodeBase64Groups)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
