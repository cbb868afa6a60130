// The store on phonebooks of 1,000, 10,000 and 100,000 accounts with
// groups: list, read the last account, append, replace (mode 1), rename
// with the group rewrite (mode 2) and delete. Each reports bytes per second
// of the phonebook, its time against a plain read-and-write copy of the
// same file measured in the same run (copy_ratio), and the largest heap the
// store held during the operation (peak_heap_bytes, from the counting
// operator new below).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <new>
#include <string>

#include "phonebook_store/db_store.h"

// ---- a counting heap: every operator new goes through here --------------
namespace {
// g_live is the number of bytes currently allocated through the counting operator new. g_peak is
// the highest value g_live has reached since Run last reset it.
std::atomic<size_t> g_live{0}, g_peak{0};
// The header is 16-byte aligned, so the block that follows it keeps malloc's 16-byte alignment.
struct alignas(16) Header {
    size_t size;
};
void* CountedAlloc(size_t n) {
    Header* h = static_cast<Header*>(malloc(sizeof(Header) + n));
    if (!h) return nullptr;
    h->size = n;
    // The compare-exchange loop raises g_peak to live. On failure, peak is reloaded with the
    // current value, and the loop ends once the stored peak is at least live.
    size_t live = g_live += n;
    size_t peak = g_peak.load();
    while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
    }
    // The caller gets the memory just past the header, and the header keeps the size for
    // CountedFree.
    return h + 1;
}
void CountedFree(void* p) {
    if (!p) return;
    // This steps back to the header that CountedAlloc wrote, so only pointers from CountedAlloc
    // may reach this function.
    Header* h = static_cast<Header*>(p) - 1;
    g_live -= h->size;
    free(h);
}
}  // namespace

void* operator new(size_t n) {
    void* p = CountedAlloc(n);
    // The throwing forms throw bad_alloc on failure, while the nothrow forms return null.
    if (!p) throw std::bad_alloc();
    return p;
}
void* operator new[](size_t n) { return operator new(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return CountedAlloc(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return CountedAlloc(n); }
void operator delete(void* p) noexcept { CountedFree(p); }
void operator delete[](void* p) noexcept { CountedFree(p); }
// Sized deletes ignore the size argument, because the header already holds it.
void operator delete(void* p, size_t) noexcept { CountedFree(p); }
void operator delete[](void* p, size_t) noexcept { CountedFree(p); }

namespace {

// The folder is per process and is removed with rm -rf at the end of main.
const std::string kDir = "/tmp/faxbench." + std::to_string(getpid());

std::string Individual(int i) {
    std::string name = "Account " + std::to_string(i);
    // The record opens with \x01 and closes with \x04, with fields ended by \x03. Group records in
    // Build open with \x02 instead. Account i has the name "Account i" and the number 20000000 +
    // i.
    return "\x01" + name + "\x03" + std::to_string(20000000 + i) + "\x03" "Company\x03" "0212345678\x03"
           "mail@example.com\x03\x03" "0\x03" "0\x03\x03" "0\x03" "0\x03\x03\x03\x03\x03\x04";
}

// A phonebook of n accounts and a group of ten members for every hundred.
std::string Build(int n) {
    std::string s = "KESTRIVANE_OSKA_FAX_DATA_FILE_2000\n";
    for (int i = 0; i < n; ++i) {
        s += Individual(i);
        // After accounts 99, 199 and so on, a group is added. For example, "Group 99" lists
        // accounts 90 to 99 by name and number, so 1,000 accounts get 10 groups.
        if (i % 100 == 99) {
            s += "\x02Group " + std::to_string(i) + "\x03";
            for (int m = i - 9; m <= i; ++m) s += "Account " + std::to_string(m) + "\x03" + std::to_string(20000000 + m) + "\x03";
            s += "\x04";
        }
    }
    return s;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

struct Book {
    std::string path, bytes;
    std::u16string wpath, wtemp;
};

// Books are cached by size. Every later call writes the original bytes back, so each benchmark
// starts from an unchanged phonebook whatever the last one left.
Book& Fixture(int n) {
    static std::map<int, Book> books;
    auto it = books.find(n);
    if (it != books.end()) {
        WriteFile(it->second.path, it->second.bytes);
        return it->second;
    }
    // mkdir fails harmlessly once the folder exists.
    mkdir(kDir.c_str(), 0700);
    Book b;
    b.path = kDir + "/B" + std::to_string(n) + ".OFD";
    b.bytes = Build(n);
    // The path is widened character by character, which works because it is plain ASCII.
    b.wpath.assign(b.path.begin(), b.path.end());
    // For example, "/tmp/faxbench.77/B1000.OFD" gives the temporary path
    // "/tmp/faxbench.77/B1000.TMP".
    b.wtemp = b.wpath.substr(0, b.wpath.size() - 4) + u".TMP";
    WriteFile(b.path, b.bytes);
    // std::map nodes never move, so the returned reference stays valid after later sizes are
    // added.
    return books.emplace(n, b).first->second;
}

// The plain copy: read the file and write it to another, 16 KiB at a time.
double PlainCopySeconds(const std::string& path) {
    static std::map<std::string, double> cache;
    // The cache is keyed by path, so the seven copy rounds run once per size for all six
    // benchmarks.
    if (cache.count(path)) return cache[path];
    double best = 1e9;
    std::string out = path + ".copy";
    for (int round = 0; round < 7; ++round) {
        auto t0 = std::chrono::steady_clock::now();
        int in = open(path.c_str(), O_RDONLY);
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        char buf[16384];
        ssize_t n;
        while ((n = read(in, buf, sizeof buf)) > 0)
            if (write(o, buf, static_cast<size_t>(n)) != n) abort();
        // fsync puts the flush to disk inside the timed copy.
        fsync(o);
        close(in);
        close(o);
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (s < best) best = s;
    }
    unlink(out.c_str());
    return cache[path] = best;
}

RecipientEntry Entry(const char* name, const char* fax) {
    RecipientEntry e;
    // The entry is zeroed so that unused fields are zero and the copied strings are terminated.
    // The strcpy calls require the name and number to fit their fields.
    memset(&e, 0, sizeof e);
    strcpy(e.name, name);
    strcpy(e.faxNumber, fax);
    e.specialMode = '0';
    e.relayPrint = '0';
    return e;
}

template <class Op, class Undo>
void Run(benchmark::State& state, Op op, Undo undo) {
    Book& b = Fixture(static_cast<int>(state.range(0)));
    double copy = PlainCopySeconds(b.path);
    double total = 0;
    size_t peak = 0;
    int64_t iterations = 0;
    for (auto _ : state) {
        // g_peak is reset to the current live count, so the difference from base is the extra heap
        // the operation held at its highest point.
        g_peak = g_live.load();
        size_t base = g_live.load();
        auto t0 = std::chrono::steady_clock::now();
        int result = op(b);
        // The timing stops before undo runs, and PauseTiming also keeps the undo out of the
        // benchmark's own timer.
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (result != kDBOk) state.SkipWithError("store operation failed");
        peak = std::max(peak, g_peak.load() - base);
        ++iterations;
        state.PauseTiming();
        undo(b);
        state.ResumeTiming();
    }
    // Each iteration counts the whole file, so the throughput is in phonebook bytes per second
    // whatever the operation.
    state.SetBytesProcessed(iterations * static_cast<int64_t>(b.bytes.size()));
    state.counters["file_bytes"] = static_cast<double>(b.bytes.size());
    // The ratio is the mean operation time divided by the best copy. For example, 4 ms against a 2
    // ms copy gives 2.
    state.counters["copy_ratio"] = total / iterations / copy;
    state.counters["peak_heap_bytes"] = static_cast<double>(peak);
}

void Nothing(Book&) {}
void Restore(Book& b) { WriteFile(b.path, b.bytes); }

void BM_ListAll(benchmark::State& state) {
    Run(state, [](Book& b) {
        size_t n = 0;
        // The callback always returns true, since n is above zero after the increment, so the scan
        // visits every record.
        return ScanDBFileWith(b.wpath.c_str(), [&](int, const unsigned char*, size_t) { return ++n > 0; });
    }, Nothing);
}

void BM_ReadLast(benchmark::State& state) {
    Run(state, [&](Book& b) {
        // The key is the name followed by the number in angle brackets. For 1,000 accounts it is
        // "Account 999 <20000999>".
        std::string key = "Account " + std::to_string(state.range(0) - 1) + " <" + std::to_string(20000000 + state.range(0) - 1) + ">";
        std::u16string k(key.begin(), key.end());
        RecipientEntry e;
        AccountDetails d;
        return ReadDBInfo(b.wpath.c_str(), k.c_str(), &e, &d);
    }, Nothing);
}

void BM_Append(benchmark::State& state) {
    Run(state, [](Book& b) {
        RecipientEntry e = Entry("New account", "0299999999");
        AccountDetails d;
        memset(&d, 0, sizeof d);
        // A null key with kDBModeNew appends. The undo cuts the file back to its original length,
        // which restores it only when the append adds bytes at the end.
        return WriteDBInfo(b.wpath.c_str(), b.wtemp.c_str(), nullptr, &e, &d, kDBModeNew);
    }, [](Book& b) { truncate(b.path.c_str(), static_cast<off_t>(b.bytes.size())); });
}

void BM_Replace(benchmark::State& state) {
    Run(state, [](Book& b) {
        RecipientEntry e = Entry("Account 5", "20000005");
        AccountDetails d;
        memset(&d, 0, sizeof d);
        return WriteDBInfo(b.wpath.c_str(), b.wtemp.c_str(), u"Account 5 <20000005>", &e, &d, kDBModeSameKey);
    }, Restore);
}

void BM_RenameWithGroups(benchmark::State& state) {
    Run(state, [](Book& b) {
        // Only the case of the name changes, so the key "ACCOUNT 5 <20000005>" differs from the
        // old key and mode 2 applies.
        RecipientEntry e = Entry("ACCOUNT 5", "20000005");
        AccountDetails d;
        memset(&d, 0, sizeof d);
        return WriteDBInfo(b.wpath.c_str(), b.wtemp.c_str(), u"Account 5 <20000005>", &e, &d, kDBModeChangedKey);
    }, Restore);
}

void BM_Delete(benchmark::State& state) {
    Run(state, [](Book& b) { return DeleteDBEntry(b.wpath.c_str(), b.wtemp.c_str(), u"Account 5 <20000005>", kDBIndividual); }, Restore);
}

// Every registration runs at the three phonebook sizes and reports in microseconds.
#define SIZES ->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_ListAll) SIZES;
BENCHMARK(BM_ReadLast) SIZES;
BENCHMARK(BM_Append) SIZES;
BENCHMARK(BM_Replace) SIZES;
BENCHMARK(BM_RenameWithGroups) SIZES;
BENCHMARK(BM_Delete) SIZES;

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The exit status is 1 if removing the folder fails.
    std::string cmd = "rm -rf '" + kDir + "'";
    return system(cmd.c_str()) == 0 ? 0 : 1;
}
