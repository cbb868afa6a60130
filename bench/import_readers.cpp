// The address book readers on 100,000 CSV rows (Outlook layout) and
// 100,000 vCards, UTF-8 with Chinese names. Each reports its time against a
// plain read of the same file through the same decoding plus splitting into
// lines, measured in the same run (read_ratio: best of seven plain reads),
// both in processor time, as the build machine is shared.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "phonebook_store/import_contacts.h"

namespace {

// Each fixture holds this many records, and Measure marks the run as failed when a reader returns
// any other count.
const int kContacts = 100000;

// An empty path means that file has not been built yet, so RemoveFiles skips it.
std::string g_csvPath, g_vcardPath;

void RemoveFiles() {
    if (!g_csvPath.empty()) remove(g_csvPath.c_str());
    if (!g_vcardPath.empty()) remove(g_vcardPath.c_str());
}

// The static local registers RemoveFiles with atexit on the first call only, before any fixture is
// written. The process id goes after the extension, so concurrent runs on the shared machine do
// not collide: with pid 4242, "kvbench.csv" becomes "/tmp/kvbench.csv4242".
std::string TempPath(const char* name) {
    static bool cleanup = atexit(RemoveFiles) == 0;
    (void)cleanup;
    // TMPDIR is used only when it is set and non-empty; otherwise the files go to /tmp.
    const char* dir = getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/" + name + std::to_string(getpid());
}

void WriteFile(const std::string& path, const std::string& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) abort();
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

std::string ReadFile(const std::string& path) {
    std::string bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) abort();
    char chunk[65536];
    // The file is read in 64 KiB chunks until fread returns 0, and the whole file is kept in
    // memory.
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.append(chunk, n);
    fclose(f);
    return bytes;
}

const std::string& CsvFile() {
    std::string& path = g_csvPath;
    // Each fixture is built on the first call only; later calls return the same path without
    // writing the file again.
    if (path.empty()) {
        path = TempPath("kvbench.csv");
        // The file starts with a UTF-8 byte order mark and an eight-column header, and lines end
        // in CRLF. The company is quoted because it contains a comma. For i = 12345, the business
        // phone is 02-2345-4345 (1000 + 12345 % 9000) and the business fax is +886 (2) 2345-2345.
        std::string csv = "\xEF\xBB\xBF" "First Name,Middle Name,Last Name,Company,Business Phone,Business Fax,Home Fax,E-mail Address\r\n";
        for (int i = 0; i < kContacts; ++i)
            csv += "小明" + std::to_string(i) + ",,王,\"甲公司, 台北\",02-2345-" + std::to_string(1000 + i % 9000) +
                   ",+886 (2) 2345-" + std::to_string(i % 10000) + ",,user" + std::to_string(i) + "@example.com\r\n";
        WriteFile(path, csv);
    }
    return path;
}

const std::string& VCardFile() {
    std::string& path = g_vcardPath;
    if (path.empty()) {
        path = TempPath("kvbench.vcf");
        std::string vcf;
        // Every card has the same shape; only the name suffix, the fax number and the e-mail
        // address change with i.
        for (int i = 0; i < kContacts; ++i)
            vcf += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:王;小明" + std::to_string(i) + ";;;\r\nFN:王小明" + std::to_string(i) +
                   "\r\nORG:甲公司;業務部\r\nTEL;TYPE=WORK,VOICE:02-2345-1000\r\nTEL;TYPE=WORK,FAX:+886 (2) 2345-" +
                   std::to_string(i % 10000) + "\r\nEMAIL;TYPE=INTERNET:user" + std::to_string(i) +
                   "@example.com\r\nEND:VCARD\r\n";
        WriteFile(path, vcf);
    }
    return path;
}

// The plain read: the file, its decoding, its lines.
size_t PlainRead(const std::string& path) {
    // The file read and the decoding are the same calls BM_ReadCsv makes, so read_ratio shows only
    // what the readers add beyond them.
    std::string bytes = ReadFile(path);
    ImportText text = DecodeImportText(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    std::vector<ImportText> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    // The count goes to DoNotOptimize in BestPlainRead, which keeps the optimizer from dropping
    // the work.
    return lines.size();
}

// Processor time of this process: the machine may be busy with other work.
double CpuSeconds() {
    timespec t;
    // CLOCK_PROCESS_CPUTIME_ID counts processor time used by this process, so time spent waiting
    // or runnable behind other jobs is left out.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double BestPlainRead(const std::string& path) {
    // The starting value is far larger than any single read, so the first round always replaces
    // it.
    double best = 1e9;
    for (int i = 0; i < 7; ++i) {
        double t0 = CpuSeconds();
        benchmark::DoNotOptimize(PlainRead(path));
        best = std::min(best, CpuSeconds() - t0);
    }
    return best;
}

template <class Read>
void Measure(benchmark::State& state, const std::string& path, Read read) {
    // The plain read is timed once, before the iterations, so it sees the same conditions as the
    // reader in the same run.
    double plain = BestPlainRead(path);
    double total = 0;
    size_t contacts = 0;
    for (auto _ : state) {
        double t0 = CpuSeconds();
        contacts = read(path);
        double seconds = CpuSeconds() - t0;
        total += seconds;
        // The benchmark is registered with UseManualTime, so this processor time is the time it
        // reports. total keeps its own sum for the ratio.
        state.SetIterationTime(seconds);
    }
    // contacts holds only the count from the last iteration.
    if (contacts != static_cast<size_t>(kContacts)) state.SkipWithError("wrong number of contacts");
    state.counters["contacts"] = static_cast<double>(contacts);
    state.counters["plain_read_ms"] = plain * 1000;
    // The ratio is the reader's mean time divided by the best plain read. For example, five
    // iterations totalling 2.0 s against a 0.1 s plain read give 0.4 / 0.1 = 4.
    state.counters["read_ratio"] = total / static_cast<double>(state.iterations()) / plain;
}

void BM_ReadCsv(benchmark::State& state) {
    Measure(state, CsvFile(), [](const std::string& path) {
        std::string bytes = ReadFile(path);
        CsvTable table = ParseCsv(DecodeImportText(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
        CsvColumns columns;
        // rows[0] is the header row, and the column mapping comes from it. If the mapping fails,
        // the run aborts instead of counting zero contacts.
        if (!MapCsvHeader(table.rows[0], &columns)) abort();
        return ReadCsvContacts(table, columns).size();
    });
}

void BM_ReadVCard(benchmark::State& state) {
    Measure(state, VCardFile(), [](const std::string& path) {
        std::string bytes = ReadFile(path);
        return ReadVCardContacts(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()).size();
    });
}

}  // namespace

// The iteration count is fixed at five, and times are shown in milliseconds.
BENCHMARK(BM_ReadCsv)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadVCard)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
