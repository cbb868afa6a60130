// The one door of the portable code to files and to the ANSI code page.
// Implementations: Win32 (platform/win), POSIX with a copy of the system's
// code page 950 (platform/posix), and a fault-injecting wrapper for tests.
#ifndef FAX_SYSIO_H
#define FAX_SYSIO_H

#include <stddef.h>
#include <stdint.h>
#include "fax_records.h"

struct SysFile;  // opaque open file

enum SysOpenMode {
    kOpenExisting,      // read/write, the file must exist
    kOpenCreate,        // read/write, created or truncated
    kOpenTruncate,      // read/write, must exist, truncated
    kOpenReadOnly,      // read only, must exist
};

enum SysConvertResult {
    kConvertTooSmall = -1,
    kConvertReplaced = -2,
};

class SysIO {
public:
    virtual ~SysIO() = default;

    // Files. Paths are UTF-16 and NUL-terminated. Every open is exclusive
    // (no sharing): an open of a file that another opener holds fails, and
    // kOpenCreate and kOpenTruncate never cut a file that someone else
    // holds. An open always gets the file that the path names at that
    // moment, never one that has just been replaced under it. Reads and writes return the number of bytes moved, or
    // -1 on failure; a short write means the disk is full.
    virtual SysFile* Open(const FaxWChar* path, SysOpenMode mode) = 0;
    virtual void Close(SysFile* file) = 0;
    virtual int64_t Read(SysFile* file, void* buffer, size_t size) = 0;
    virtual int64_t Write(SysFile* file, const void* data, size_t size) = 0;
    virtual bool Seek(SysFile* file, int64_t offset) = 0;  // from the start
    virtual int64_t Tell(SysFile* file) = 0;
    virtual int64_t Size(SysFile* file) = 0;
    virtual bool Truncate(SysFile* file, int64_t length) = 0;
    virtual bool Flush(SysFile* file) = 0;  // to the disk

    virtual bool Exists(const FaxWChar* path) = 0;           // a file or folder of that name
    virtual bool ClearAttributes(const FaxWChar* path) = 0;  // read-only etc.
    virtual bool Delete(const FaxWChar* path) = 0;
    virtual bool Move(const FaxWChar* from, const FaxWChar* to) = 0;
    // Replaces target by replacement in one step, keeping target's directory
    // entry; false where the file system refuses (then the target holds its
    // old content and the replacement is still there under its own name).
    virtual bool Replace(const FaxWChar* target, const FaxWChar* replacement) = 0;
    // The same while the caller holds both files open (and so keeps every
    // other opener out of them until it closes them). The handles stay
    // valid for closing. False where an open file cannot be replaced in one
    // step (Win32, where the exclusive open forbids it): then nothing has
    // changed.
    virtual bool ReplaceHeld(SysFile* target, const FaxWChar* targetPath, SysFile* replacement,
                             const FaxWChar* replacementPath) = 0;

    // ANSI code page (950). Both implementations convert exactly as the
    // system's conversion with default flags does, character by character,
    // on every code (the POSIX one from a table generated on the system):
    // - ToAnsi writes a character that has no code of its own as the near
    //   character the system chooses (best fit: U+00E9 as "e", U+00B9 as
    //   "1"), as the dialogs always have; best fit counts as converted.
    //   Text that must be stored exactly (phonebook fields) is converted
    //   back and compared. A character without even a near one becomes '?',
    //   and so does each half of a surrogate pair.
    // - ToWide reads a lead byte and the byte after it as one character
    //   unless that byte is NUL or missing. A pair that is no character,
    //   and a lead byte alone, give '?'; the byte 0xFF alone gives U+F8F8.
    // - The user-defined codes (lead bytes 0x81-0xA0 and 0xFA-0xFE, and
    //   0xC6A1-0xC8FE) and the private-use characters U+E000-U+F848 map to
    //   each other.
    // Both return the number of units written, not counting the terminator
    // they always add (with no room at all they write nothing), or
    //   kConvertTooSmall: out holds the longest prefix of whole characters
    //     that fits (a surrogate pair is one character);
    //   kConvertReplaced: the whole text is in out, but some character or
    //     byte had no counterpart and became '?' as described above.
    virtual int ToAnsi(const FaxWChar* text, size_t length, char* out, size_t outSize) = 0;
    virtual int ToWide(const char* text, size_t length, FaxWChar* out, size_t outUnits) = 0;
};

// The implementation for this platform.
SysIO& SystemIO();

#endif
