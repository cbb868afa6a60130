#include "phonebook_store/db_convert.h"

#include <string.h>

#include <memory>
#include <new>
#include <set>
#include <string>

#include "phonebook_store/db_reader.h"
#include "phonebook_store/db_store.h"
#include "platform/sysio.h"

namespace {

typedef std::basic_string<FaxWChar> WideString;

class OldFormatConverter {
public:
    OldFormatConverter(SysIO& io, SysFile* out, unsigned char e, unsigned char p)
        : io_(io), out_(out), nameEnd_(e), separator_(p) {}

    // Converts the block [buf + start, buf + end) (its S at start) in place.
    // Returns false when a write failed.
    bool Block(unsigned char* buf, size_t start, size_t end);

private:
    bool Put(const unsigned char* data, size_t n) {
        return n == 0 || io_.Write(out_, data, n) == static_cast<int64_t>(n);
    }
    // Scans a name up to stop: every byte is first tested for stop; outside
    // two-byte characters '[' and ']' become '(' and ')'. Returns the
    // position of stop, or end.
    size_t ScanName(unsigned char* buf, size_t at, size_t end, unsigned char stop) {
        while (at < end) {
            unsigned char c = buf[at];
            if (c == stop) return at;
            if (IsLeadByte(c)) {
                if (at + 1 < end && buf[at + 1] == stop) return at + 1;
                at += 2;
                continue;
            }
            if (c == '[') buf[at] = '(';
            if (c == ']') buf[at] = ')';
            ++at;
        }
        return end;
    }
    static bool IsFrame(unsigned char c) { return c >= kIndividualStart && c <= kRecordEnd; }
    // Leaves the frame bytes 0x01-0x04 out of [from, to) (all but keep, the
    // separator), as the codec leaves them out of every text: a lead byte
    // followed by one is no character and goes with it. Moves the rest
    // together and returns its new end.
    static size_t DropFrameBytes(unsigned char* buf, size_t from, size_t to, int keep) {
        size_t out = from;
        for (size_t i = from; i < to;) {
            unsigned char c = buf[i];
            if (c == keep) {
                buf[out++] = buf[i++];
            } else if (IsFrame(c)) {
                ++i;
            } else if (IsLeadByte(c) && i + 1 < to && buf[i + 1] != keep) {
                if (!IsFrame(buf[i + 1])) {
                    buf[out++] = c;
                    buf[out++] = buf[i + 1];
                }
                i += 2;
            } else {
                buf[out++] = buf[i++];
            }
        }
        return out;
    }
    // The bytes of a text that the dialogs would store in a field of cap
    // bytes: whole characters only.
    static size_t Fit(const unsigned char* text, size_t length, size_t cap) {
        size_t n = 0;
        while (n < length) {
            size_t w = IsLeadByte(text[n]) && n + 1 < length ? 2 : 1;
            if (n + w > cap) break;
            n += w;
        }
        return n;
    }
    // Cuts the field [at, at + length) to fit kNameBytes, moving the rest
    // of [at, *used) along. Returns the field's new length.
    static size_t CutField(unsigned char* buf, size_t at, size_t length, size_t* used) {
        size_t keep = Fit(buf + at, length, kNameBytes);
        if (keep < length) {
            memmove(buf + at + keep, buf + at + length, *used - (at + length));
            *used -= length - keep;
        }
        return keep;
    }
    static bool IsBreak(unsigned char c) { return c == '\r' || c == '\n'; }
    // Skips one byte, and a second one when it is CR or LF.
    static size_t SkipBreak(const unsigned char* buf, size_t at, size_t end) {
        if (at < end) ++at;
        if (at < end && IsBreak(buf[at])) ++at;
        return at;
    }

    SysIO& io_;
    SysFile* out_;
    unsigned char nameEnd_, separator_;
    std::set<std::string> seen_;
};

bool OldFormatConverter::Block(unsigned char* buf, size_t start, size_t end) {
    buf[start] = kGroupStart;
    size_t nameEnd = ScanName(buf, start + 1, end, nameEnd_);
    if (nameEnd >= end) return true;  // no group name end: not a block
    // The group name without frame bytes, cut as the group dialog stores it.
    size_t nameStop = DropFrameBytes(buf, start + 1, nameEnd, -1);
    nameStop = start + 1 + Fit(buf + start + 1, nameStop - start - 1, kNameBytes);
    buf[nameStop] = kFieldEnd;
    size_t groupAt = nameStop + 1;  // where the group's members are built

    size_t at = SkipBreak(buf, nameEnd + 1, end);  // the byte after E, and CR/LF
    long count = 0;
    while (at < end && !IsBreak(buf[at])) {
        if (buf[at] >= '0' && buf[at] <= '9' && count < 100000) count = count * 10 + (buf[at] - '0');
        ++at;
    }
    at = SkipBreak(buf, at, end);

    for (long i = 0; i < count && at < end; ++i) {
        const size_t lineStart = at;
        size_t lineEnd = lineStart;
        while (lineEnd < end && !IsBreak(buf[lineEnd])) ++lineEnd;
        size_t used = DropFrameBytes(buf, lineStart, lineEnd, separator_);
        size_t nameAt = ScanName(buf, lineStart, used, separator_);
        size_t faxStop = nameAt < used ? nameAt + 1 : used;
        while (faxStop < used && buf[faxStop] != separator_) ++faxStop;
        if (nameAt >= used || faxStop >= used) {  // no name and fax number: skipped
            at = SkipBreak(buf, lineEnd, end);
            continue;
        }
        // Name and fax number as the account dialog would store them, so
        // that the record and its key agree.
        const size_t nameLength = CutField(buf, lineStart, nameAt - lineStart, &used);
        const size_t faxAt = lineStart + nameLength + 1;
        const size_t faxLength = CutField(buf, faxAt, faxStop - (nameAt + 1), &used);
        for (size_t k = lineStart + nameLength; k < used; ++k)
            if (buf[k] == separator_) buf[k] = kFieldEnd;

        // Members are the same account when name and fax number match as
        // the store matches them: bytes, ASCII letters in either case.
        std::string key(reinterpret_cast<char*>(buf + lineStart), nameLength);
        key += '\0';
        key.append(reinterpret_cast<char*>(buf + faxAt), faxLength);
        for (size_t k = 0; k < key.size(); ++k) {
            unsigned char c = static_cast<unsigned char>(key[k]);
            if (IsLeadByte(c)) ++k;
            else if (c >= 'a' && c <= 'z') key[k] = static_cast<char>(c - 'a' + 'A');
        }
        if (seen_.insert(key).second) {
            // One individual record: 0x01, the line, 0x04.
            static const unsigned char kStart = kIndividualStart, kEnd = kRecordEnd;
            bool ok;
            if (lineStart > groupAt && used < end) {
                buf[lineStart - 1] = kIndividualStart;
                buf[used] = kRecordEnd;
                ok = Put(buf + lineStart - 1, used - lineStart + 2);
            } else {
                ok = Put(&kStart, 1) && Put(buf + lineStart, used - lineStart) && Put(&kEnd, 1);
            }
            if (!ok) return false;
        }
        // The member joins the group record (which stays behind the line).
        memmove(buf + groupAt, buf + lineStart, nameLength + 1 + faxLength + 1);
        groupAt += nameLength + faxLength + 2;
        at = SkipBreak(buf, lineEnd, end);
    }
    static const unsigned char kEnd = kRecordEnd;
    return Put(buf + start, groupAt - start) && Put(&kEnd, 1);
}

}  // namespace

int ConvertDBFile(const FaxWChar* oldPath, const FaxWChar* newPath, int checkResult, bool clearOldAttributes) {
    SysIO& io = DBStoreIO();
    unsigned char s, e, p;
    if (checkResult == kDBOldestFormat) {
        s = '{';
        e = '}';
        p = '|';
    } else if (checkResult == kDBOlderFormat) {
        s = 0x01;
        e = 0x02;
        p = 0x03;
    } else {
        return kDBNotPhonebook;
    }

    size_t units = 0;
    while (newPath[units]) ++units;
    if (units <= 4) return kDBWriteFailed;
    WideString temp(newPath, units - 4);
    for (const char* x = ".TMP"; *x; ++x) temp += static_cast<FaxWChar>(*x);

    if (clearOldAttributes) io.ClearAttributes(oldPath);
    DBChunkedReader old(io);
    DBResult opened = old.Open(oldPath, kOpenReadOnly);
    if (opened != kDBOk) return opened == kDBNoMemory ? kDBNoMemory : kDBWriteFailed;
    io.ClearAttributes(temp.c_str());
    SysFile* out = io.Open(temp.c_str(), kOpenCreate);
    if (!out) return kDBWriteFailed;

    int result = kDBOk;
    unsigned char header[kHeaderLength];
    memcpy(header, kMagicCurrent, kMagicLength);
    header[kMagicLength] = '\n';
    if (io.Write(out, header, kHeaderLength) != kHeaderLength) result = kDBWriteFailed;

    if (result == kDBOk) {
        OldFormatConverter converter(io, out, e, p);
        DBResult read = old.ReadWith(0, [&](unsigned char* b, size_t n, bool last) -> size_t {
            size_t at = 0;
            while (at < n) {
                unsigned char* first = static_cast<unsigned char*>(memchr(b + at, s, n - at));
                if (!first) break;
                size_t start = static_cast<size_t>(first - b);
                unsigned char* second = static_cast<unsigned char*>(memchr(b + start + 1, s, n - start - 1));
                if (!second && !last) return start;  // read again whole; 0: a block longer than the buffer
                size_t blockEnd = second ? static_cast<size_t>(second - b) : n;
                if (!converter.Block(b, start, blockEnd)) {
                    result = kDBWriteFailed;
                    return kDBChunkStop;
                }
                at = blockEnd;
            }
            return n;
        });
        if (result == kDBOk && read != kDBOk) result = read == kDBNoMemory ? kDBNoMemory : kDBWriteFailed;
    }
    if (result == kDBOk && !io.Flush(out)) result = kDBWriteFailed;
    io.Close(out);
    old.Close();
    if (result != kDBOk) {
        io.Delete(temp.c_str());
        return result;
    }
    // Put the new file in place in one step where the file system allows.
    if (io.Replace(newPath, temp.c_str()) || io.Move(temp.c_str(), newPath)) return kDBOk;
    result = CopyDBFileBack(temp.c_str(), newPath);
    io.Delete(temp.c_str());
    return result == kDBOk ? kDBOk : kDBWriteFailed;
}
