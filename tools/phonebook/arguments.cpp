#include "arguments.h"

#include <stdio.h>
#include <string.h>

#include "tool_text.h"

namespace pbtool {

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
          "  phonebook import FILE IN [--replace]\n"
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
          "結束狀態: 0 成功；1 命令列錯誤；2 操作失敗（檔案維持原狀，或已匯入的列之後停止）；\n"
          "          3 匯入完成，但有列被略過或拒絕（每一列都以行號列出）。\n",
          stdout);
    return FinishStdout() ? kExitOk : kExitFailed;
}

}  // namespace pbtool
