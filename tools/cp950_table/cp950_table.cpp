// Writes the system's code page 950 as source for the native build, and the
// sums that the code-page check expects. Run once under Windows (or Wine)
// with code page 950 as the ANSI code page, from the source folder:
//
//   cp950_table.exe src/platform/posix/cp950_table.h tests/support/codepage_expected.h
//
// It stops without writing when the system breaks one of the rules that
// the native converter takes for granted (platform/cp950_rules.h).
#include <windows.h>

#include <stdio.h>

#include <vector>

#include "platform/cp950_rules.h"
#include "platform/sysio.h"
#include "support/codepage_check.h"

namespace {

const UINT kCodePage = 950;

bool Fail(const char* what, unsigned code) {
    fprintf(stderr, "cp950_table: %s (%04X)\n", what, code);
    return false;
}

// The system's reading of some bytes: the units, and whether it accepts
// them as characters.
std::vector<WCHAR> Read(const char* bytes, int n, bool* valid) {
    WCHAR out[8];
    *valid = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes, n, out, 8) > 0;
    int units = MultiByteToWideChar(kCodePage, 0, bytes, n, out, 8);
    return std::vector<WCHAR>(out, out + (units > 0 ? units : 0));
}

// Reads every code, checks the rules, and fills the table of the lead
// bytes kCp950FirstTableLead-kCp950LastTableLead. first[c] is the first
// code (in code order) that reads as c, or -1.
bool ReadCodes(std::vector<unsigned>* table, std::vector<int>* first) {
    first->assign(0x10000, -1);
    for (unsigned b = 0; b < 0x100; ++b) {
        char in = static_cast<char>(b);
        bool valid;
        std::vector<WCHAR> w = Read(&in, 1, &valid);
        unsigned want = b <= 0x80 ? b : b == 0xFF ? 0xF8F8 : '?';
        if (w.size() != 1 || w[0] != want || valid != (b <= 0x80)) return Fail("a single byte reads otherwise", b);
        if (valid && (*first)[w[0]] < 0) (*first)[w[0]] = static_cast<int>(b);
    }
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0; trail < 0x100; ++trail) {
            const unsigned code = lead << 8 | trail;
            char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            bool valid;
            std::vector<WCHAR> w = Read(in, 2, &valid);
            if (trail == 0) {
                if (w.size() != 2 || w[0] != '?' || w[1] != 0 || valid)
                    return Fail("a lead byte before NUL reads otherwise", code);
                continue;
            }
            if (w.size() != 1) return Fail("a code reads as more than one unit", code);
            const int t = Cp950TrailIndex(trail);
            const unsigned user = t < 0 ? 0 : Cp950UserDefined(lead, trail);
            if (t < 0 && (w[0] != '?' || valid)) return Fail("a byte that cannot follow is read", code);
            if (user && (w[0] != user || !valid)) return Fail("a user-defined code reads otherwise", code);
            if (!valid && w[0] != '?') return Fail("a code that is no character reads as one", code);
            const bool inTable = lead >= kCp950FirstTableLead && lead <= kCp950LastTableLead;
            if (t >= 0 && !user && !inTable && valid) return Fail("a character outside the table", code);
            if (t >= 0 && inTable)
                (*table)[(lead - kCp950FirstTableLead) * 157 + static_cast<unsigned>(t)] = user || !valid ? 0 : w[0];
            if (valid && (*first)[w[0]] < 0) (*first)[w[0]] = static_cast<int>(code);
        }
    }
    return true;
}

// The characters that the system writes otherwise than as their first
// code: {character, code}, 0 for '?'.
bool ReadWrites(const std::vector<int>& first, std::vector<unsigned>* writes) {
    for (unsigned c = 0; c < 0x10000; ++c) {
        WCHAR w = static_cast<WCHAR>(c);
        char out[8];
        BOOL replaced = FALSE;
        int n = WideCharToMultiByte(kCodePage, 0, &w, 1, out, sizeof out, nullptr, &replaced);
        if (n < 1 || n > 2 || (replaced && (n != 1 || out[0] != '?'))) return Fail("a unit writes oddly", c);
        unsigned code = replaced ? 0 : n == 1 ? static_cast<unsigned char>(out[0])
                                             : static_cast<unsigned char>(out[0]) << 8 | static_cast<unsigned char>(out[1]);
        if (c == 0) {
            if (code != 0 || replaced) return Fail("NUL writes oddly", c);
            continue;
        }
        unsigned natural = first[c] < 0 ? 0 : static_cast<unsigned>(first[c]);
        if (code != natural) {
            writes->push_back(c);
            writes->push_back(code);
        }
    }
    return true;
}

bool WriteTable(const wchar_t* path, const std::vector<unsigned>& table, const std::vector<unsigned>& writes) {
    FILE* f = _wfopen(path, L"wb");
    if (!f) return Fail("cannot write the table", 0);
    fprintf(f,
            "// Code page 950 as the system converts it, written by tools/cp950_table\n"
            "// under Windows; do not edit. Only platform/posix/cp950.cpp includes it.\n"
            "#ifndef FAX_CP950_TABLE_H\n#define FAX_CP950_TABLE_H\n\n#include <stdint.h>\n\n"
            "namespace {\n\n"
            "// The characters of the codes with lead bytes 0x%02X-0x%02X, 157 per lead byte\n"
            "// (second bytes 0x40-0x7E, then 0xA1-0xFE); 0 where a code is no character\n"
            "// or is user-defined (platform/cp950_rules.h).\n"
            "const uint16_t kCp950Characters[%u * 157] = {\n",
            kCp950FirstTableLead, kCp950LastTableLead, kCp950LastTableLead - kCp950FirstTableLead + 1);
    for (size_t i = 0; i < table.size(); ++i)
        fprintf(f, "%s0x%04X,%s", i % 12 ? " " : "    ", table[i], i % 12 == 11 || i + 1 == table.size() ? "\n" : "");
    fprintf(f,
            "};\n\n"
            "// Characters that the system writes otherwise than as the first code (in\n"
            "// code order) that reads as them: the near character's code (best fit), or\n"
            "// the later of two codes. {character, code}; a code below 0x100 is one byte.\n"
            "const uint16_t kCp950Writes[][2] = {\n");
    for (size_t i = 0; i < writes.size(); i += 2)
        fprintf(f, "%s{0x%04X, 0x%04X},%s", i % 12 ? " " : "    ", writes[i], writes[i + 1],
                i % 12 == 10 || i + 2 == writes.size() ? "\n" : "");
    fprintf(f, "};\n\n}  // namespace\n\n#endif\n");
    return fclose(f) == 0;
}

bool WriteSums(const wchar_t* path) {
    CodePageSums sums;
    SumCodePage(SystemIO(), &sums);
    FILE* f = _wfopen(path, L"wb");
    if (!f) return Fail("cannot write the sums", 0);
    fprintf(f,
            "// What the system's code page 950 gives in the code-page check\n"
            "// (codepage_check.h), written by tools/cp950_table under Windows; do not edit.\n"
            "#ifndef FAX_TESTS_CODEPAGE_EXPECTED_H\n#define FAX_TESTS_CODEPAGE_EXPECTED_H\n\n"
            "#include \"support/codepage_check.h\"\n\n"
            "const CodePageSums kSystemCodePage950 = {\n    {\n");
    for (int b = 0; b < kDecodeBlocks; ++b)
        fprintf(f, "%s0x%016llXull,%s", b % 3 ? " " : "        ", static_cast<unsigned long long>(sums.decode[b]),
                b % 3 == 2 || b + 1 == kDecodeBlocks ? "\n" : "");
    fprintf(f, "    },\n    {\n");
    for (int b = 0; b < kEncodeBlocks; ++b)
        fprintf(f, "%s0x%016llXull,%s", b % 3 ? " " : "        ", static_cast<unsigned long long>(sums.encode[b]),
                b % 3 == 2 || b + 1 == kEncodeBlocks ? "\n" : "");
    fprintf(f, "    },\n};\n\n#endif\n");
    return fclose(f) == 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: cp950_table TABLE.h SUMS.h\n");
        return 1;
    }
    if (GetACP() != kCodePage) {
        fprintf(stderr, "cp950_table: the ANSI code page is %u, not %u\n", GetACP(), kCodePage);
        return 2;
    }
    std::vector<unsigned> table((kCp950LastTableLead - kCp950FirstTableLead + 1) * 157, 0);
    std::vector<int> first;
    std::vector<unsigned> writes;
    if (!ReadCodes(&table, &first) || !ReadWrites(first, &writes)) return 2;
    if (!WriteTable(argv[1], table, writes) || !WriteSums(argv[2])) return 2;
    fprintf(stderr, "cp950_table: %u table entries, %u written otherwise\n", static_cast<unsigned>(table.size()),
            static_cast<unsigned>(writes.size() / 2));
    return 0;
}
