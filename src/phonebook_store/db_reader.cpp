/*
 * Implements DBChunkedReader. Open sizes the buffer, and Read repeatedly seeks, fills the buffer
 * and lets the visitor report how far it got.
 */
#include "phonebook_store/db_reader.h"

#include <new>

DBResult DBChunkedReader::Open(const FaxWChar* path, SysOpenMode mode, bool fullBuffer) {
    Close();
    file_ = io_.Open(path, mode);
    if (!file_) return kDBCannotOpen;
    size_ = io_.Size(file_);
    if (size_ < 0) return kDBCannotOpen;
    // Files smaller than kDBBufferSize get a buffer of exactly their size. An empty file still
    // gets one byte, so the allocation is never of zero length.
    bufferSize_ = fullBuffer || size_ >= kDBBufferSize ? static_cast<size_t>(kDBBufferSize)
                                                       : static_cast<size_t>(size_);
    buffer_.reset(new (std::nothrow) unsigned char[bufferSize_ ? bufferSize_ : 1]());
    return buffer_ ? kDBOk : kDBNoMemory;
}

void DBChunkedReader::Close() {
    if (file_) io_.Close(file_);
    file_ = nullptr;
    buffer_.reset();
}

DBResult DBChunkedReader::Read(int64_t from, DBChunkVisitor visitor, void* user) {
    int64_t offset = from;
    while (offset < size_) {
        if (!io_.Seek(file_, offset)) return kDBCannotOpen;
        const int64_t left = size_ - offset;
        const size_t want = left < static_cast<int64_t>(bufferSize_) ? static_cast<size_t>(left) : bufferSize_;
        const int64_t got = io_.Read(file_, buffer_.get(), want);
        if (got <= 0) return kDBCannotOpen;
        const size_t n = static_cast<size_t>(got);
        // A short read also marks the last chunk, which ends the pass.
        const bool last = n < want || offset + got >= size_;
        const size_t done = visitor(user, buffer_.get(), n, last);
        if (done == kDBChunkStop || last) return kDBOk;
        if (done == 0) return kDBNoMemory;
        // Reading resumes right after the finished bytes, so an unfinished record tail starts the
        // next chunk.
        offset += static_cast<int64_t>(done < n ? done : n);
    }
    return kDBOk;
}
