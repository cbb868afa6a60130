/*
 * Checks account and group input and writes it into an address book file, matching names without
 * regard to letter case. BuildAccount turns text input into a RecipientEntry and AccountDetails;
 * StoreAccount and StoreGroup write them with WriteDBInfo and WriteDBGrp, using the Book's file
 * path and its temporary path. KeyIndex holds folded keys: Want registers the keys to look for,
 * Scan reads the file once to map each folded key to the key as stored, Find looks keys up, and
 * Stored keeps the map in step after each write. Find knows only keys that Scan found or Stored
 * recorded, so Want and Scan come before any store.
 */
#include "accounts.h"

#include <string.h>

#include <algorithm>

#include "account_fields/field_messages.h"
#include "account_fields/text_rules.h"
#include "platform/sysio.h"
#include "recipients/char_filter.h"
#include "recipients/comm_rules.h"

namespace pbtool {

namespace {

const char kFCodeMessage[] = "F代碼和密碼最多20個字元，只可以輸入0-9、'*'、'#'和空格。";

// Only the four mailbox and relay codes have a message here; any other code gives an empty string.
std::string CheckMessage(int check) {
    switch (check) {
    case kCommBadMailboxId: return WideToUtf8(kTextBadMailboxId);
    case kCommBadMailboxPassword: return WideToUtf8(kTextBadMailboxPassword);
    case kCommBadRelayStation: return WideToUtf8(kTextBadRelayStation);
    case kCommNoRelayDests: return WideToUtf8(kTextNoRelayDests);
    default: return "";
    }
}

// Group and speed-dial forms have their own texts; every other form, kDestBadNumber included, gets
// the general one.
std::string DestMessage(DestForm form) {
    switch (form) {
    case kDestBadGroup: return WideToUtf8(kTextBadGroupDest);
    case kDestBadSpeedDial: return WideToUtf8(kTextBadSpeedDialDest);
    default: return WideToUtf8(kTextBadDest);
    }
}

// The F-code fields admit what their edit fields admit.
bool IsFCodeText(const std::string& text) {
    // An empty code passes, since the loop never runs; more than 20 bytes fails before any
    // character is tested.
    if (text.size() > 20) return false;
    for (char c : text)
        if (!IsCharAdmitted(static_cast<unsigned char>(c), '0', '9', kFilterDial, nullptr)) return false;
    return true;
}

// A destination as the dialog takes it ("5", "*", "7*", "#3" for group
// send) or in its stored form ("005", "00*", "0**", "07*", "0#3", as export
// writes it).
DestForm NormalizeTypedOrStored(const std::string& d, char (&stored)[kRelayDestLength + 1]) {
    std::string typed = d;
    if (d.size() == 3 && d[0] == '0') {
        if (d[1] == '#') typed = "#" + d.substr(2);
        else if (d == "00*") typed = "*";
        else if (d == "0**") typed = "**";
        else typed = d.substr(1);  // "07*" and "005" as typed: "7*", "05"
    }
    bool group = !typed.empty() && typed[0] == '#';
    if (group) typed.erase(0, 1);
    FaxWChar wide[8] = {};
    for (size_t i = 0; i < typed.size() && i < 7; ++i) wide[i] = static_cast<unsigned char>(typed[i]);
    if (typed.size() > 7) return group ? kDestBadGroup : kDestBadNumber;
    return NormalizeDestination(wide, group, stored);
}

}  // namespace

// The temporary path drops the last four characters and appends ".TMP", e.g. "C:/fax/book.OFD"
// gives "C:/fax/book.TMP"; a path of four units or fewer gets ".TMP" appended to the whole of it.
Book::Book(const std::string& f) : file(f), path(FromUtf8(f)) {
    temp = path.size() > 4 ? path.substr(0, path.size() - 4) : path;
    for (const char* x = ".TMP"; *x; ++x) temp += static_cast<FaxWChar>(*x);
}

namespace {

// The double-byte capitals that the list boxes fold (full-width Latin,
// Greek, Cyrillic), as code-page pairs: capital, small; sorted.
const std::vector<std::pair<uint16_t, uint16_t>>& DoubleByteFolds() {
    // Built once, on the first call. A capital is kept only when it and its small form each
    // convert to exactly two code-page bytes and convert back to the same unit; each pair packs
    // the lead byte high. Sorting lets AppendFolded use lower_bound.
    static const std::vector<std::pair<uint16_t, uint16_t>> folds = [] {
        std::vector<std::pair<uint16_t, uint16_t>> out;
        const FaxWChar ranges[][2] = {{0xFF21, 0xFF3A}, {0x391, 0x3A9}, {0x410, 0x42F}};
        auto code = [](FaxWChar c, uint16_t* pair) {
            char bytes[4];
            FaxWChar back[2] = {};
            if (DBStoreIO().ToAnsi(&c, 1, bytes, sizeof bytes) != 2) return false;
            if (DBStoreIO().ToWide(bytes, 2, back, 2) < 1 || back[0] != c) return false;
            *pair = static_cast<uint16_t>(static_cast<unsigned char>(bytes[0]) << 8 | static_cast<unsigned char>(bytes[1]));
            return true;
        };
        for (const auto& r : ranges) {
            for (FaxWChar c = r[0]; c <= r[1]; ++c) {
                uint16_t capital, small;
                if (FoldKeyUnit(c) != c && code(c, &capital) && code(FoldKeyUnit(c), &small))
                    out.push_back({capital, small});
            }
        }
        std::sort(out.begin(), out.end());
        return out;
    }();
    return folds;
}

// The lead bytes of the capitals above: other double-byte characters are
// copied as they are, without a look-up.
const bool* FoldLeads() {
    // Filled once from the fold table, so that AppendFolded searches only for lead bytes that
    // begin some capital.
    static bool leads[256] = {};
    static bool ready = [] {
        for (const auto& f : DoubleByteFolds()) leads[f.first >> 8] = true;
        return true;
    }();
    (void)ready;
    return leads;
}

// Writes exactly one output byte per input byte, so a folded key has the same byte length as its
// text, which the length filter in Scan depends on. ASCII A-Z become a-z; a lead byte in the last
// position has no trail and is copied as it is.
void AppendFolded(std::string* out, const unsigned char* text, size_t length) {
    const bool* leads = FoldLeads();
    size_t at = out->size();
    out->resize(at + length);
    char* o = &(*out)[at];
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = text[i];
        if (IsLeadByte(c) && i + 1 < length) {
            uint16_t pair = static_cast<uint16_t>(c << 8 | text[i + 1]);
            if (leads[c]) {
                const auto& folds = DoubleByteFolds();
                auto it = std::lower_bound(folds.begin(), folds.end(), std::make_pair(pair, uint16_t(0)));
                if (it != folds.end() && it->first == pair) pair = it->second;
            }
            *o++ = static_cast<char>(pair >> 8);
            *o++ = static_cast<char>(pair & 0xFF);
            ++i;
        } else {
            *o++ = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        }
    }
}

}  // namespace

// Layout: '\x01' for an individual or '\x02' for a group, the folded name, then for individuals
// '\x03' and the folded fax number; e.g. "Amy" with fax "123" gives "\x01amy\x03123". An
// unsplittable key gives an empty string, which callers treat as no key.
std::string FoldedKey(const WString& key, DBAccountType type) {
    char name[kNameBytes + 1], fax[kNameBytes + 1];
    size_t nameLength = 0, faxLength = 0;
    bool group = type == kDBGroup;
    if (!SplitAccountKey(key.c_str(), name, &nameLength, group ? nullptr : fax, group ? nullptr : &faxLength))
        return std::string();
    std::string out(1, group ? '\x02' : '\x01');
    AppendFolded(&out, reinterpret_cast<const unsigned char*>(name), nameLength);
    if (!group) {
        out += '\x03';
        AppendFolded(&out, reinterpret_cast<const unsigned char*>(fax), faxLength);
    }
    return out;
}

// Same layout built from a raw record, taking the record's first byte as the marker; the fax field
// is read only when the name field was followed by more data, else it counts as empty.
std::string FoldedRecordKey(const unsigned char* record, size_t length) {
    const unsigned char* end = record + length;
    const unsigned char* next;
    char text[kNameBytes + 1];
    size_t n = DBFieldLength(record + 1, end, &next);
    std::string out(1, static_cast<char>(record[0]));
    AppendFolded(&out, reinterpret_cast<const unsigned char*>(text), CopyDBText(record + 1, n, text, sizeof text));
    if (record[0] == kIndividualStart) {
        out += '\x03';
        size_t f = next > record + 1 + n ? DBFieldLength(next, end, nullptr) : 0;
        AppendFolded(&out, reinterpret_cast<const unsigned char*>(text), CopyDBText(next, f, text, sizeof text));
    }
    return out;
}

// Besides the key, marks its (group, name length, fax length) in lengths_. For "\x01amy\x03123"
// the '\x03' is at 4, so the name length is 3 and the fax length is 8 - 4 - 1 = 3; a group key has
// no '\x03' and a fax length of 0.
bool KeyIndex::Want(const WString& key, DBAccountType type) {
    std::string folded = FoldedKey(key, type);
    if (folded.empty()) return false;
    wanted_.insert(folded);
    size_t name = folded.find('\x03');
    if (name == std::string::npos) name = folded.size();
    size_t fax = folded.size() > name ? folded.size() - name - 1 : 0;
    lengths_[type == kDBGroup][name - 1][fax] = true;
    return true;
}

// left counts the wanted keys not yet found; when none remain the file is not read at all.
int KeyIndex::Scan(const Book& book) {
    size_t left = wanted_.size();
    for (const auto& f : found_) left -= wanted_.count(f.first);
    if (left == 0) return kDBOk;
    std::string folded;
    return ScanDBFileWith(book.path.c_str(), [&](int event, const unsigned char* r, size_t n) {
        if (event != kDBScanRecord) return true;
        // Folding keeps the lengths: most records are passed over on those.
        const unsigned char* end = r + n;
        const unsigned char* next;
        char text[kNameBytes + 1];
        size_t field = DBFieldLength(r + 1, end, &next);
        size_t nameLength = CopyDBText(r + 1, field, text, sizeof text), faxLength = 0;
        bool group = r[0] == kGroupStart;
        if (!group) {
            field = next > r + 1 + field ? DBFieldLength(next, end, nullptr) : 0;
            faxLength = CopyDBText(next, field, text, sizeof text);
        }
        // Folding keeps lengths, so a record whose name and fax lengths match no wanted key cannot
        // match and is passed over without folding.
        if (!lengths_[group][nameLength][faxLength]) return true;
        folded = FoldedRecordKey(r, n);
        // A key already found keeps its first match; later records with the same folded key are
        // ignored.
        if (!wanted_.count(folded) || found_.count(folded)) return true;
        FaxWChar key[kAccountKeyUnits];
        key[0] = 0;
        FormatAccountKey(r, r + n, key);
        WString k = key;
        if (group) k = static_cast<FaxWChar>('[') + k + static_cast<FaxWChar>(']');
        // The stored spelling is kept, with groups wrapped in brackets, so Find returns the key as
        // it is in the file even if it was asked for in other letter case.
        found_[folded] = k;
        // Returning false stops the scan once the last wanted key is found.
        return --left > 0;
    });
}

const WString* KeyIndex::Find(const WString& key, DBAccountType type) const {
    auto it = found_.find(FoldedKey(key, type));
    return it == found_.end() ? nullptr : &it->second;
}

// After a write, drops the old key and records the new one, so a following Find sees a renamed
// account; empty keys are skipped.
void KeyIndex::Stored(const WString& oldKey, const WString& newKey, DBAccountType type) {
    if (!oldKey.empty()) found_.erase(FoldedKey(oldKey, type));
    if (!newKey.empty()) found_[FoldedKey(newKey, type)] = newKey;
}

DBAccountType KeyType(const WString& key) {
    return !key.empty() && key[0] == '[' && key.back() == ']' ? kDBGroup : kDBIndividual;
}

int OpenBook(const Book& book) {
    int check = CheckDBFile(book.path.c_str());
    // A file that is not an address book and lacks the extension gets the naming hint; every other
    // failure gets its result text.
    if (check == kDBNotPhonebook && !HasDBExtension(book.path.c_str()))
        return Fail(book.file, "檔名必須以 .OFD 結尾。");
    if (check != kDBOk) return Fail(book.file, ResultText(check));
    return kExitOk;
}

// A hint for a key written without its form: "同事" for "[同事]".
std::string KeyHint(const std::string& key) {
    // No hint for keys already bracketed or already in "name <fax>" form; e.g. "同事" gives a hint
    // suggesting "[同事]".
    if (key.empty() || key[0] == '[' || key.find(" <") != std::string::npos) return "";
    return "帳戶寫成「名稱 <傳真號碼>」，群組寫成「[群組名稱]」，例如 [" + key + "]。";
}

// Why a file could not be created there: a missing folder, a folder of that
// name; else the reason given.
std::string TargetProblem(const WString& path, const std::string& otherwise) {
    SysIO& io = DBStoreIO();
    WString inside = path;
    inside += static_cast<FaxWChar>('/');
    inside += static_cast<FaxWChar>('.');
    // The path counts as a folder when both it and "path/." exist.
    if (io.Exists(path.c_str()) && io.Exists(inside.c_str())) return "這是一個資料夾，不是檔案。";
    size_t slash = path.find_last_of(FromUtf8("/\\"));
    // A missing parent folder is checked only when a separator appears after the first character.
    if (slash != WString::npos && slash > 0 && !io.Exists(path.substr(0, slash).c_str()))
        return "資料夾不存在。";
    return otherwise;
}

int ReadFailure(const Book& book, int result) {
    if (result == kDBNotPhonebook) {
        // A more specific result from a fresh check replaces "not a phonebook", unless the check
        // says the file is fine or cannot be opened.
        int check = CheckDBFile(book.path.c_str());
        if (check != kDBOk && check != kDBCannotOpen) result = check;
    }
    return Fail(book.file, ResultText(result));
}

// Checks run in a fixed order (name, fax, telephone, company, email, memo, then transmission
// settings), and the first failure sets error and returns false, leaving details and entry partly
// filled.
bool BuildAccount(const AccountInput& in, RecipientEntry* entry, AccountDetails* details, std::string* error) {
    struct Text {
        const char* label;
        const std::string& value;
        FaxWChar* out;
        size_t units;
        size_t budget;
        TextFieldKind kind;
    };
    WString name = FromUtf8(in.name);
    TrimBlanks(&name[0]);
    // TrimBlanks works in place on the buffer; rebuilding from c_str cuts the string at the
    // terminator it leaves.
    name = WString(name.c_str());
    WString fax = FromUtf8(in.fax);
    WString telephone = FromUtf8(in.telephone);

    int rule = CheckTextField(DBStoreIO(), name.c_str(), kNameBytes, kFieldName);
    if (rule) {
        *error = "名稱: " + std::string(AccountRuleMessage(rule));
        return false;
    }
    if (fax.empty()) {
        *error = "傳真號碼: " + WideToUtf8(kTextFaxMissing);
        return false;
    }
    // Fax and telephone numbers are rewritten in place, within kNameBytes and 46 respectively.
    if ((rule = NormalizeDialText(&fax[0], kNameBytes))) {
        *error = "傳真號碼: " + std::string(AccountRuleMessage(rule));
        return false;
    }
    if (!telephone.empty() && (rule = NormalizeDialText(&telephone[0], 46))) {
        *error = "電話號碼: " + std::string(AccountRuleMessage(rule));
        return false;
    }
    memset(details, 0, sizeof *details);
    CopyWide(details->name, name);
    CopyWide(details->faxNumber, fax);
    CopyWide(details->telephone, telephone);
    // units is the buffer size, budget the limit given to CheckTextField; the copy stops at units
    // - 1, so the zeroed buffer keeps a terminator.
    const Text texts[] = {
        {"公司", in.company, details->company, 60, 59, kFieldPlain},
        {"電子郵件", in.email, details->email, 60, 59, kFieldPlain},
        {"備忘錄", in.memo, details->memo, 255, 254, kFieldMemo},
    };
    for (const Text& t : texts) {
        WString w = FromUtf8(t.value);
        TrimBlanks(&w[0]);
        w = WString(w.c_str());
        if ((rule = CheckTextField(DBStoreIO(), w.c_str(), t.budget, t.kind))) {
            *error = std::string(t.label) + ": " + AccountRuleMessage(rule);
            return false;
        }
        for (size_t i = 0; i < w.size() && i + 1 < t.units; ++i) t.out[i] = w[i];
    }

    *entry = RecipientEntry();
    // Zeroes every byte of the entry; specialMode and relayPrint are then set to the character
    // '0', not to zero.
    memset(entry, 0, sizeof *entry);
    entry->specialMode = '0';
    entry->relayPrint = '0';
    std::string ansi;
    ToAnsi(name, &ansi);
    CopyAnsi(entry->name, ansi);
    ToAnsi(fax, &ansi);
    CopyAnsi(entry->faxNumber, ansi);

    if (in.commMode != "0" && in.commMode != "1" && in.commMode != "2") {
        *error = "通信模式必須是 0 (G3 - 自動)、1 (國外/國際通信) 或 2 (G4 - 自動)。";
        return false;
    }
    // Only the exact one-character texts "0", "1" and "2" reach here, stored as the numbers 0 to
    // 2.
    entry->commMode = in.commMode[0] - '0';
    if (!IsFCodeText(in.fCode) || !IsFCodeText(in.fCodePassword)) {
        *error = kFCodeMessage;
        return false;
    }
    CopyAnsi(entry->fCode, in.fCode);
    CopyAnsi(entry->fCodePassword, in.fCodePassword);

    if (in.hasMailbox && in.hasRelay) {
        *error = "機密送信和中繼同報不可以同時設定。";
        return false;
    }
    if (in.hasMailbox) {
        entry->specialMode = kSpecialMailbox;
        // The comparisons use >= so that each field keeps room for its terminator.
        if (in.mailbox.size() >= sizeof entry->mailboxId || in.mailboxPassword.size() >= sizeof entry->mailboxPassword) {
            *error = CheckMessage(in.mailbox.size() >= sizeof entry->mailboxId ? kCommBadMailboxId : kCommBadMailboxPassword);
            return false;
        }
        CopyAnsi(entry->mailboxId, in.mailbox);
        CopyAnsi(entry->mailboxPassword, in.mailboxPassword);
    } else if (!in.mailboxPassword.empty()) {
        *error = "--mailbox-password 需要 --mailbox。";
        return false;
    }
    if (in.hasRelay) {
        entry->specialMode = kSpecialRelay;
        if (in.relayStation.size() >= sizeof entry->relayStationId) {
            *error = CheckMessage(kCommBadRelayStation);
            return false;
        }
        CopyAnsi(entry->relayStationId, in.relayStation);
        std::vector<std::string> dests;
        for (const std::string& d : in.relayDests) {
            char stored[kRelayDestLength + 1];
            DestForm form = NormalizeTypedOrStored(d, stored);
            if (form != kDestOk) {
                *error = "目的地ID " + d + ": " + DestMessage(form);
                return false;
            }
            // Duplicates are compared in stored form, after normalization.
            bool seen = false;
            for (const std::string& x : dests) seen = seen || x == stored;
            if (!seen) dests.push_back(stored);  // a destination already listed is not added again
        }
        // The limit applies after duplicates are dropped, so a list with repeats can exceed 20
        // entries and still pass.
        if (dests.size() > static_cast<size_t>(kMaxRelayDests)) {
            *error = "目的地清單最多可以有20個目的地ID。";
            return false;
        }
        entry->relayPrint = in.relayPrint ? '1' : '0';
        entry->relayDestCount = static_cast<int32_t>(dests.size());
        // Each destination takes three bytes, packed one after another with no separator.
        for (size_t i = 0; i < dests.size(); ++i) memcpy(entry->relayDests + 3 * i, dests[i].data(), 3);
    }
    if (CommCheck check = CheckTransmissionEntry(*entry)) {
        *error = CheckMessage(check);
        return false;
    }
    // Relay options without a relay are refused only after the transmission check has passed.
    if (!in.hasRelay && (in.relayPrint || !in.relayDests.empty())) {
        *error = "--relay-print 和 --relay-dest 需要 --relay。";
        return false;
    }
    return true;
}

WString EntryKey(const RecipientEntry& e) {
    FaxWChar key[kAccountKeyUnits];
    key[0] = 0;
    BuildIndividualKey(e.name, strlen(e.name), e.faxNumber, strlen(e.faxNumber), key);
    return key;
}

// An existing account without replace sets skipped and error yet returns kDBOk, so the caller can
// go on. With replace, an equal stored key is written in place and a differing one (e.g. other
// letter case) as a changed key; the index is updated only after a successful write.
int StoreAccount(Book& book, KeyIndex& keys, const RecipientEntry& entry,
                 const AccountDetails& details, bool replace, bool* skipped, std::string* error) {
    WString key = EntryKey(entry);
    const WString* existing = keys.Find(key, kDBIndividual);
    *skipped = false;
    DBWriteMode mode = kDBModeNew;
    WString oldKey;
    if (existing) {
        if (!replace) {
            *skipped = true;
            *error = AccountExistsText() + ": " + ToUtf8(*existing);
            return kDBOk;
        }
        oldKey = *existing;
        mode = oldKey == key ? kDBModeSameKey : kDBModeChangedKey;
    }
    int result = WriteDBInfo(book.path.c_str(), book.temp.c_str(), mode == kDBModeNew ? nullptr : oldKey.c_str(),
                             &entry, &details, mode);
    if (result == kDBOk) keys.Stored(oldKey, key, kDBIndividual);
    return result;
}

namespace {

WString GroupName(const std::string& groupName) {
    WString name = FromUtf8(groupName);
    if (name.empty()) return name;
    TrimBlanks(&name[0]);
    return WString(name.c_str());
}

WString GroupKeyOf(const WString& name) {
    WString key;
    key += static_cast<FaxWChar>('[');
    key += name;
    key += static_cast<FaxWChar>(']');
    return key;
}

}  // namespace

// Registers the group key and every member key, so one Scan can find them all.
void WantGroup(KeyIndex& keys, const std::string& groupName, const std::vector<std::string>& memberKeys) {
    keys.Want(GroupKeyOf(GroupName(groupName)), kDBGroup);
    for (const std::string& m : memberKeys) keys.Want(FromUtf8(m), kDBIndividual);
}

WString GroupKey(const std::string& groupName) { return GroupKeyOf(GroupName(groupName)); }

// Returns -1 for bad input, -2 for an existing group without replace, otherwise the write result.
// With write false every check still runs and the index is updated as if the group had been
// stored.
int StoreGroup(Book& book, KeyIndex& keys, const std::string& groupName,
               const std::vector<std::string>& memberKeys, bool replace, std::string* error, bool write) {
    WString name = GroupName(groupName);
    if (name.empty()) {
        *error = WideToUtf8(kTextEnterGroupName);
        return -1;
    }
    int rule = CheckTextField(DBStoreIO(), name.c_str(), kNameBytes, kFieldName);
    if (rule) {
        *error = "群組名稱: " + std::string(AccountRuleMessage(rule));
        return -1;
    }
    std::string ansiName;
    ToAnsi(name, &ansiName);
    const WString* existing = keys.Find(GroupKeyOf(name), kDBGroup);
    if (existing && !replace) {
        *error = "群組已經存在: " + ToUtf8(*existing);
        return -2;
    }
    struct Parts {
        char name[kNameBytes + 1];
        char fax[kNameBytes + 1];
    };
    std::vector<Parts> parts;
    std::vector<WString> added;
    for (const std::string& m : memberKeys) {
        const WString* member = keys.Find(FromUtf8(m), kDBIndividual);
        if (!member) {
            *error = "找不到個別帳戶 " + m + "。" +
                     (KeyType(FromUtf8(m)) == kDBGroup ? "群組不可以是群組的成員。" : "");
            return -1;
        }
        // Members are compared by their stored key, so two spellings of one account add a single
        // member.
        bool dup = false;
        for (const WString& x : added) dup = dup || x == *member;
        if (dup) continue;
        added.push_back(*member);
        Parts p;
        SplitAccountKey(member->c_str(), p.name, nullptr, p.fax, nullptr);
        parts.push_back(p);
    }
    std::vector<DBGroupMember> members;
    for (const Parts& p : parts) members.push_back({p.name, strlen(p.name), p.fax, strlen(p.fax)});
    // The buffer is sized by DBGroupRecordCap; the encoded length is checked against one record's
    // limit afterwards.
    std::vector<unsigned char> record(DBGroupRecordCap(members.size()));
    size_t length = EncodeDBGroup(ansiName.data(), ansiName.size(), members.data(), members.size(), record.data());
    if (length > static_cast<size_t>(kDBBufferSize)) {
        *error = "群組的成員太多: " + std::to_string(members.size()) + " 個成員的記錄有 " + std::to_string(length) +
                 " 位元組，一筆記錄最多 " + std::to_string(kDBBufferSize) + " 位元組（名稱和傳真號碼都是 30 位元組時，一個群組最多 " +
                 std::to_string((kDBBufferSize - kGroupHeaderBytes) / kGroupMemberBytes) + " 個成員）。";
        return -1;
    }
    GroupRecord g;
    memset(&g, 0, sizeof g);
    CopyWide(g.name, name);
    g.encoded = record.data();
    g.encodedLength = static_cast<uint32_t>(length);
    FaxWChar key[kAccountKeyUnits];
    key[0] = 0;
    BuildGroupKey(ansiName.c_str(), ansiName.size(), key);
    WString oldKey = existing ? *existing : WString();
    // New when no group matched; otherwise written in place when the stored key equals the new
    // one, else as a changed key.
    DBWriteMode mode = !existing ? kDBModeNew : oldKey == key ? kDBModeSameKey : kDBModeChangedKey;
    int result = write ? WriteDBGrp(book.path.c_str(), book.temp.c_str(), existing ? oldKey.c_str() : nullptr, &g, mode)
                       : static_cast<int>(kDBOk);
    if (result == kDBOk) keys.Stored(oldKey, key, kDBGroup);
    return result;
}

}  // namespace pbtool
