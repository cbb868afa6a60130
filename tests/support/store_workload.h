// A workload of several processes on one phonebook, for the native and the
// Windows tests: each worker appends, replaces, renames and deletes
// accounts of its own and reports every result; the phonebook must then
// hold exactly the effects of the operations that reported success.
// Header only and portable (the store and the standard library).
#ifndef FAX_TESTS_STORE_WORKLOAD_H
#define FAX_TESTS_STORE_WORKLOAD_H

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "phonebook_store/db_format.h"
#include "phonebook_store/db_store.h"

namespace workload {

// One line per operation: kind ('A'ppend, 'R'eplace, 'N' rename,
// 'D'elete), result, name, fax, company, old name ("-" when none).
struct Step {
    char kind;
    int result;
    std::string name, fax, company, oldName;
};

inline std::basic_string<FaxWChar> Wide(const std::string& ascii) {
    return std::basic_string<FaxWChar>(ascii.begin(), ascii.end());
}

inline int Put(const FaxWChar* path, const FaxWChar* temp, const std::string& oldName, const std::string& name,
               const std::string& fax, const std::string& company, DBWriteMode mode) {
    RecipientEntry e;
    memset(&e, 0, sizeof e);
    e.specialMode = '0';
    e.relayPrint = '0';
    AccountDetails d;
    memset(&d, 0, sizeof d);
    snprintf(e.name, sizeof e.name, "%s", name.c_str());
    snprintf(e.faxNumber, sizeof e.faxNumber, "%s", fax.c_str());
    for (size_t i = 0; i < company.size() && i < 59; ++i) d.company[i] = static_cast<unsigned char>(company[i]);
    std::basic_string<FaxWChar> oldKey = Wide(oldName + " <" + fax + ">");
    return WriteDBInfo(path, temp, mode == kDBModeNew ? nullptr : oldKey.c_str(), &e, &d, mode);
}

// Runs an operation again while another process holds the phonebook
// (result 1: nothing was done), a bounded number of times.
template <class F>
int Retried(F&& operation) {
    int result = kDBCannotOpen;
    for (int attempt = 0; attempt < 1000 && result == kDBCannotOpen; ++attempt) result = operation();
    return result;
}

// Runs ops operations of this worker; returns its report.
inline std::string RunWorker(const FaxWChar* path, const FaxWChar* temp, int worker, int ops) {
    std::string report;
    std::vector<std::pair<std::string, std::string>> mine;  // name, fax as this worker believes them
    unsigned state = 2654435761u * static_cast<unsigned>(worker + 1);
    for (int i = 0; i < ops; ++i) {
        state = state * 1103515245u + 12345u;
        unsigned pick = (state >> 16) % 8;
        Step s;
        s.company = "c" + std::to_string(i);
        s.oldName = "-";
        size_t which = mine.empty() ? 0 : (state >> 8) % mine.size();
        if (mine.empty() || pick < 3) {
            s.kind = 'A';
            s.name = "W" + std::to_string(worker) + "n" + std::to_string(i);
            s.fax = std::to_string(worker) + std::to_string(1000 + i);
            s.result = Retried([&] { return Put(path, temp, "", s.name, s.fax, s.company, kDBModeNew); });
            if (s.result == kDBOk) mine.push_back({s.name, s.fax});
        } else if (pick < 5) {
            s.kind = 'R';
            s.name = mine[which].first;
            s.fax = mine[which].second;
            s.oldName = s.name;
            s.result = Retried([&] { return Put(path, temp, s.name, s.name, s.fax, s.company, kDBModeSameKey); });
        } else if (pick < 7) {
            s.kind = 'N';
            s.oldName = mine[which].first;
            s.fax = mine[which].second;
            s.name = "W" + std::to_string(worker) + "r" + std::to_string(i);
            s.result = Retried([&] { return Put(path, temp, s.oldName, s.name, s.fax, s.company, kDBModeChangedKey); });
            if (s.result == kDBOk) mine[which].first = s.name;
        } else {
            s.kind = 'D';
            s.name = mine[which].first;
            s.fax = mine[which].second;
            std::basic_string<FaxWChar> key = Wide(s.name + " <" + s.fax + ">");
            s.result = Retried([&] { return DeleteDBEntry(path, temp, key.c_str(), kDBIndividual); });
            if (s.result == kDBOk) mine.erase(mine.begin() + static_cast<long>(which));
        }
        report += std::string(1, s.kind) + " " + std::to_string(s.result) + " " + s.name + " " + s.fax + " " +
                  s.company + " " + s.oldName + "\n";
    }
    return report;
}

// The accounts ("name|fax|company", sorted) that the successful operations
// of the reports leave; *successes counts them.
inline std::vector<std::string> Expected(const std::vector<std::string>& reports, int* successes) {
    std::vector<std::string> out;
    *successes = 0;
    for (const std::string& report : reports) {
        std::map<std::string, std::string> accounts;  // "name|fax" -> company
        std::istringstream lines(report);
        Step s;
        while (lines >> s.kind >> s.result >> s.name >> s.fax >> s.company >> s.oldName) {
            if (s.result != kDBOk) continue;
            ++*successes;
            if (s.kind == 'A' || s.kind == 'R') accounts[s.name + "|" + s.fax] = s.company;
            if (s.kind == 'N') {
                accounts.erase(s.oldName + "|" + s.fax);
                accounts[s.name + "|" + s.fax] = s.company;
            }
            if (s.kind == 'D') accounts.erase(s.name + "|" + s.fax);
        }
        for (const auto& a : accounts) out.push_back(a.first + "|" + a.second);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The accounts of the phonebook in the same form, and whether it is sound:
// a current phonebook with nothing but whole records.
inline std::vector<std::string> Actual(const FaxWChar* path, bool* sound) {
    std::vector<std::string> out;
    *sound = CheckDBFile(path) == kDBOk;
    DBResult scan = ScanDBFileWith(path, [&](int event, const unsigned char* r, size_t n) {
        if (event != kDBScanRecord || r[0] != kIndividualStart) {
            *sound = false;
            return true;
        }
        std::string fields[3];
        const unsigned char* p = r + 1;
        const unsigned char* end = r + n - 1;
        for (std::string& f : fields) {
            const unsigned char* next;
            size_t len = DBFieldLength(p, end, &next);
            f.assign(reinterpret_cast<const char*>(p), len);
            p = next;
        }
        out.push_back(fields[0] + "|" + fields[1] + "|" + fields[2]);
        return true;
    });
    if (scan != kDBOk) *sound = false;
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace workload

#endif
