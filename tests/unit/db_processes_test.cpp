// Several processes change one phonebook at once: the phonebook is never
// lost and holds exactly the effects of the operations that reported
// success.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/store_helpers.h"
#include "support/store_workload.h"

namespace {

TEST(StoreProcesses, AppendsReplacementsRenamesAndDeletionsAtOnce) {
    const int kWorkers = 4;
    const int kOperations = 500;  // each
    TempDir dir;
    const std::string path = dir.File("BOOK.OFD");
    WriteBytes(path, kHeader);
    const TestBook book = MakeBook(path);

    std::vector<pid_t> children;
    for (int w = 0; w < kWorkers; ++w) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::string report = workload::RunWorker(book.path.c_str(), book.temp.c_str(), w, kOperations);
            WriteBytes(dir.File("worker" + std::to_string(w) + ".log"), report);
            _exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(pid, waitpid(pid, &status, 0));
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    std::vector<std::string> reports;
    for (int w = 0; w < kWorkers; ++w) reports.push_back(ReadBytes(dir.File("worker" + std::to_string(w) + ".log")));
    int successes = 0;
    std::vector<std::string> expected = workload::Expected(reports, &successes);
    ASSERT_TRUE(FileExists(path));
    bool sound = false;
    std::vector<std::string> actual = workload::Actual(book.path.c_str(), &sound);
    EXPECT_TRUE(sound);
    EXPECT_EQ(expected, actual);
    // The loop only means something when the processes got work done.
    EXPECT_GT(successes, kWorkers * kOperations / 2);
    EXPECT_FALSE(FileExists(dir.File("BOOK.TMP")));
}

}  // namespace
