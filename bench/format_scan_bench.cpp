// The format scan's own cost: 100 MB of text lines (LF, then CR LF) in
// memory through scan_text and finish_scan, as the host does at open once
// the file is read in 1 MB pieces. Prints the time and the throughput.
#include <chrono>
#include <cstdio>
#include <random>
#include <span>
#include <vector>

#include "platform/text_format.hpp"

namespace {

using namespace veltrane;

std::vector<std::uint8_t> make_text(std::size_t size, bool crlf)
{
    std::mt19937 random(3);
    std::vector<std::uint8_t> text;
    text.reserve(size + 200);
    while (text.size() < size) {
        const std::size_t length = 20 + random() % 100;
        for (std::size_t i = 0; i < length; ++i)
            text.push_back(i % 17 == 0 ? '\t' : std::uint8_t('a' + random() % 26));
        if (crlf)
            text.push_back('\r');
        text.push_back('\n');
    }
    return text;
}

void bench(const char* name, bool crlf)
{
    const std::vector<std::uint8_t> text = make_text(100u << 20, crlf);
    double best = 1e9;
    TextFormat format;
    for (int run = 0; run < 5; ++run) {
        const auto t0 = std::chrono::steady_clock::now();
        FormatScan scan;
        for (std::size_t at = 0; at < text.size(); at += 1u << 20)
            scan_text(scan, std::span(text).subspan(at, std::min<std::size_t>(1u << 20, text.size() - at)));
        format = finish_scan(scan);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - t0;
        best = std::min(best, took.count());
    }
    std::printf("format scan, %s, %zu bytes: %.3f s (%.0f MB/s), longest line %u, changed %d\n", name,
                text.size(), best, double(text.size()) / best / 1e6, format.longest_line,
                int(format.changed_bytes));
}

} // namespace

int main()
{
    bench("LF", false);
    bench("CR LF", true);
}
