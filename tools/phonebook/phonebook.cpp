// phonebook: list, show and change fax phonebook files (.OFD) from the
// command line, through the same store as the driver's dialogs.
// Console text is UTF-8; the files are code page 950.
// Exit status: 0 success, 1 usage error, 2 the operation failed.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "phonebook_store/account_rules.h"
#include "phonebook_store/db_convert.h"
#include "phonebook_store/db_store.h"
#include "platform/sysio.h"
#include "platform/utf8.h"
#include "recipients/char_filter.h"
#include "recipients/comm_rules.h"

namespace {

typedef std::basic_string<FaxWChar> WString;

enum { kExitOk = 0, kExitUsage = 1, kExitFailed = 2 };

// ---- transmission settings, with the texts the dialog shows --------------

const char kFCodeMessage[] = "F代碼和密碼最多20個字元，只可以輸入0-9、'*'、'#'和空格。";

const char* CheckMessage(int check) {
    switch (check) {
    case kCommBadMailboxId: return "必須輸入信箱ID(1 - 200)才可以進行機密傳真。";
    case kCommBadMailboxPassword: return "必須輸入四位數密碼才可以進行機密傳真。";
    case kCommBadRelayStation: return "必須輸入中繼局ID(1 - 99)才可以進行中繼傳真。";
    case kCommNoRelayDests: return "目的地ID必須新增至目的地清單才可以進行中繼傳真。";
    default: return "";
    }
}

const char* DestMessage(DestForm form) {
    switch (form) {
    case kDestBadGroup: return "必須輸入群組目的地ID 1 - 9才可以進行中繼傳真。";
    case kDestBadSpeedDial: return "在中繼傳真的目的地清單中輸入短縮號碼時，'*'(短縮撥號)之後不必數字。";
    default: return "必須輸入目的地ID 1 - 99才可以進行中繼傳真。";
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

// ---- text -------------------------------------------------------------

WString FromUtf8(const std::string& s) { return Utf8ToUtf16(s); }

std::string ToUtf8(const WString& w) { return Utf16ToUtf8(w.data(), w.size()); }

std::string AnsiToUtf8(const char* text, size_t length) {
    std::vector<FaxWChar> w(length + 1);
    w[0] = 0;
    DBStoreIO().ToWide(text, length, w.data(), w.size());
    return ToUtf8(WString(w.data()));
}

std::string AnsiToUtf8(const char* text) { return AnsiToUtf8(text, strlen(text)); }

std::string WideToUtf8(const FaxWChar* w) { return ToUtf8(WString(w)); }

// Code-page bytes of a UTF-16 text; false when it does not convert.
bool ToAnsi(const WString& w, std::string* out) {
    std::vector<char> buf(w.size() * 2 + 2);
    int n = DBStoreIO().ToAnsi(w.c_str(), w.size(), buf.data(), buf.size());
    if (n < 0) return false;
    out->assign(buf.data(), static_cast<size_t>(n));
    return true;
}

template <size_t N>
void CopyWide(FaxWChar (&out)[N], const WString& w) {
    size_t n = w.size() < N - 1 ? w.size() : N - 1;
    for (size_t i = 0; i < n; ++i) out[i] = w[i];
    out[n] = 0;
}

template <size_t N>
void CopyAnsi(char (&out)[N], const std::string& s) {
    memset(out, 0, N);
    memcpy(out, s.data(), s.size() < N - 1 ? s.size() : N - 1);
}

// ---- messages ---------------------------------------------------------

std::string g_program = "phonebook";

int Fail(const std::string& file, const std::string& reason) {
    fprintf(stderr, "%s: %s: %s\n", g_program.c_str(), file.c_str(), reason.c_str());
    return kExitFailed;
}

int Usage(const std::string& reason) {
    fprintf(stderr, "%s: %s\n", g_program.c_str(), reason.c_str());
    fprintf(stderr,
            "用法:\n"
            "  phonebook new FILE [--force]\n"
            "  phonebook list FILE\n"
            "  phonebook show FILE KEY [--show-passwords]\n"
            "  phonebook add FILE --name N --fax F [--company C] [--telephone T] [--email E] [--memo M]\n"
            "                [--comm-mode 0|1|2] [--f-code X] [--f-code-password P]\n"
            "                [--mailbox ID [--mailbox-password P]]\n"
            "                [--relay STATION [--relay-print] --relay-dest D...] [--replace]\n"
            "  phonebook rename FILE KEY --name N --fax F\n"
            "  phonebook group FILE NAME [MEMBER-KEY...]\n"
            "  phonebook delete FILE KEY\n"
            "  phonebook export FILE [OUT]\n"
            "  phonebook import FILE IN [--replace]\n"
            "  phonebook convert OLD NEW [--force]\n"
            "  phonebook check FILE\n");
    return kExitUsage;
}

std::string ResultText(int result) {
    switch (result) {
    case kDBCannotOpen: return "無法開啟傳真電話簿檔案（檔案不存在、正由其他程式使用中，或沒有存取權限）。";
    case kDBNoMemory: return "記憶體不足，或有一筆記錄超過 16384 位元組，無法存取傳真電話簿資料檔案。";
    case kDBWriteFailed: return "磁碟空間不足或無法寫入暫存檔 (.TMP)，檔案維持原狀。";
    case kDBNotFound: return "傳真電話簿資料檔案中找不到帳戶。";
    case kDBNotPhonebook: return "傳真電話簿資料檔案(.OFD)格式無效。";
    case kDBOldestFormat:
    case kDBOlderFormat: return "檔案格式為舊版驅動程式所建立，請先以 convert 轉換。";
    default: return "未知的錯誤。";
    }
}

// ---- arguments --------------------------------------------------------

struct Args {
    std::vector<std::string> positional;
    std::map<std::string, std::vector<std::string>> options;
    std::set<std::string> flags;

    bool Has(const std::string& flag) const { return flags.count(flag) != 0; }
    const std::string* Get(const std::string& name) const {
        auto it = options.find(name);
        return it == options.end() || it->second.empty() ? nullptr : &it->second.back();
    }
};

// Options that take a value; --relay-dest takes every following word that
// is not an option.
const std::set<std::string> kValueOptions = {
    "--name", "--fax", "--company", "--telephone", "--email", "--memo", "--comm-mode", "--f-code",
    "--f-code-password", "--mailbox", "--mailbox-password", "--relay",
};
const std::set<std::string> kFlags = {"--force", "--replace", "--show-passwords", "--relay-print"};

bool ParseArgs(int argc, char** argv, int from, Args* args, std::string* error) {
    for (int i = from; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--relay-dest") {
            auto& list = args->options[a];
            while (i + 1 < argc && strncmp(argv[i + 1], "--", 2) != 0) list.push_back(argv[++i]);
            if (list.empty()) {
                *error = "--relay-dest 需要至少一個目的地ID。";
                return false;
            }
        } else if (kValueOptions.count(a)) {
            if (i + 1 >= argc) {
                *error = a + " 需要一個值。";
                return false;
            }
            args->options[a].push_back(argv[++i]);
        } else if (kFlags.count(a)) {
            args->flags.insert(a);
        } else if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
            *error = "不明的選項 " + a + "。";
            return false;
        } else {
            args->positional.push_back(a);
        }
    }
    return true;
}

// ---- the phonebook ----------------------------------------------------

struct Book {
    std::string file;  // as given, for messages
    WString path;
    WString temp;  // the rewrites' temporary file: the name with ".TMP"

    explicit Book(const std::string& f) : file(f), path(FromUtf8(f)) {
        temp = path.size() > 4 ? path.substr(0, path.size() - 4) : path;
        for (const char* x = ".TMP"; *x; ++x) temp += static_cast<FaxWChar>(*x);
    }
};

struct KeyInfo {
    WString key;  // "name <fax>" or "[name]"
    DBAccountType type;
};

// Every account key of the file, in file order.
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

// The store's check: a phonebook of the current format, or why not.
int OpenBook(const Book& book) {
    int check = CheckDBFile(book.path.c_str());
    if (check == kDBNotPhonebook && !HasDBExtension(book.path.c_str()))
        return Fail(book.file, "檔名必須以 .OFD 結尾。");
    if (check != kDBOk) return Fail(book.file, ResultText(check));
    return kExitOk;
}

// ---- account input, as the account and transmission dialogs check it ----

struct AccountInput {
    std::string name, fax, company, telephone, email, memo, commMode = "0", fCode, fCodePassword;
    std::string mailbox, mailboxPassword, relayStation;
    bool relayPrint = false;
    bool hasMailbox = false, hasRelay = false;
    std::vector<std::string> relayDests;
};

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

    int rule = CheckTextField(name.c_str(), kNameBytes, kFieldName);
    if (rule) {
        *error = "名稱: " + std::string(AccountRuleMessage(rule));
        return false;
    }
    if (fax.empty()) {
        *error = "傳真號碼: " + std::string(AccountRuleMessage(kAccountFaxMissing));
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
        if ((rule = CheckTextField(w.c_str(), t.budget, t.kind))) {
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

// Stores an account under its key: new (mode 0), or with replace over an
// existing key (mode 1, or 2 when only the letter case differs).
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
            *error = "此帳戶已經存在於現在的傳真電話簿中: " + ToUtf8(existing->key);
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

// ---- commands -----------------------------------------------------------

int CmdNew(const Args& a) {
    if (a.positional.size() != 1) return Usage("new 需要一個檔名。");
    Book book(a.positional[0]);
    if (!HasDBExtension(book.path.c_str())) return Usage("檔名必須以 .OFD 結尾: " + book.file);
    if (DBStoreIO().Exists(book.path.c_str()) && !a.Has("--force"))
        return Fail(book.file, "檔案已經存在。要取代請加上 --force。");
    CreateDBFile(book.path.c_str());
    if (CheckDBFile(book.path.c_str()) != kDBOk) return Fail(book.file, "無法建立檔案。");
    return kExitOk;
}

int CmdList(const Args& a) {
    if (a.positional.size() != 1) return Usage("list 需要一個檔名。");
    Book book(a.positional[0]);
    std::vector<KeyInfo> keys;
    int result = ListKeys(book, &keys);
    if (result != kDBOk) return Fail(book.file, ResultText(result));
    for (const KeyInfo& k : keys) printf("%s\n", ToUtf8(k.key).c_str());
    return kExitOk;
}

struct MemberList {
    std::vector<WString> keys;
    static void Add(void* user, const FaxWChar* key) { static_cast<MemberList*>(user)->keys.push_back(key); }
};

std::string EscapeLine(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\r') continue;
        if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

int CmdShow(const Args& a) {
    if (a.positional.size() != 2) return Usage("show 需要檔名和帳戶。");
    Book book(a.positional[0]);
    if (int rc = OpenBook(book)) return rc;
    WString key = FromUtf8(a.positional[1]);
    if (KeyType(key) == kDBGroup) {
        char name[kNameBytes + 1];
        if (!SplitAccountKey(key.c_str(), name, nullptr, nullptr, nullptr)) return Usage("帳戶格式無效: " + a.positional[1]);
        MemberList members;
        int result = EnumDBGroupMembers(book.path.c_str(), name, &MemberList::Add, &members);
        if (result != kDBOk) return Fail(book.file, result == kDBNotFound ? "找不到群組帳戶 " + a.positional[1] + "。" : ResultText(result));
        for (const WString& m : members.keys) printf("%s\n", ToUtf8(m).c_str());
        return kExitOk;
    }
    RecipientEntry e;
    AccountDetails d;
    memset(&e, 0, sizeof e);
    memset(&d, 0, sizeof d);
    int result = ReadDBInfo(book.path.c_str(), key.c_str(), &e, &d);
    if (result == kDBNotFound) return Fail(book.file, "找不到個別帳戶 " + a.positional[1] + "。");
    if (result != kDBOk) return Fail(book.file, ResultText(result));
    bool show = a.Has("--show-passwords");
    auto secret = [&](const char* s) { return std::string(!*s || show ? AnsiToUtf8(s) : "****"); };
    std::string dests;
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
    printf("special: %c\n", e.specialMode ? e.specialMode : '0');
    printf("mailbox: %s\n", AnsiToUtf8(e.mailboxId).c_str());
    printf("mailbox-password: %s\n", secret(e.mailboxPassword).c_str());
    printf("relay-station: %s\n", AnsiToUtf8(e.relayStationId).c_str());
    printf("relay-print: %c\n", e.relayPrint ? e.relayPrint : '0');
    printf("relay-destinations: %s\n", dests.c_str());
    printf("f-code: %s\n", AnsiToUtf8(e.fCode).c_str());
    printf("f-code-password: %s\n", secret(e.fCodePassword).c_str());
    return kExitOk;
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
    in.hasMailbox = a.Get("--mailbox") != nullptr;
    take("--mailbox", &in.mailbox);
    in.hasRelay = a.Get("--relay") != nullptr;
    take("--relay", &in.relayStation);
    in.relayPrint = a.Has("--relay-print");
    auto dests = a.options.find("--relay-dest");
    if (dests != a.options.end()) in.relayDests = dests->second;

    RecipientEntry entry;
    AccountDetails details;
    std::string error;
    if (!BuildAccount(in, &entry, &details, &error)) return Usage(error);
    Book book(a.positional[0]);
    if (int rc = OpenBook(book)) return rc;
    std::vector<KeyInfo> keys;
    int result = ListKeys(book, &keys);
    if (result != kDBOk) return Fail(book.file, ResultText(result));
    bool skipped;
    result = StoreAccount(book, keys, entry, details, a.Has("--replace"), &skipped, &error);
    if (skipped) return Fail(book.file, error + "（要取代請加上 --replace）");
    if (result != kDBOk) return Fail(book.file, ResultText(result));
    return kExitOk;
}

int CmdRename(const Args& a) {
    if (a.positional.size() != 2 || !a.Get("--name") || !a.Get("--fax"))
        return Usage("rename 需要檔名、帳戶、--name 和 --fax。");
    Book book(a.positional[0]);
    if (int rc = OpenBook(book)) return rc;
    std::vector<KeyInfo> keys;
    int result = ListKeys(book, &keys);
    if (result != kDBOk) return Fail(book.file, ResultText(result));
    const KeyInfo* old = FindKey(keys, FromUtf8(a.positional[1]), kDBIndividual);
    if (!old) return Fail(book.file, "找不到個別帳戶 " + a.positional[1] + "。");
    WString oldKey = old->key;

    RecipientEntry entry;
    AccountDetails details;
    result = ReadDBInfo(book.path.c_str(), oldKey.c_str(), &entry, &details);
    if (result != kDBOk) return Fail(book.file, ResultText(result));
    AccountInput in;
    in.name = *a.Get("--name");
    in.fax = *a.Get("--fax");
    RecipientEntry named;
    AccountDetails namedDetails;
    std::string error;
    if (!BuildAccount(in, &named, &namedDetails, &error)) return Usage(error);
    memcpy(entry.name, named.name, sizeof entry.name);
    memcpy(entry.faxNumber, named.faxNumber, sizeof entry.faxNumber);
    memcpy(details.name, namedDetails.name, sizeof details.name);
    memcpy(details.faxNumber, namedDetails.faxNumber, sizeof details.faxNumber);
    WString newKey = EntryKey(entry);
    DBWriteMode mode = kDBModeChangedKey;
    if (SameKeyIgnoringCase(newKey.c_str(), oldKey.c_str())) {
        mode = newKey == oldKey ? kDBModeSameKey : kDBModeChangedKey;
    } else if (FindKey(keys, newKey, kDBIndividual)) {
        return Fail(book.file, "此帳戶已經存在於現在的傳真電話簿中: " + ToUtf8(newKey));
    }
    result = WriteDBInfo(book.path.c_str(), book.temp.c_str(), oldKey.c_str(), &entry, &details, mode);
    if (result != kDBOk) return Fail(book.file, ResultText(result));
    return kExitOk;
}

// Builds and stores a group: new, or in place of the group of that name.
int StoreGroup(Book& book, std::vector<KeyInfo>& keys, const std::string& groupName,
               const std::vector<std::string>& memberKeys, std::string* error) {
    WString name = FromUtf8(groupName);
    TrimBlanks(&name[0]);
    name = WString(name.c_str());
    int rule = CheckTextField(name.c_str(), kNameBytes, kFieldName);
    if (rule) {
        *error = "群組名稱: " + std::string(AccountRuleMessage(rule));
        return -1;
    }
    std::string ansiName;
    ToAnsi(name, &ansiName);
    std::string record = "\x02" + ansiName + "\x03";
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
        char n[kNameBytes + 1], f[kNameBytes + 1];
        SplitAccountKey(member->key.c_str(), n, nullptr, f, nullptr);
        record += std::string(n) + "\x03" + f + "\x03";
    }
    record += "\x04";
    GroupRecord g;
    memset(&g, 0, sizeof g);
    CopyWide(g.name, name);
    g.encoded = reinterpret_cast<unsigned char*>(&record[0]);
    g.encodedLength = static_cast<uint32_t>(record.size());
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

int CmdGroup(const Args& a) {
    if (a.positional.size() < 2) return Usage("group 需要檔名和群組名稱。");
    Book book(a.positional[0]);
    if (int rc = OpenBook(book)) return rc;
    std::vector<KeyInfo> keys;
    int result = ListKeys(book, &keys);
    if (result != kDBOk) return Fail(book.file, ResultText(result));
    std::vector<std::string> members(a.positional.begin() + 2, a.positional.end());
    std::string error;
    result = StoreGroup(book, keys, a.positional[1], members, &error);
    if (result < 0) return Fail(book.file, error);
    if (result != kDBOk) return Fail(book.file, ResultText(result));
    return kExitOk;
}

int CmdDelete(const Args& a) {
    if (a.positional.size() != 2) return Usage("delete 需要檔名和帳戶。");
    Book book(a.positional[0]);
    if (int rc = OpenBook(book)) return rc;
    std::vector<KeyInfo> keys;
    int result = ListKeys(book, &keys);
    if (result != kDBOk) return Fail(book.file, ResultText(result));
    WString key = FromUtf8(a.positional[1]);
    DBAccountType type = KeyType(key);
    const KeyInfo* found = FindKey(keys, key, type);
    if (!found) return Fail(book.file, "找不到帳戶 " + a.positional[1] + "。");
    result = DeleteDBEntry(book.path.c_str(), book.temp.c_str(), found->key.c_str(), type);
    if (result != kDBOk) return Fail(book.file, ResultText(result));
    return kExitOk;
}

// ---- CSV ------------------------------------------------------------------

const char* const kCsvColumns[] = {
    "name", "fax", "company", "telephone", "email", "memo", "comm_mode", "special", "mailbox",
    "mailbox_password", "relay_station", "relay_print", "relay_destinations", "f_code",
    "f_code_password", "members",
};
enum { kCsvColumnCount = 16 };

std::string CsvField(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos && (s.empty() || (s[0] != ' ' && s.back() != ' '))) return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

int CmdExport(const Args& a) {
    if (a.positional.empty() || a.positional.size() > 2) return Usage("export 需要檔名，和可省略的輸出檔。");
    Book book(a.positional[0]);
    if (int rc = OpenBook(book)) return rc;
    FILE* out = stdout;
    if (a.positional.size() == 2) {
        out = fopen(a.positional[1].c_str(), "wb");
        if (!out) return Fail(a.positional[1], "無法建立輸出檔。");
    }
    std::string header;
    for (int i = 0; i < kCsvColumnCount; ++i) header += std::string(i ? "," : "") + kCsvColumns[i];
    fprintf(out, "%s\r\n", header.c_str());
    int result = ScanDBFileWith(book.path.c_str(), [&](int event, const unsigned char* r, size_t n) {
        if (event != kDBScanRecord) return true;
        std::vector<std::string> f(kCsvColumnCount);
        if (r[0] == kIndividualStart) {
            RecipientEntry e;
            AccountDetails d;
            memset(&e, 0, sizeof e);
            memset(&d, 0, sizeof d);
            DecodeDBInfo(r + 1, r + n, &e, &d);
            std::string dests;
            for (int i = 0; i < e.relayDestCount; ++i)
                dests += (i ? " " : "") + AnsiToUtf8(e.relayDests + 3 * i, strnlen(e.relayDests + 3 * i, 3));
            f = {AnsiToUtf8(e.name), AnsiToUtf8(e.faxNumber), WideToUtf8(d.company), WideToUtf8(d.telephone),
                 WideToUtf8(d.email), WideToUtf8(d.memo), std::to_string(e.commMode),
                 std::string(1, e.specialMode ? e.specialMode : '0'), AnsiToUtf8(e.mailboxId),
                 AnsiToUtf8(e.mailboxPassword), AnsiToUtf8(e.relayStationId),
                 std::string(1, e.relayPrint ? e.relayPrint : '0'), dests, AnsiToUtf8(e.fCode),
                 AnsiToUtf8(e.fCodePassword), ""};
        } else {
            const unsigned char* afterName;
            size_t g = DBFieldLength(r + 1, r + n - 1, &afterName);
            f[0] = AnsiToUtf8(reinterpret_cast<const char*>(r + 1), g);
            std::string members;
            VisitDBGroupMembers(
                r, n,
                [](void* list, const FaxWChar* key) {
                    std::string& text = *static_cast<std::string*>(list);
                    text += (text.empty() ? "" : "\n") + WideToUtf8(key);
                },
                &members);
            f[kCsvColumnCount - 1] = members;
        }
        std::string line;
        for (int i = 0; i < kCsvColumnCount; ++i) line += (i ? "," : "") + CsvField(f[i]);
        fprintf(out, "%s\r\n", line.c_str());
        return true;
    });
    bool ok = fflush(out) == 0 && !ferror(out);
    if (out != stdout) ok = fclose(out) == 0 && ok;
    if (result != kDBOk) return Fail(book.file, ResultText(result));
    if (!ok) return Fail(a.positional.size() == 2 ? a.positional[1] : "stdout", "無法寫入輸出。");
    return kExitOk;
}

struct CsvRow {
    int line;
    std::vector<std::string> fields;
};

// RFC 4180: quoted fields with doubled quotes and line breaks; CRLF or LF.
bool ParseCsv(const std::string& text, std::vector<CsvRow>* rows, std::string* error) {
    size_t i = 0;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) i = 3;
    int line = 1;
    while (i < text.size()) {
        CsvRow row{line, {}};
        std::string field;
        bool quoted = false, wasQuoted = false;
        for (;;) {
            if (i >= text.size()) {
                if (quoted) {
                    *error = "第 " + std::to_string(row.line) + " 行: 引號沒有結束。";
                    return false;
                }
                row.fields.push_back(field);
                break;
            }
            char c = text[i++];
            if (quoted) {
                if (c == '"') {
                    if (i < text.size() && text[i] == '"') {
                        field += '"';
                        ++i;
                    } else {
                        quoted = false;
                    }
                } else {
                    if (c == '\n') ++line;
                    field += c;
                }
            } else if (c == '"' && field.empty() && !wasQuoted) {
                quoted = wasQuoted = true;
            } else if (c == ',') {
                row.fields.push_back(field);
                field.clear();
                wasQuoted = false;
            } else if (c == '\r' || c == '\n') {
                if (c == '\r' && i < text.size() && text[i] == '\n') ++i;
                ++line;
                row.fields.push_back(field);
                break;
            } else {
                field += c;
            }
        }
        if (!(row.fields.size() == 1 && row.fields[0].empty())) rows->push_back(row);
    }
    return true;
}

int CmdImport(const Args& a) {
    if (a.positional.size() != 2) return Usage("import 需要檔名和 CSV 檔。");
    Book book(a.positional[0]);
    if (int rc = OpenBook(book)) return rc;
    FILE* in = fopen(a.positional[1].c_str(), "rb");
    if (!in) return Fail(a.positional[1], "無法開啟 CSV 檔。");
    std::string text;
    char chunk[65536];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, in)) > 0;) text.append(chunk, n);
    fclose(in);
    std::vector<CsvRow> rows;
    std::string error;
    if (!ParseCsv(text, &rows, &error)) return Fail(a.positional[1], error);
    if (rows.empty()) return Fail(a.positional[1], "沒有標題列。");
    std::map<std::string, size_t> column;
    for (size_t i = 0; i < rows[0].fields.size(); ++i) column[rows[0].fields[i]] = i;
    for (const char* c : {"name", "fax"})
        if (!column.count(c)) return Fail(a.positional[1], std::string("標題列缺少 ") + c + " 欄。");

    std::vector<KeyInfo> keys;
    int result = ListKeys(book, &keys);
    if (result != kDBOk) return Fail(book.file, ResultText(result));
    const bool replace = a.Has("--replace");
    int refused = 0, stored = 0, skipped = 0;
    auto report = [&](const CsvRow& row, const std::string& why) {
        fprintf(stderr, "%s: %s: 第 %d 行: %s\n", g_program.c_str(), a.positional[1].c_str(), row.line, why.c_str());
    };
    // Individuals first, so that groups can name accounts of later rows.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t r = 1; r < rows.size(); ++r) {
            const CsvRow& row = rows[r];
            auto get = [&](const char* name) {
                auto it = column.find(name);
                return it != column.end() && it->second < row.fields.size() ? row.fields[it->second] : std::string();
            };
            bool isGroup = get("fax").empty();
            if (isGroup != (pass == 1)) continue;
            if (isGroup) {
                std::vector<std::string> members;
                std::string list = get("members");
                size_t start = 0;
                while (start <= list.size()) {
                    size_t end = list.find('\n', start);
                    std::string m = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
                    if (!m.empty() && m.back() == '\r') m.pop_back();
                    if (!m.empty()) members.push_back(m);
                    if (end == std::string::npos) break;
                    start = end + 1;
                }
                FaxWChar key[kAccountKeyUnits];
                std::string ansi;
                WString wname = FromUtf8(get("name"));
                TrimBlanks(&wname[0]);
                wname = WString(wname.c_str());
                if (ToAnsi(wname, &ansi) && ansi.size() <= kNameBytes &&
                    BuildGroupKey(ansi.c_str(), ansi.size(), key) && FindKey(keys, key, kDBGroup) && !replace) {
                    report(row, "群組已經存在，略過（要取代請加上 --replace）: [" + ToUtf8(wname) + "]");
                    ++skipped;
                    continue;
                }
                result = StoreGroup(book, keys, get("name"), members, &error);
                if (result < 0) {
                    report(row, error);
                    ++refused;
                    continue;
                }
            } else {
                AccountInput in;
                in.name = get("name");
                in.fax = get("fax");
                in.company = get("company");
                in.telephone = get("telephone");
                in.email = get("email");
                in.memo = get("memo");
                in.commMode = get("comm_mode").empty() ? "0" : get("comm_mode");
                in.fCode = get("f_code");
                in.fCodePassword = get("f_code_password");
                std::string special = get("special");
                if (special != "" && special != "0" && special != "1" && special != "4") {
                    report(row, "special 必須是 0、1 或 4。");
                    ++refused;
                    continue;
                }
                in.hasMailbox = special == "4";
                in.hasRelay = special == "1";
                if (in.hasMailbox) {
                    in.mailbox = get("mailbox");
                    in.mailboxPassword = get("mailbox_password");
                }
                if (in.hasRelay) {
                    in.relayStation = get("relay_station");
                    in.relayPrint = get("relay_print") == "1";
                    std::string dests = get("relay_destinations");
                    size_t p = 0;
                    while (p < dests.size()) {
                        size_t q = dests.find(' ', p);
                        if (q == std::string::npos) q = dests.size();
                        if (q > p) in.relayDests.push_back(dests.substr(p, q - p));
                        p = q + 1;
                    }
                }
                RecipientEntry entry;
                AccountDetails details;
                if (!BuildAccount(in, &entry, &details, &error)) {
                    report(row, error);
                    ++refused;
                    continue;
                }
                bool wasSkipped;
                result = StoreAccount(book, keys, entry, details, replace, &wasSkipped, &error);
                if (wasSkipped) {
                    report(row, error + "，略過（要取代請加上 --replace）");
                    ++skipped;
                    continue;
                }
            }
            if (result != kDBOk) {
                Fail(book.file, ResultText(result));
                fprintf(stderr, "%s: 已匯入 %d 筆，於第 %d 行停止。\n", g_program.c_str(), stored, row.line);
                return kExitFailed;
            }
            ++stored;
        }
    }
    fprintf(stderr, "%s: 匯入 %d 筆，略過 %d 筆，拒絕 %d 筆。\n", g_program.c_str(), stored, skipped, refused);
    return refused ? kExitFailed : kExitOk;
}

int CmdConvert(const Args& a) {
    if (a.positional.size() != 2) return Usage("convert 需要舊檔和新檔。");
    WString oldPath = FromUtf8(a.positional[0]), newPath = FromUtf8(a.positional[1]);
    if (!HasDBExtension(newPath.c_str())) return Usage("新檔名必須以 .OFD 結尾: " + a.positional[1]);
    int check = CheckDBFile(oldPath.c_str());
    if (check == kDBOk) return Fail(a.positional[0], "檔案已經是目前的格式，不需要轉換。");
    if (check != kDBOldestFormat && check != kDBOlderFormat) return Fail(a.positional[0], ResultText(check));
    if (DBStoreIO().Exists(newPath.c_str()) && !a.Has("--force") && oldPath != newPath)
        return Fail(a.positional[1], "檔案已經存在。要取代請加上 --force。");
    int result = ConvertDBFile(oldPath.c_str(), newPath.c_str(), check);
    if (result == kDBNoMemory) return Fail(a.positional[0], "記憶體不足，或有一個群組超過 16384 位元組，無法轉換。");
    if (result != kDBOk) return Fail(a.positional[1], "磁碟空間不足或無法寫入，無法轉換。");
    return kExitOk;
}

// A strict look at one record: what the writers never produce.
std::string RecordProblem(const unsigned char* r, size_t n) {
    const unsigned char* end = r + n - 1;  // the record end
    const unsigned char* p = r + 1;
    auto field = [&](size_t width, const char* what, std::string* problem) -> std::pair<const unsigned char*, size_t> {
        const unsigned char* next;
        const unsigned char* at = p;
        size_t len = DBFieldLength(p, end, &next);
        if (next == p + len && problem->empty()) *problem = std::string(what) + " 沒有欄位結束字元";
        else if (width && len > width && problem->empty()) *problem = std::string(what) + " 超過 " + std::to_string(width) + " 位元組";
        p = next;
        return {at, len};
    };
    auto digits = [](std::pair<const unsigned char*, size_t> f, bool canBeEmpty) {
        if (f.second == 0) return canBeEmpty;
        for (size_t i = 0; i < f.second; ++i)
            if (f.first[i] < '0' || f.first[i] > '9') return false;
        return true;
    };
    std::string problem;
    if (r[0] == kGroupStart) {
        field(kNameBytes, "群組名稱", &problem);
        while (p < end && problem.empty()) {
            field(kNameBytes, "成員名稱", &problem);
            if (p >= end && problem.empty()) problem = "成員缺少傳真號碼";
            field(kNameBytes, "成員傳真號碼", &problem);
        }
        return problem;
    }
    field(kNameBytes, "名稱", &problem);
    field(kNameBytes, "傳真號碼", &problem);
    field(59, "公司", &problem);
    field(46, "電話號碼", &problem);
    field(59, "電子郵件", &problem);
    field(254, "備忘錄", &problem);
    auto special = field(1, "特殊模式", &problem);
    if (problem.empty() && (special.second != 1 || !strchr("014", special.first[0]))) problem = "特殊模式不是 0、1 或 4";
    auto print = field(1, "中繼印出", &problem);
    if (problem.empty() && (print.second != 1 || !strchr("01", print.first[0]))) problem = "中繼印出不是 0 或 1";
    auto station = field(2, "中繼局ID", &problem);
    if (problem.empty() && !digits(station, true)) problem = "中繼局ID 不是數字";
    auto count = field(0, "目的地數", &problem);
    int c = 0;
    if (problem.empty()) {
        if (!digits(count, false) || (count.second > 1 && count.first[0] == '0') || count.second > 2)
            problem = "目的地數不是十進位數字";
        else
            for (size_t i = 0; i < count.second; ++i) c = c * 10 + (count.first[i] - '0');
        if (problem.empty() && c > kMaxRelayDests) problem = "目的地超過 20 個";
    }
    for (int i = 0; i < c && problem.empty(); ++i) {
        auto d = field(3, "目的地ID", &problem);
        if (problem.empty() && d.second != 3) problem = "目的地ID 不是 3 個字元";
    }
    auto mode = field(0, "通信模式", &problem);
    if (problem.empty() && !digits(mode, false)) problem = "通信模式不是十進位數字";
    auto box = field(3, "信箱ID", &problem);
    if (problem.empty() && !digits(box, true)) problem = "信箱ID 不是數字";
    auto pw = field(6, "信箱密碼", &problem);
    if (problem.empty() && !digits(pw, true)) problem = "信箱密碼不是數字";
    if (p < end) {
        field(20, "F代碼", &problem);
        field(20, "F代碼密碼", &problem);
    }
    if (problem.empty() && p < end) problem = "記錄結束前有多餘的欄位";
    return problem;
}

int CmdCheck(const Args& a) {
    if (a.positional.size() != 1) return Usage("check 需要一個檔名。");
    Book book(a.positional[0]);
    int check = CheckDBFile(book.path.c_str());
    if (check != kDBOk) {
        printf("%s: 標頭: %s\n", book.file.c_str(), ResultText(check).c_str());
        return Fail(book.file, ResultText(check));
    }
    int problems = 0, individuals = 0, groups = 0, missing = 0, index = 0;
    std::set<WString> accounts;
    std::vector<std::pair<int, std::vector<WString>>> groupMembers;
    int result = ScanDBFileWith(book.path.c_str(), [&](int event, const unsigned char* r, size_t n) {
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
        ++index;
        std::string why = RecordProblem(r, n);
        FaxWChar key[kAccountKeyUnits];
        key[0] = 0;
        FormatAccountKey(r, r + n, key);
        WString k = key;
        if (r[0] == kGroupStart) k = static_cast<FaxWChar>('[') + k + static_cast<FaxWChar>(']');
        if (!why.empty()) {
            printf("%s: 第 %d 筆記錄 %s: %s\n", book.file.c_str(), index, ToUtf8(k).c_str(), why.c_str());
            ++problems;
        }
        if (r[0] == kIndividualStart) {
            ++individuals;
            WString folded = k;
            for (FaxWChar& c : folded) c = FoldKeyUnit(c);
            accounts.insert(folded);
        } else {
            ++groups;
            std::vector<WString> members;
            VisitDBGroupMembers(
                r, n, [](void* list, const FaxWChar* key) { static_cast<std::vector<WString>*>(list)->push_back(key); },
                &members);
            groupMembers.push_back({index, members});
        }
        return true;
    });
    if (result != kDBOk) {
        printf("%s: %s\n", book.file.c_str(), ResultText(result).c_str());
        return Fail(book.file, ResultText(result));
    }
    for (const auto& g : groupMembers) {
        for (const WString& m : g.second) {
            WString folded = m;
            for (FaxWChar& c : folded) c = FoldKeyUnit(c);
            if (!accounts.count(folded)) {
                printf("%s: 注意: 第 %d 筆記錄的成員 %s 沒有個別帳戶\n", book.file.c_str(), g.first, ToUtf8(m).c_str());
                ++missing;
            }
        }
    }
    printf("%s: 個別帳戶 %d 筆，群組帳戶 %d 筆，問題 %d 個，找不到的成員 %d 個\n", book.file.c_str(), individuals,
           groups, problems, missing);
    return problems ? kExitFailed : kExitOk;
}

}  // namespace

int PhonebookMain(int argc, char** argv) {
    if (argc < 2) return Usage("需要一個指令。");
    std::string command = argv[1];
    Args args;
    std::string error;
    if (!ParseArgs(argc, argv, 2, &args, &error)) return Usage(error);
    static const std::map<std::string, int (*)(const Args&)> commands = {
        {"new", CmdNew},       {"list", CmdList},     {"show", CmdShow},     {"add", CmdAdd},
        {"rename", CmdRename}, {"group", CmdGroup},   {"delete", CmdDelete}, {"export", CmdExport},
        {"import", CmdImport}, {"convert", CmdConvert}, {"check", CmdCheck},
    };
    auto it = commands.find(command);
    if (it == commands.end()) return Usage("不明的指令 " + command + "。");
    return it->second(args);
}

#ifndef _WIN32
int main(int argc, char** argv) { return PhonebookMain(argc, argv); }
#endif
