#include "recipients/comm_rules.h"

#include <string.h>

const char* CommRuleMessage(int error) {
    switch (error) {
    case kMailboxIdRange: return "必須輸入信箱ID(1 - 200)才可以進行機密傳真。";
    case kMailboxPasswordDigits: return "必須輸入四位數密碼才可以進行機密傳真。";
    case kRelayStationRange: return "必須輸入中繼局ID(1 - 99)才可以進行中繼傳真。";
    case kRelayNoDestinations: return "目的地ID必須新增至目的地清單才可以進行中繼傳真。";
    case kRelayTooManyDests: return "目的地清單最多可以有20個目的地ID。";
    case kDestGroupRange: return "必須輸入群組目的地ID 1 - 9才可以進行中繼傳真。";
    case kDestStarThenDigit: return "在中繼傳真的目的地清單中輸入短縮號碼時，'*'(短縮撥號)之後不必數字。";
    case kDestRange: return "必須輸入目的地ID 1 - 99才可以進行中繼傳真。";
    case kDestCharacters: return "目的地ID只可以輸入數字和'*'。";
    case kFCodeCharacters: return "F代碼和密碼最多20個字元，只可以輸入0-9、'*'、'#'和空格。";
    default: return "";
    }
}

const char* CommRuleCaption(int error) {
    switch (error) {
    case kMailboxIdRange:
    case kMailboxPasswordDigits: return "機密傳真設定無效";
    case kFCodeCharacters: return "通信設定";
    default: return "中繼傳真設定無效";
    }
}

int ParseDigits(const char* text, int maxDigits) {
    int n = 0, value = 0;
    for (; text[n]; ++n) {
        if (text[n] < '0' || text[n] > '9' || n >= maxDigits) return -1;
        value = value * 10 + (text[n] - '0');
    }
    return n ? value : -1;
}

int CheckMailbox(const char* id, const char* password) {
    int value = ParseDigits(id, 3);
    if (value < 1 || value > 200) return kMailboxIdRange;
    if (password[0] && (strlen(password) != 4 || ParseDigits(password, 4) < 0)) return kMailboxPasswordDigits;
    return kCommOk;
}

int CheckRelayStation(const char* id) {
    int value = ParseDigits(id, 2);
    return value >= 1 ? kCommOk : kRelayStationRange;
}

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

int NormalizeRelayDest(const char* typed, bool groupSend, char out[4]) {
    size_t n = strlen(typed);
    // The stored forms, as they come back from a file or an export.
    if (n == 3 && typed[0] == '0') {
        if (typed[1] == '#' && typed[2] >= '1' && typed[2] <= '9') {
            memcpy(out, typed, 4);
            return kCommOk;
        }
        if ((typed[1] == '0' && typed[2] == '*') || (typed[1] == '*' && typed[2] == '*') ||
            (IsDigit(typed[1]) && typed[2] == '*') ||
            (IsDigit(typed[1]) && IsDigit(typed[2]) && (typed[1] != '0' || typed[2] != '0'))) {
            memcpy(out, typed, 4);
            return kCommOk;
        }
    }
    if (n == 0 || n > 2) return groupSend ? kDestGroupRange : kDestRange;
    for (size_t i = 0; i < n; ++i)
        if (!IsDigit(typed[i]) && typed[i] != '*') return kDestCharacters;
    int value = 0;
    for (size_t i = 0; i < n && IsDigit(typed[i]); ++i) value = value * 10 + (typed[i] - '0');
    bool allDigits = IsDigit(typed[0]) && (n == 1 || IsDigit(typed[1]));
    if (groupSend) {
        if (!allDigits || value < 1 || value > 9) return kDestGroupRange;
    } else if (typed[0] == '*') {
        if (n == 2 && typed[1] != '*') return kDestStarThenDigit;
    } else if (!(n == 2 && typed[1] == '*') && (!allDigits || value < 1)) {
        return kDestRange;
    }
    // Padded on the left to three characters; group send puts '#' second.
    out[0] = out[1] = '0';
    memcpy(out + 3 - n, typed, n);
    if (groupSend) out[1] = '#';
    out[3] = '\0';
    return kCommOk;
}

int CheckFCodeText(const char* text) {
    size_t n = 0;
    for (; text[n]; ++n) {
        char c = text[n];
        if (!IsDigit(c) && c != '*' && c != '#' && c != ' ') return kFCodeCharacters;
    }
    return n <= 20 ? kCommOk : kFCodeCharacters;
}
