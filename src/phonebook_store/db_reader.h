// The one chunked reader of the phonebook code: opens a file, reads its
// size, allocates the work buffer and reads the file chunk by chunk, so
// that a record cut by a chunk's end is read whole with the next chunk.
// Used by listing, reading, the rewrites, the group member listing and the
// conversion of older files.
#ifndef FAX_DB_READER_H
#define FAX_DB_READER_H

#include <stddef.h>
#include <stdint.h>

#include <memory>

#include "phonebook_store/db_store.h"
#include "platform/sysio.h"

// What a chunk visitor returns when the pass is to end here.
constexpr size_t kDBChunkStop = static_cast<size_t>(-1);

// The visitor gets the chunk (writable: the converter works in place) and
// whether it is the last one, and returns the number of bytes it is
// finished with; reading resumes right after them. Returning kDBChunkStop
// ends the pass.
typedef size_t (*DBChunkVisitor)(void* user, unsigned char* chunk, size_t length, bool last);

class DBChunkedReader {
public:
    explicit DBChunkedReader(SysIO& io) : io_(io) {}
    ~DBChunkedReader() { Close(); }
    DBChunkedReader(const DBChunkedReader&) = delete;
    DBChunkedReader& operator=(const DBChunkedReader&) = delete;

    // Opens the file (kDBCannotOpen), reads its size (kDBCannotOpen) and
    // allocates a zero-filled buffer of the file's size or kDBBufferSize,
    // whichever is smaller (always kDBBufferSize with fullBuffer), or
    // kDBNoMemory.
    DBResult Open(const FaxWChar* path, SysOpenMode mode, bool fullBuffer = false);
    void Close();

    SysFile* file() const { return file_; }
    int64_t size() const { return size_; }
    unsigned char* buffer() const { return buffer_.get(); }
    size_t bufferSize() const { return bufferSize_; }

    // One pass from offset from to the end of the file. kDBOk at the end
    // or when the visitor stops; kDBCannotOpen when a read fails;
    // kDBNoMemory when the visitor finishes nothing of a chunk that is not
    // the last (a record longer than the buffer).
    DBResult Read(int64_t from, DBChunkVisitor visitor, void* user);

    template <class F>
    DBResult ReadWith(int64_t from, F&& f) {
        return Read(
            from,
            [](void* user, unsigned char* chunk, size_t length, bool last) {
                return (*static_cast<F*>(user))(chunk, length, last);
            },
            &f);
    }

private:
    SysIO& io_;
    SysFile* file_ = nullptr;
    int64_t size_ = 0;
    std::unique_ptr<unsigned char[]> buffer_;
    size_t bufferSize_ = 0;
};

#endif
