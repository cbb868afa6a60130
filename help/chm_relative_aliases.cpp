// Build step of the help file: makes the context-id targets of a compiled
// help file relative to the file itself.
//
// chmcmd (Free Pascal 3.2.2) writes the page of each [ALIAS] entry into
// #STRINGS as the absolute host path of the project folder plus the page's
// name, and help viewers look that name up inside the file, where it does
// not exist. #STRINGS lies in the compressed section, which cannot be
// rewritten without a compressor, so this step writes a corrected copy
// uncompressed at the end of the file (content section 0 reaches to the
// end of the file) and points the directory entry of /#STRINGS at it.
// Each alias string keeps its offset: the prefix is cut off in place and
// the rest of the old string is filled with NULs, so #IVB stays valid.
//
//   chm_relative_aliases FILE.CHM PROJECT_FOLDER/
#include <chm_lib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

bool Fail(const char* what) {
    std::fprintf(stderr, "chm_relative_aliases: %s\n", what);
    return false;
}

uint32_t Get32(const Bytes& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint64_t Get64(const Bytes& b, size_t at) { return Get32(b, at) | static_cast<uint64_t>(Get32(b, at + 4)) << 32; }
void Put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}
void Put64(Bytes& b, size_t at, uint64_t v) {
    Put32(b, at, static_cast<uint32_t>(v));
    Put32(b, at + 4, static_cast<uint32_t>(v >> 32));
}

// The directory's variable-length integers: 7 bits a byte, most
// significant first, the high bit set on every byte but the last.
bool GetEncInt(const Bytes& b, size_t& at, size_t end, uint64_t& v) {
    v = 0;
    while (at < end) {
        unsigned char c = b[at++];
        v = v << 7 | (c & 0x7F);
        if (!(c & 0x80)) return true;
    }
    return false;
}
Bytes EncInt(uint64_t v) {
    Bytes out{static_cast<unsigned char>(v & 0x7F)};
    while (v >>= 7) out.insert(out.begin(), static_cast<unsigned char>(0x80 | (v & 0x7F)));
    return out;
}

bool ReadObject(chmFile* chm, const char* name, Bytes& out) {
    chmUnitInfo ui;
    if (chm_resolve_object(chm, name, &ui) != CHM_RESOLVE_SUCCESS) return false;
    out.resize(ui.length);
    return ui.length == 0 || chm_retrieve_object(chm, &ui, out.data(), 0, ui.length) == static_cast<LONGINT64>(ui.length);
}

// The corrected #STRINGS; false when an alias target does not start with
// the prefix (then the compiler's behaviour has changed: look again).
bool RelativeStrings(const char* path, const std::string& prefix, Bytes& strings, int& changed) {
    chmFile* chm = chm_open(path);
    if (!chm) return Fail("cannot open the help file");
    Bytes ivb;
    bool ok = ReadObject(chm, "/#IVB", ivb) && ReadObject(chm, "/#STRINGS", strings);
    chm_close(chm);
    if (!ok || ivb.size() < 4) return Fail("no context ids (#IVB, #STRINGS) in the help file");
    size_t end = 4 + Get32(ivb, 0);
    if (end > ivb.size()) return Fail("#IVB is shorter than it says");
    changed = 0;
    for (size_t at = 4; at + 8 <= end; at += 8) {
        uint32_t offset = Get32(ivb, at + 4);
        if (offset >= strings.size()) return Fail("#IVB points beyond #STRINGS");
        char* s = reinterpret_cast<char*>(strings.data() + offset);
        size_t len = strnlen(s, strings.size() - offset);
        if (len > prefix.size() && std::memcmp(s, prefix.data(), prefix.size()) == 0) {
            std::memmove(s, s + prefix.size(), len - prefix.size());
            std::memset(s + len - prefix.size(), 0, prefix.size());
            ++changed;
        } else if (s[0] == '/') {
            return Fail("an alias target is an absolute path outside the project folder");
        }
    }
    return true;
}

bool Patch(const char* path, const std::string& prefix) {
    Bytes strings;
    int changed = 0;
    if (!RelativeStrings(path, prefix, strings, changed)) return false;
    if (changed == 0) return true;  // nothing absolute: a fixed compiler

    FILE* f = std::fopen(path, "rb");
    if (!f) return Fail("cannot read the help file");
    Bytes file;
    unsigned char buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) file.insert(file.end(), buf, buf + n);
    std::fclose(f);

    if (file.size() < 0x60 || std::memcmp(file.data(), "ITSF", 4) != 0 || Get32(file, 4) < 3)
        return Fail("not a version 3 ITSF file");
    uint64_t hs0 = Get64(file, 0x38);
    uint64_t dir = Get64(file, 0x48);
    uint64_t content = Get64(file, 0x58);
    if (dir + 0x54 > file.size() || std::memcmp(&file[dir], "ITSP", 4) != 0) return Fail("no directory");
    uint32_t chunkSize = Get32(file, dir + 0x10);
    uint32_t chunks = Get32(file, dir + 0x2C);

    const std::string name = "/#STRINGS";
    for (uint32_t c = 0; c < chunks; ++c) {
        size_t base = dir + 0x54 + static_cast<size_t>(c) * chunkSize;
        if (base + chunkSize > file.size()) return Fail("directory chunk beyond the end of the file");
        if (std::memcmp(&file[base], "PMGL", 4) != 0) continue;
        uint32_t freeSpace = Get32(file, base + 4);
        size_t entriesEnd = base + chunkSize - freeSpace;
        for (size_t at = base + 0x14; at < entriesEnd;) {
            size_t entry = at;
            uint64_t nameLen, section, offset, length;
            if (!GetEncInt(file, at, entriesEnd, nameLen) || at + nameLen > entriesEnd) return Fail("bad entry");
            std::string entryName(reinterpret_cast<char*>(&file[at]), nameLen);
            at += nameLen;
            size_t valuesAt = at;
            if (!GetEncInt(file, at, entriesEnd, section) || !GetEncInt(file, at, entriesEnd, offset) ||
                !GetEncInt(file, at, entriesEnd, length))
                return Fail("bad entry");
            if (entryName != name) continue;
            if (length != strings.size()) return Fail("#STRINGS length differs from its directory entry");

            // The new values: section 0, the copy appended at the end.
            Bytes values;
            for (uint64_t v : {uint64_t{0}, file.size() - content, length}) {
                Bytes e = EncInt(v);
                values.insert(values.end(), e.begin(), e.end());
            }
            long delta = static_cast<long>(values.size()) - static_cast<long>(at - valuesAt);
            // Quick-reference entries at the chunk's end: the count of
            // entries, then offsets of every n-th entry, backwards.
            size_t chunkEnd = base + chunkSize;
            uint32_t entryCount = file[chunkEnd - 2] | file[chunkEnd - 1] << 8;
            uint32_t density = Get32(file, dir + 0x14);
            size_t quickRefs = entryCount > 0 ? (entryCount - 1) / (1 + (1u << density)) : 0;
            if (delta > 0 && freeSpace < static_cast<size_t>(delta) + 2 + 2 * quickRefs)
                return Fail("no room in the directory chunk");
            Bytes rest(file.begin() + at, file.begin() + entriesEnd);
            file.erase(file.begin() + valuesAt, file.begin() + entriesEnd);
            file.insert(file.begin() + valuesAt, values.begin(), values.end());
            file.insert(file.begin() + valuesAt + values.size(), rest.begin(), rest.end());
            // Keep the chunk's size: take back or give the bytes from the free space.
            if (delta > 0) {
                file.erase(file.begin() + entriesEnd + delta, file.begin() + entriesEnd + 2 * delta);
            } else if (delta < 0) {
                file.insert(file.begin() + entriesEnd + delta, static_cast<size_t>(-delta), 0);
            }
            Put32(file, base + 4, static_cast<uint32_t>(freeSpace - delta));
            for (size_t q = 0; q < quickRefs; ++q) {
                size_t qAt = chunkEnd - 4 - 2 * q;
                uint32_t v = file[qAt] | file[qAt + 1] << 8;
                if (base + v > entry) {
                    v += static_cast<uint32_t>(delta);
                    file[qAt] = static_cast<unsigned char>(v);
                    file[qAt + 1] = static_cast<unsigned char>(v >> 8);
                }
            }
            file.insert(file.end(), strings.begin(), strings.end());
            if (hs0 + 0x10 <= file.size()) Put64(file, hs0 + 8, file.size());

            std::string tmp = std::string(path) + ".tmp";
            FILE* out = std::fopen(tmp.c_str(), "wb");
            if (!out) return Fail("cannot write the help file");
            bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
            written = std::fclose(out) == 0 && written;
            if (!written || std::rename(tmp.c_str(), path) != 0) return Fail("cannot write the help file");
            return true;
        }
    }
    return Fail("no directory entry for /#STRINGS");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: chm_relative_aliases FILE.CHM PROJECT_FOLDER/\n");
        return 1;
    }
    return Patch(argv[1], argv[2]) ? 0 : 2;
}
