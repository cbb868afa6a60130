/*
 * Retries an open that fails only because another program holds the file, sleeping 50 ms between
 * tries until totalMs_ elapses. Once noticeMs_ passes, it prints one waiting message to stderr.
 * Any success or other failure returns at once.
 */
#include "waiting_io.h"

#include <errno.h>
#include <stdio.h>

#include <chrono>
#include <thread>

#include "tool_text.h"

namespace pbtool {

#ifndef _WIN32
bool LastOpenWasBusy() { return errno == EWOULDBLOCK || errno == EAGAIN; }
#endif

SysFile* WaitingIO::Open(const FaxWChar* path, SysOpenMode mode) {
    typedef std::chrono::steady_clock Clock;
    const Clock::time_point start = Clock::now();
    for (;;) {
        // This is cleared so that a stale errno cannot make a failure look busy.
        errno = 0;
        SysFile* f = inner_.Open(path, mode);
        if (f || !LastOpenWasBusy()) return f;
        const long long waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        if (waited >= totalMs_) return nullptr;
        // noticed_ never resets, so each WaitingIO prints the message once across all its opens.
        if (waited >= noticeMs_ && !noticed_) {
            noticed_ = true;
            size_t n = 0;
            while (path[n]) ++n;
            fprintf(stderr, "%s: %s: 檔案正由其他程式使用中，等待中……\n", g_program.c_str(),
                    ToUtf8(WString(path, n)).c_str());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

}  // namespace pbtool
