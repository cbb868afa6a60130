/*
 * Turns the words after the command into positional words, options with values, and flags, and
 * prints either a one-line usage error or the full help text. ParseArgs walks argv once from the
 * given index and appends each option's values to a list. An option given twice therefore keeps
 * both values, and Args::Get returns the last one. Usage and Help return the exit status, which
 * the caller passes straight back.
 */
#include "arguments.h"

#include <stdio.h>
#include <string.h>

#include "tool_text.h"

namespace pbtool {

// Options that take a value; --relay-dest takes every following word that
// is not an option.
const std::set<std::string> kValueOptions = {
    "--name", "--fax", "--company", "--telephone", "--email", "--memo", "--comm-mode", "--f-code",
    "--f-code-password", "--mailbox", "--mailbox-password", "--relay", "--name-column", "--fax-column",
    "--company-column",
};
// Flags take no value and only record that they were given; giving one twice changes nothing.
const std::set<std::string> kFlags = {"--force", "--replace", "--show-passwords", "--relay-print", "--dry-run"};

// Stops at the first bad word with *error set and args partly filled. A lone "--" (two characters)
// is not taken as an unknown option, so it lands among the positional words, as does any word not
// starting with "--", such as "-h".
bool ParseArgs(int argc, char** argv, int from, Args* args, std::string* error) {
    for (int i = from; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--relay-dest") {
            // Repeated --relay-dest options extend the same list. Words are taken until one begins
            // with "--", e.g. "--relay-dest 01 02 --replace" gives the destinations 01 and 02.
            auto& list = args->options[a];
            while (i + 1 < argc && strncmp(argv[i + 1], "--", 2) != 0) list.push_back(argv[++i]);
            // The check is on the accumulated list, so a later --relay-dest with no word after it
            // passes when an earlier one gave destinations.
            if (list.empty()) {
                *error = "--relay-dest 需要至少一個目的地ID。";
                return false;
            }
        } else if (kValueOptions.count(a)) {
            if (i + 1 >= argc) {
                *error = a + " 需要一個值。";
                return false;
            }
            // The next word is taken as the value even when it begins with "--".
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

// Prints "program: reason（用法: program --help）" on stderr.
int Usage(const std::string& reason) {
    fprintf(stderr, "%s: %s（用法: %s --help）\n", g_program.c_str(), reason.c_str(), g_program.c_str());
    return kExitUsage;
}

int Help() {
    fputs("用法:\n"
          "  phonebook new FILE [--force]\n"
          "  phonebook list FILE\n"
          "  phonebook show FILE KEY [--show-passwords]\n"
          "  phonebook add FILE --name N --fax F [--company C] [--telephone T] [--email E] [--memo M]\n"
          "                [--comm-mode 0|1|2] [--f-code X] [--f-code-password P]\n"
          "                [--mailbox ID [--mailbox-password P]]\n"
          "                [--relay STATION [--relay-print] --relay-dest D...] [--replace]\n"
          "  phonebook rename FILE KEY --name N --fax F\n"
          "  phonebook group FILE NAME [MEMBER-KEY...] [--replace]\n"
          "  phonebook delete FILE KEY\n"
          "  phonebook export FILE [OUT] [--show-passwords]\n"
          "  phonebook import FILE SOURCE [--replace] [--dry-run]\n"
          "                [--name-column C --fax-column C [--company-column C]]\n"
          "  phonebook convert OLD NEW [--force]\n"
          "  phonebook check FILE\n"
          "  phonebook help | --help | -h\n"
          "\n"
          "KEY 是帳戶在清單中的寫法: 個別帳戶寫成 \"name <fax>\"，即名稱、空格和角括號中的傳真號碼\n"
          "（例如 \"王小明 <02-2345>\"）；群組帳戶寫成 \"[group]\"，即方括號中的群組名稱（例如 \"[同事]\"）。\n"
          "英文字母不分大小寫。\n"
          "\n"
          "CSV（UTF-8，匯出時加上 BOM；第一列是欄名，不分大小寫，順序不拘）:\n"
          "  name, fax, company, telephone, email, memo, comm_mode (0/1/2), special (0/1/4),\n"
          "  mailbox, mailbox_password, relay_station, relay_print (0/1), relay_destinations (以空格分開),\n"
          "  f_code, f_code_password, members (群組的成員 KEY，每行一個)\n"
          "  個別帳戶需要 fax；群組的 name 寫成 [群組名稱]。空白列略過。以 = + - @ 開頭的欄位匯出時\n"
          "  前面加上 '，以免試算表當作公式執行，匯入時去掉。密碼只在加上 --show-passwords 時匯出。\n"
          "\n"
          "import 依內容辨識 SOURCE: 上面的 CSV（UTF-8，逐列檢查，問題以行號列出）；Outlook、Google 通訊錄、\n"
          "  Thunderbird 等匯出的 CSV（UTF-8、UTF-16 或 Big5）；vCard；LDIF；傳真電話簿 (.OFD，舊格式也可以；\n"
          "  帶入個別帳戶的傳送設定和公司、電話、電子郵件、備忘錄，不帶入群組)。一個聯絡人的每個傳真號碼\n"
          "  各成一個帳戶；傳真號碼去掉空格和不能撥號的字元，英文字母改成大寫；沒有傳真號碼、傳真號碼超過\n"
          "  30 個字元或名稱有 Big5 以外字元的聯絡人略過；名稱超過 30 個位元組（公司超過 59 個）時截短並註明。\n"
          "  標題列無法辨識的 CSV 要以 --name-column、--fax-column（和 --company-column）指定欄:\n"
          "  C 是欄名（英文字母不分大小寫）或從 1 起算的欄號。\n"
          "  匯入的帳戶每個一行列在 stdout（匯入 KEY、取代 KEY）；略過的聯絡人和原因、最後的筆數列在 stderr。\n"
          "  傳真電話簿中已有的帳戶略過，加上 --replace 時取代；SOURCE 中重複的帳戶也一樣: 後面的略過，\n"
          "  加上 --replace 時取代前面的。--dry-run 只列出會匯入和略過的帳戶（將匯入 KEY、將取代 KEY），\n"
          "  不變更傳真電話簿。\n"
          "\n"
          "結束狀態: 0 成功（import: 全部匯入）；1 命令列錯誤；\n"
          "          2 操作失敗（檔案維持原狀，或已匯入的帳戶之後停止），或 import 有聯絡人被略過（每一個都列出原因）。\n",
          stdout);
    // The text is fixed; only whether stdout could be written and flushed, as FinishStdout reports
    // it, decides the status.
    return FinishStdout() ? kExitOk : kExitFailed;
}

}  // namespace pbtool
