#include "accounts.h"

#include <string.h>

#include "account_fields/field_messages.h"
#include "account_fields/text_rules.h"
#include "platform/sysio.h"
#include "recipients/char_filter.h"
#include "recipients/comm_rules.h"

namespace pbtool {

namespace {

const char kFCodeMessage[] = "F代碼和密碼最多20個字元，只可以輸入0-9、'*'、'#'和空格。";

std::string CheckMessage(int check) {
    switch (check) {
    case kCommBadMailboxId: return WideToUtf8(kTextBadMailboxId);
    case kCommBadMailboxPassword: return WideToUtf8(kTextBadMailboxPassword);
    case kCommBadRelayStation: return WideToUtf8(kTextBadRelayStation);
    case kCommNoRelayDests: return WideToUtf8(kTextNoRelayDests);
    default: return "";
    }
}

std::string DestMessage(DestForm form) {
    switch (form) {
    case kDestBadGroup: return WideToUtf8(kTextBadGroupDest);
    case kDestBadSpeedDial: return WideToUtf8(kTextBadSpeedDialDest);
    default: return WideToUtf8(kTextBadDest);
    }
}

// The F-code fields admit what their edit fields admit.
bool IsFCodeText(const std::string& text) {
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

Book::Book(const std::string& f) : file(f), path(FromUtf8(f)) {
    temp = path.size() > 4 ? path.substr(0, path.size() - 4) : path;
    for (const char* x = ".TMP"; *x; ++x) temp += static_cast<FaxWChar>(*x);
}

int ListKeys(const Book& book, std::vector<KeyInfo>* keys) {
    return ScanDBFileWith(book.path.c_str(), [&](int event, const unsigned char* r, size_t n) {
        if (event != kDBScanRecord) return true;
        FaxWChar key[kAccountKeyUnits];
        key[0] = 0;
        FormatAccountKey(r, r + n, key);
        WString k = key;
        if (r[0] == kGroupStart) k = static_cast<FaxWChar>('[') + k + static_cast<FaxWChar>(']');
        keys->push_back({k, r[0] == kGroupStart ? kDBGroup : kDBIndividual});
        return true;
    });
}

const KeyInfo* FindKey(const std::vector<KeyInfo>& keys, const WString& key, DBAccountType type) {
    for (const KeyInfo& k : keys)
        if (k.type == type && SameKeyIgnoringCase(k.key.c_str(), key.c_str())) return &k;
    return nullptr;
}

DBAccountType KeyType(const WString& key) {
    return !key.empty() && key[0] == '[' && key.back() == ']' ? kDBGroup : kDBIndividual;
}

int OpenBook(const Book& book) {
    int check = CheckDBFile(book.path.c_str());
    if (check == kDBNotPhonebook && !HasDBExtension(book.path.c_str()))
        return Fail(book.file, "檔名必須以 .OFD 結尾。");
    if (check != kDBOk) return Fail(book.file, ResultText(check));
    return kExitOk;
}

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
            bool seen = false;
            for (const std::string& x : dests) seen = seen || x == stored;
            if (!seen) dests.push_back(stored);  // a destination already listed is not added again
        }
        if (dests.size() > static_cast<size_t>(kMaxRelayDests)) {
            *error = "目的地清單最多可以有20個目的地ID。";
            return false;
        }
        entry->relayPrint = in.relayPrint ? '1' : '0';
        entry->relayDestCount = static_cast<int32_t>(dests.size());
        for (size_t i = 0; i < dests.size(); ++i) memcpy(entry->relayDests + 3 * i, dests[i].data(), 3);
    }
    if (CommCheck check = CheckTransmissionEntry(*entry)) {
        *error = CheckMessage(check);
        return false;
    }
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

int StoreAccount(Book& book, std::vector<KeyInfo>& keys, const RecipientEntry& entry,
                 const AccountDetails& details, bool replace, bool* skipped, std::string* error) {
    WString key = EntryKey(entry);
    const KeyInfo* existing = FindKey(keys, key, kDBIndividual);
    *skipped = false;
    DBWriteMode mode = kDBModeNew;
    WString oldKey;
    if (existing) {
        if (!replace) {
            *skipped = true;
            *error = AccountExistsText() + ": " + ToUtf8(existing->key);
            return kDBOk;
        }
        oldKey = existing->key;
        mode = oldKey == key ? kDBModeSameKey : kDBModeChangedKey;
    }
    int result = WriteDBInfo(book.path.c_str(), book.temp.c_str(), mode == kDBModeNew ? nullptr : oldKey.c_str(),
                             &entry, &details, mode);
    if (result == kDBOk) {
        if (existing) {
            for (size_t i = 0; i < keys.size(); ++i)
                if (keys[i].type == kDBIndividual && keys[i].key == oldKey) keys.erase(keys.begin() + static_cast<long>(i--));
        }
        keys.push_back({key, kDBIndividual});
    }
    return result;
}

int StoreGroup(Book& book, std::vector<KeyInfo>& keys, const std::string& groupName,
               const std::vector<std::string>& memberKeys, std::string* error) {
    WString name = FromUtf8(groupName);
    TrimBlanks(&name[0]);
    name = WString(name.c_str());
    int rule = CheckTextField(DBStoreIO(), name.c_str(), kNameBytes, kFieldName);
    if (rule) {
        *error = "群組名稱: " + std::string(AccountRuleMessage(rule));
        return -1;
    }
    std::string ansiName;
    ToAnsi(name, &ansiName);
    struct Parts {
        char name[kNameBytes + 1];
        char fax[kNameBytes + 1];
    };
    std::vector<Parts> parts;
    std::vector<WString> added;
    for (const std::string& m : memberKeys) {
        const KeyInfo* member = FindKey(keys, FromUtf8(m), kDBIndividual);
        if (!member) {
            *error = "找不到個別帳戶 " + m + "。";
            return -1;
        }
        bool dup = false;
        for (const WString& x : added) dup = dup || x == member->key;
        if (dup) continue;
        added.push_back(member->key);
        Parts p;
        SplitAccountKey(member->key.c_str(), p.name, nullptr, p.fax, nullptr);
        parts.push_back(p);
    }
    std::vector<DBGroupMember> members;
    for (const Parts& p : parts) members.push_back({p.name, strlen(p.name), p.fax, strlen(p.fax)});
    std::vector<unsigned char> record(DBGroupRecordCap(members.size()));
    size_t length = EncodeDBGroup(ansiName.data(), ansiName.size(), members.data(), members.size(), record.data());
    GroupRecord g;
    memset(&g, 0, sizeof g);
    CopyWide(g.name, name);
    g.encoded = record.data();
    g.encodedLength = static_cast<uint32_t>(length);
    FaxWChar key[kAccountKeyUnits];
    key[0] = 0;
    BuildGroupKey(ansiName.c_str(), ansiName.size(), key);
    const KeyInfo* existing = FindKey(keys, key, kDBGroup);
    WString oldKey = existing ? existing->key : WString();
    DBWriteMode mode = !existing ? kDBModeNew : oldKey == key ? kDBModeSameKey : kDBModeChangedKey;
    int result = WriteDBGrp(book.path.c_str(), book.temp.c_str(), existing ? oldKey.c_str() : nullptr, &g, mode);
    if (result == kDBOk && !existing) keys.push_back({key, kDBGroup});
    return result;
}

}  // namespace pbtool
