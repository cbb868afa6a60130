/*
 * Carries out the phonebook commands other than CSV export and import. Each one checks its
 * positional words, reports misuse through Usage and failures through Fail, and returns the exit
 * status. Commands that change an account first run a KeyIndex scan to learn the stored spelling
 * of the keys involved. They then call the store with that spelling and with the Book's temporary
 * file. list and check read the file through ScanDBFileWith callbacks; for check these also see
 * stray bytes and a cut record, and returning false ends a scan. check makes up to three passes:
 * records and group members first, then individuals against the member hashes, then the members
 * never matched.
 */
#include "commands.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "accounts.h"
#include "phonebook_store/db_convert.h"
#include "phonebook_store/db_format.h"
#include "phonebook_store/db_store.h"
#include "platform/sysio.h"
#include "platform/utf8.h"
#include "tool_text.h"

namespace pbtool {

namespace {

// Collects the member keys EnumDBGroupMembers reports; Add is the C-style callback, and user
// points at the MemberList.
struct MemberList {
    std::vector<WString> keys;
    static void Add(void* user, const FaxWChar* key) { static_cast<MemberList*>(user)->keys.push_back(key); }
};

// Keeps a memo on one output line: carriage returns are dropped and each line feed becomes a
// backslash and n, so "a\r\nb" prints as a\nb.
std::string EscapeLine(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\r') continue;
        if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

}  // namespace

int CmdNew(const Args& a) {
    if (a.positional.size() != 1) return Usage("new 需要一個檔名。");
    Book book(a.positional[0]);
    if (!HasDBExtension(book.path.c_str())) return Usage("檔名必須以 .OFD 結尾: " + book.file);
    // Existence is checked before creating, so an existing file is only overwritten when --force
    // is given.
    if (DBStoreIO().Exists(book.path.c_str()) && !a.Has("--force"))
        return Fail(book.file, "檔案已經存在。要取代請加上 --force。");
    CreateDBFile(book.path.c_str());
    // Success is judged by the store's check of the created file; on failure TargetProblem names a
    // missing folder or a folder of that name.
    if (CheckDBFile(book.path.c_str()) != kDBOk) return Fail(book.file, TargetProblem(book.path, "無法建立檔案。"));
    return kExitOk;
}

namespace {

// Keys in the code page, converted and written a batch at a time.
class KeyPrinter {
public:
    // Appends one record's key as list shows it: "[name]" for a group and "name <fax>" for an
    // individual, each field cut by CopyDBText to the kNameBytes buffer. The fax field is read
    // only when next lies past the name's bytes; otherwise an empty fax is written.
    bool Add(const unsigned char* record, size_t length) {
        const unsigned char* end = record + length;
        const unsigned char* next;
        char text[kNameBytes + 1];
        size_t field = DBFieldLength(record + 1, end, &next);
        size_t n = CopyDBText(record + 1, field, text, sizeof text);
        if (record[0] == kGroupStart) {
            batch_ += '[';
            batch_.append(text, n);
            batch_ += "]\n";
        } else {
            batch_.append(text, n);
            batch_ += " <";
            field = next > record + 1 + field ? DBFieldLength(next, end, nullptr) : 0;
            batch_.append(text, CopyDBText(next, field, text, sizeof text));
            batch_ += ">\n";
        }
        // Flushes once the batch reaches kBatch bytes; a false result from a failed conversion or
        // write is returned to the scan, which then stops.
        return batch_.size() < kBatch || Flush();
    }
    bool Flush() {
        // The buffer holds one unit per batch byte plus one. The batch is cleared before the
        // result is checked, so a failed conversion drops it.
        wide_.resize(batch_.size() + 1);
        int units = DBStoreIO().ToWide(batch_.data(), batch_.size(), wide_.data(), wide_.size());
        batch_.clear();
        if (units < 0) return false;
        out_ = Utf16ToUtf8(wide_.data(), static_cast<size_t>(units));
        return fwrite(out_.data(), 1, out_.size(), stdout) == out_.size();
    }

private:
    // Converting and writing in 32768-byte batches avoids a conversion and a write for every
    // record.
    static constexpr size_t kBatch = 32768;
    std::string batch_, out_;
    std::vector<FaxWChar> wide_;
};

}  // namespace

// No OpenBook check comes first: the scan's own result, taken after the output is written, goes
// through ReadFailure, which explains a file of another format.
int CmdList(const Args& a) {
    if (a.positional.size() != 1) return Usage("list 需要一個檔名。");
    Book book(a.positional[0]);
    KeyPrinter printer;
    bool written = true;
    int result = ScanDBFileWith(book.path.c_str(), [&](int event, const unsigned char* r, size_t n) {
        if (event != kDBScanRecord) return true;
        return written = printer.Add(r, n);
    });
    // The last partial batch is written only when no earlier write failed.
    if (written) written = printer.Flush();
    // An output failure is reported ahead of the scan's result.
    if (!written || !FinishStdout()) return Fail("stdout", "無法寫入輸出。");
    if (result != kDBOk) return ReadFailure(book, result);
    return kExitOk;
}

int CmdShow(const Args& a) {
    if (a.positional.size() != 2) return Usage("show 需要檔名和帳戶。");
    Book book(a.positional[0]);
    if (int rc = OpenBook(book)) return rc;
    WString key = FromUtf8(a.positional[1]);
    // A key of the group form lists the group's members, one per line, instead of the account
    // fields.
    if (KeyType(key) == kDBGroup) {
        char name[kNameBytes + 1];
        // Only the group name is taken from the key; the other outputs are passed as null.
        if (!SplitAccountKey(key.c_str(), name, nullptr, nullptr, nullptr)) return Usage("帳戶格式無效: " + a.positional[1]);
        MemberList members;
        int result = EnumDBGroupMembers(book.path.c_str(), name, &MemberList::Add, &members);
        if (result != kDBOk) return Fail(book.file, result == kDBNotFound ? "找不到群組帳戶 " + a.positional[1] + "。" : ResultText(result));
        for (const WString& m : members.keys) printf("%s\n", ToUtf8(m).c_str());
        return FinishStdout() ? kExitOk : Fail("stdout", "無法寫入輸出。");
    }
    RecipientEntry e;
    AccountDetails d;
    memset(&e, 0, sizeof e);
    memset(&d, 0, sizeof d);
    int result = ReadDBInfo(book.path.c_str(), key.c_str(), &e, &d);
    if (result == kDBNotFound) return Fail(book.file, "找不到個別帳戶 " + a.positional[1] + "。" + KeyHint(a.positional[1]));
    if (result != kDBOk) return Fail(book.file, ResultText(result));
    bool show = a.Has("--show-passwords");
    // An empty password prints as empty and a set one as **** unless --show-passwords is given, so
    // the output still shows whether one is set.
    auto secret = [&](const char* s) { return std::string(!*s || show ? AnsiToUtf8(s) : "****"); };
    std::string dests;
    // relayDests holds each destination in 3 bytes, not necessarily terminated, and strnlen caps
    // each at 3. Example: with a count of 2 and bytes "ABCD" then zeros, the output is "ABC D".
    for (int i = 0; i < e.relayDestCount; ++i) {
        if (i) dests += ' ';
        dests += AnsiToUtf8(e.relayDests + 3 * i, strnlen(e.relayDests + 3 * i, 3));
    }
    printf("name: %s\n", AnsiToUtf8(e.name).c_str());
    printf("fax: %s\n", AnsiToUtf8(e.faxNumber).c_str());
    printf("company: %s\n", WideToUtf8(d.company).c_str());
    printf("telephone: %s\n", WideToUtf8(d.telephone).c_str());
    printf("email: %s\n", WideToUtf8(d.email).c_str());
    printf("memo: %s\n", EscapeLine(WideToUtf8(d.memo)).c_str());
    printf("comm-mode: %d\n", static_cast<int>(e.commMode));
    // specialMode and relayPrint hold characters; a zero byte prints as '0'.
    printf("special: %c\n", e.specialMode ? e.specialMode : '0');
    printf("mailbox: %s\n", AnsiToUtf8(e.mailboxId).c_str());
    printf("mailbox-password: %s\n", secret(e.mailboxPassword).c_str());
    printf("relay-station: %s\n", AnsiToUtf8(e.relayStationId).c_str());
    printf("relay-print: %c\n", e.relayPrint ? e.relayPrint : '0');
    printf("relay-destinations: %s\n", dests.c_str());
    printf("f-code: %s\n", AnsiToUtf8(e.fCode).c_str());
    printf("f-code-password: %s\n", secret(e.fCodePassword).c_str());
    return FinishStdout() ? kExitOk : Fail("stdout", "無法寫入輸出。");
}

int CmdAdd(const Args& a) {
    if (a.positional.size() != 1) return Usage("add 需要一個檔名。");
    if (!a.Get("--name") || !a.Get("--fax")) return Usage("add 需要 --name 和 --fax。");
    AccountInput in;
    auto take = [&](const char* option, std::string* out) {
        if (const std::string* v = a.Get(option)) *out = *v;
    };
    take("--name", &in.name);
    take("--fax", &in.fax);
    take("--company", &in.company);
    take("--telephone", &in.telephone);
    take("--email", &in.email);
    take("--memo", &in.memo);
    take("--comm-mode", &in.commMode);
    take("--f-code", &in.fCode);
    take("--f-code-password", &in.fCodePassword);
    take("--mailbox-password", &in.mailboxPassword);
    // Presence is recorded apart from the value, so a mailbox or relay given with an empty value
    // still counts as given.
    in.hasMailbox = a.Get("--mailbox") != nullptr;
    take("--mailbox", &in.mailbox);
    in.hasRelay = a.Get("--relay") != nullptr;
    take("--relay", &in.relayStation);
    in.relayPrint = a.Has("--relay-print");
    // Every --relay-dest word, across repeated options, is passed on; the other options keep only
    // their last value.
    auto dests = a.options.find("--relay-dest");
    if (dests != a.options.end()) in.relayDests = dests->second;

    RecipientEntry entry;
    AccountDetails details;
    std::string error;
    // A refused account is a command-line error, found before the file is opened.
    if (!BuildAccount(in, &entry, &details, &error)) return Usage(error);
    Book book(a.positional[0]);
    if (int rc = OpenBook(book)) return rc;
    KeyIndex keys;
    // Only this key is wanted, so the scan can stop once its stored spelling is found.
    keys.Want(EntryKey(entry), kDBIndividual);
    int result = keys.Scan(book);
    if (result != kDBOk) return ReadFailure(book, result);
    bool skipped;
    result = StoreAccount(book, keys, entry, details, a.Has("--replace"), &skipped, &error);
    // skipped is read before result: a refusal to overwrite an existing key is reported with the
    // hint to add --replace.
    if (skipped) return Fail(book.file, error + "（要取代請加上 --replace）");
    if (result != kDBOk) return Fail(book.file, ResultText(result));
    return kExitOk;
}

int CmdRename(const Args& a) {
    if (a.positional.size() != 2 || !a.Get("--name") || !a.Get("--fax"))
        return Usage("rename 需要檔名、帳戶、--name 和 --fax。");
    Book book(a.positional[0]);
    if (int rc = OpenBook(book)) return rc;
    AccountInput in;
    in.name = *a.Get("--name");
    in.fax = *a.Get("--fax");
    RecipientEntry named;
    AccountDetails namedDetails;
    std::string error;
    if (!BuildAccount(in, &named, &namedDetails, &error)) return Usage(error);
    KeyIndex keys;
    // One scan looks up both keys: the old one for its stored spelling, and the new one to refuse
    // a rename onto another account.
    keys.Want(FromUtf8(a.positional[1]), kDBIndividual);
    keys.Want(EntryKey(named), kDBIndividual);
    int result = keys.Scan(book);
    if (result != kDBOk) return ReadFailure(book, result);
    const WString* old = keys.Find(FromUtf8(a.positional[1]), kDBIndividual);
    if (!old) return Fail(book.file, "找不到個別帳戶 " + a.positional[1] + "。" + KeyHint(a.positional[1]));
    WString oldKey = *old;

    RecipientEntry entry;
    AccountDetails details;
    // The account is read under its stored spelling so that every setting except the name and fax
    // is kept.
    result = ReadDBInfo(book.path.c_str(), oldKey.c_str(), &entry, &details);
    if (result != kDBOk) return Fail(book.file, ResultText(result));
    // Only the name and fax, as BuildAccount produced them, replace those of the account read and
    // its details.
    memcpy(entry.name, named.name, sizeof entry.name);
    memcpy(entry.faxNumber, named.faxNumber, sizeof entry.faxNumber);
    memcpy(details.name, namedDetails.name, sizeof details.name);
    memcpy(details.faxNumber, namedDetails.faxNumber, sizeof details.faxNumber);
    WString newKey = EntryKey(entry);
    DBWriteMode mode = kDBModeChangedKey;
    // A new key differing from the old only in letter case is the same account: kDBModeSameKey
    // when the keys are identical, else kDBModeChangedKey with no existence check. Find would
    // match the old account itself. Example: "amy <1>" renamed to "Amy <1>".
    if (SameKeyIgnoringCase(newKey.c_str(), oldKey.c_str())) {
        mode = newKey == oldKey ? kDBModeSameKey : kDBModeChangedKey;
    } else if (keys.Find(newKey, kDBIndividual)) {
        return Fail(book.file, AccountExistsText() + ": " + ToUtf8(newKey));
    }
    result = WriteDBInfo(book.path.c_str(), book.temp.c_str(), oldKey.c_str(), &entry, &details, mode);
    if (result != kDBOk) return Fail(book.file, ResultText(result));
    return kExitOk;
}

// Builds and stores a group: new, or with --replace in place of the group
// of that name.
int CmdGroup(const Args& a) {
    if (a.positional.size() < 2) return Usage("group 需要檔名和群組名稱。");
    Book book(a.positional[0]);
    if (int rc = OpenBook(book)) return rc;
    // Every positional word after the group name is a member key; there may be none.
    std::vector<std::string> members(a.positional.begin() + 2, a.positional.end());
    KeyIndex keys;
    WantGroup(keys, a.positional[1], members);
    int result = keys.Scan(book);
    if (result != kDBOk) return ReadFailure(book, result);
    std::string error;
    result = StoreGroup(book, keys, a.positional[1], members, a.Has("--replace"), &error);
    // StoreGroup's negative results are its own refusals: -2 for an existing group without
    // --replace, and -1 for a refused name or member. Other values are store results.
    if (result == -2) return Fail(book.file, error + "（要取代請加上 --replace）");
    if (result < 0) return Fail(book.file, error);
    if (result != kDBOk) return Fail(book.file, ResultText(result));
    return kExitOk;
}

int CmdDelete(const Args& a) {
    if (a.positional.size() != 2) return Usage("delete 需要檔名和帳戶。");
    Book book(a.positional[0]);
    if (int rc = OpenBook(book)) return rc;
    WString key = FromUtf8(a.positional[1]);
    // The key's form decides whether an individual or a group is deleted.
    DBAccountType type = KeyType(key);
    KeyIndex keys;
    keys.Want(key, type);
    int result = keys.Scan(book);
    if (result != kDBOk) return ReadFailure(book, result);
    const WString* found = keys.Find(key, type);
    if (!found) return Fail(book.file, "找不到帳戶 " + a.positional[1] + "。" + KeyHint(a.positional[1]));
    // Deletes under the stored spelling, so a key typed in another letter case still matches.
    result = DeleteDBEntry(book.path.c_str(), book.temp.c_str(), found->c_str(), type);
    if (result != kDBOk) return Fail(book.file, ResultText(result));
    return kExitOk;
}

int CmdConvert(const Args& a) {
    if (a.positional.size() != 2) return Usage("convert 需要舊檔和新檔。");
    WString oldPath = FromUtf8(a.positional[0]), newPath = FromUtf8(a.positional[1]);
    if (!HasDBExtension(newPath.c_str())) return Usage("新檔名必須以 .OFD 結尾: " + a.positional[1]);
    // Only the two older formats are converted; a current file or any other failure is reported
    // before anything is written.
    int check = CheckDBFile(oldPath.c_str());
    if (check == kDBOk) return Fail(a.positional[0], "檔案已經是目前的格式，不需要轉換。");
    if (check != kDBOldestFormat && check != kDBOlderFormat) return Fail(a.positional[0], ResultText(check));
    // Overwriting an existing NEW needs --force, unless NEW is the same path as OLD.
    if (DBStoreIO().Exists(newPath.c_str()) && !a.Has("--force") && oldPath != newPath)
        return Fail(a.positional[1], "檔案已經存在。要取代請加上 --force。");
    int result = ConvertDBFile(oldPath.c_str(), newPath.c_str(), check);
    // kDBNoMemory is reported against OLD; any other failure is treated as a problem writing NEW.
    if (result == kDBNoMemory) return Fail(a.positional[0], "記憶體不足，或有一個群組超過 16384 位元組，無法轉換。");
    if (result != kDBOk) return Fail(a.positional[1], TargetProblem(newPath, "磁碟空間不足或無法寫入，無法轉換。"));
    return kExitOk;
}

int CmdCheck(const Args& a) {
    if (a.positional.size() != 1) return Usage("check 需要一個檔名。");
    Book book(a.positional[0]);
    int check = CheckDBFile(book.path.c_str());
    if (check != kDBOk) return Fail(book.file, ResultText(check));
    int problems = 0, individuals = 0, groups = 0, missing = 0, index = 0;
    // Group members are looked up in the individuals by a 64-bit hash of
    // their folded keys: only the members' hashes are held, never every key
    // of the file.
    auto hash = [](const std::string& text) {
        // A 64-bit FNV-1a hash (xor each byte, then multiply) over the folded key. Keys differing
        // only in letter case fold alike and so hash alike.
        uint64_t h = 14695981039346656037ull;
        for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
        return h;
    };
    std::vector<uint64_t> members;
    // Refills keys with a group record's member keys; the captureless callback receives the vector
    // through its void pointer.
    auto visitMembers = [](const unsigned char* r, size_t n, std::vector<WString>* keys) {
        keys->clear();
        VisitDBGroupMembers(
            r, n, [](void* list, const FaxWChar* key) { static_cast<std::vector<WString>*>(list)->push_back(key); },
            keys);
    };
    std::vector<WString> keys;
    int result = ScanDBFileWith(book.path.c_str(), [&](int event, const unsigned char* r, size_t n) {
        // Stray bytes and a cut record count as problems, but the scan goes on.
        if (event == kDBScanStray) {
            printf("%s: 記錄之間有 %zu 個多餘的位元組\n", book.file.c_str(), n);
            ++problems;
            return true;
        }
        if (event == kDBScanCutRecord) {
            printf("%s: 檔案結尾有一筆不完整的記錄（%zu 位元組）\n", book.file.c_str(), n);
            ++problems;
            return true;
        }
        // index counts only whole records, from 1, matching the record numbers printed.
        ++index;
        std::string why = CheckDBRecord(r, n);
        if (!why.empty()) {
            // A record failing CheckDBRecord is named by its key text, with brackets added for a
            // group so it reads as list shows it.
            FaxWChar key[kAccountKeyUnits];
            key[0] = 0;
            FormatAccountKey(r, r + n, key);
            WString k = key;
            if (r[0] == kGroupStart) k = static_cast<FaxWChar>('[') + k + static_cast<FaxWChar>(']');
            printf("%s: 第 %d 筆記錄 %s: %s\n", book.file.c_str(), index, ToUtf8(k).c_str(), why.c_str());
            ++problems;
        }
        // Any record that is not an individual is counted as a group, and each of its members'
        // folded-key hashes is collected; duplicates are kept until the sort.
        if (r[0] == kIndividualStart) {
            ++individuals;
        } else {
            ++groups;
            visitMembers(r, n, &keys);
            for (const WString& m : keys) members.push_back(hash(FoldedKey(m, kDBIndividual)));
        }
        return true;
    });
    if (result != kDBOk) return Fail(book.file, ResultText(result));
    // Sorting and removing duplicates makes each hash a slot found by binary search; found marks
    // the slots an individual has matched, and left counts the rest.
    if (!members.empty()) {
        std::sort(members.begin(), members.end());
        members.erase(std::unique(members.begin(), members.end()), members.end());
        std::vector<bool> found(members.size());
        size_t left = members.size();
        auto slot = [&](uint64_t h) {
            auto it = std::lower_bound(members.begin(), members.end(), h);
            return it != members.end() && *it == h ? static_cast<long>(it - members.begin()) : -1L;
        };
        // Second pass: hashes each individual's folded record key; returning left > 0 ends the
        // scan once every member hash has been matched.
        result = ScanDBFileWith(book.path.c_str(), [&](int event, const unsigned char* r, size_t n) {
            if (event != kDBScanRecord || r[0] != kIndividualStart) return true;
            long i = slot(hash(FoldedRecordKey(r, n)));
            if (i >= 0 && !found[i]) {
                found[i] = true;
                --left;
            }
            return left > 0;
        });
        if (result != kDBOk) return Fail(book.file, ResultText(result));
        if (left > 0) {  // name the members without an account, in file order
            index = 0;
            // Third pass: each unmatched member is printed with its group's record number, once
            // for every group that lists it.
            result = ScanDBFileWith(book.path.c_str(), [&](int event, const unsigned char* r, size_t n) {
                if (event != kDBScanRecord) return true;
                ++index;
                if (r[0] != kGroupStart) return true;
                visitMembers(r, n, &keys);
                for (const WString& m : keys) {
                    if (found[slot(hash(FoldedKey(m, kDBIndividual)))]) continue;
                    printf("%s: 注意: 第 %d 筆記錄的成員 %s 沒有個別帳戶\n", book.file.c_str(), index, ToUtf8(m).c_str());
                    ++missing;
                }
                return true;
            });
            if (result != kDBOk) return Fail(book.file, ResultText(result));
        }
    }
    // Members without an account are only notes: the exit status fails only when the records
    // themselves had problems.
    printf("%s: 個別帳戶 %d 筆，群組帳戶 %d 筆，問題 %d 個，找不到的成員 %d 個\n", book.file.c_str(), individuals,
           groups, problems, missing);
    return problems ? kExitFailed : kExitOk;
}

}  // namespace pbtool
