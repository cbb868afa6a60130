// The phonebook tool as a program (built beside the unit tests): what it
// refuses before it touches a file, and a phonebook held by another program.
#include <gtest/gtest.h>
#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "phonebook_store/db_store.h"
#include "platform/sysio.h"
#include "support/store_helpers.h"

namespace {

// The result of one tool run: status is the exit code, or -1 if the child did not exit normally.
struct ToolRun {
    int status;
    std::string output;  // stdout and stderr
};

// Runs the phonebook program found beside the running test binary, inside folder, sends its stdout
// and stderr to folder/tool.log, and waits for it. The exit codes 97 to 99 mark a failed exec,
// redirection or chdir in the child, so they cannot be mistaken for the tool's own 1 or 2. The log
// is read and removed before returning.
ToolRun RunTool(const std::string& folder, const std::vector<std::string>& args) {
    char self[PATH_MAX];
    // readlink adds no terminator, so n is used as the length and one byte of the buffer is kept
    // spare.
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string exe = std::string(self, n > 0 ? static_cast<size_t>(n) : 0);
    // Adding 1 to rfind('/') keeps the trailing slash of the test binary's folder.
    exe = exe.substr(0, exe.rfind('/') + 1) + "phonebook";
    const std::string log = folder + "/tool.log";
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(99);
        FILE* out = freopen(log.c_str(), "wb", stdout);
        // stderr is made a copy of the redirected stdout, so output holds both streams in one
        // file.
        if (!out || dup2(fileno(stdout), 2) < 0) _exit(98);
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        // This is reached only if execv failed; _exit leaves the stdio buffers copied from the
        // parent unflushed.
        _exit(97);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ToolRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes(log)};
    // The log lives in the test folder, so removing it keeps Files() showing only what the tool
    // left.
    remove(log.c_str());
    return run;
}

// Lists the names in folder, skipping every name that starts with '.', which also drops "." and
// ".."; the order is the one readdir returns.
std::vector<std::string> Files(const std::string& folder) {
    std::vector<std::string> names;
    DIR* d = opendir(folder.c_str());
    while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(d);
    return names;
}

TEST(PhonebookTool, MalformedUtf8IsRefused) {
    TempDir dir;
    const std::string before = kHeader + IndividualRecord("A", "1");
    WriteBytes(dir.File("BOOK.OFD"), before);
    struct Case {
        std::vector<std::string> args;
    } cases[] = {
        {{"add", "BOOK.OFD", "--name", "\xe4x@", "--fax", "1"}},  // not 一
        {{"add", "BOOK.OFD", "--name", "A\xC0\xAF", "--fax", "2"}},  // overlong '/'
        {{"new", "x\xe9" "ab.OFD"}},
        {{"group", "BOOK.OFD", "G", "A <1>\xff"}},
    };
    for (const Case& c : cases) {
        ToolRun run = RunTool(dir.path(), c.args);
        // Status 1 is what these tests expect for input that is refused before any file is
        // touched.
        EXPECT_EQ(1, run.status) << c.args[2] << run.output;
        EXPECT_NE(std::string::npos, run.output.find("UTF-8")) << run.output;
    }
    EXPECT_EQ(before, ReadBytes(dir.File("BOOK.OFD")));
    // No other file appeared, so the refused "new" created nothing.
    EXPECT_EQ(std::vector<std::string>{"BOOK.OFD"}, Files(dir.path()));

    // The tool's export (UTF-8 by its BOM) with a malformed line imports
    // nothing and names the line.
    WriteBytes(dir.File("in.csv"), "\xEF\xBB\xBFname,fax\r\nB,2\r\nC\xe4x,3\r\n");
    ToolRun run = RunTool(dir.path(), {"import", "BOOK.OFD", "in.csv"});
    EXPECT_EQ(2, run.status);
    EXPECT_NE(std::string::npos, run.output.find("第 3 行")) << run.output;
    EXPECT_EQ(before, ReadBytes(dir.File("BOOK.OFD")));
}

TEST(PhonebookTool, PathsLongerThanTheDriverKeepsAreRefusedNotCut) {
    TempDir dir;
    // Folders that take the path to exactly 360 characters with "ABCDEFGH.OFD".
    std::string folder = dir.path();
    const std::string tail = "/ABCDEFGH.OFD";
    // Each pass adds one folder of at most 200 'd's, and room leaves space for its '/', so the
    // last folder brings the full path to exactly kPhonebookPathChars.
    while (folder.size() + tail.size() < kPhonebookPathChars) {
        size_t room = kPhonebookPathChars - tail.size() - folder.size() - 1;
        folder += "/" + std::string(room < 200 ? room : 200, 'd');
        ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
    }
    const std::string fits = folder + tail;
    ASSERT_EQ(kPhonebookPathChars, fits.size());
    const std::string other = kHeader + IndividualRecord("A", "1");
    WriteBytes(fits, other);

    const std::string longer = fits + ".OFD";  // 364: cut, it would name the other file
    // The last case is 360 + 16 + 4 = 380 characters; every case must be refused with a message
    // that names the limit.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"delete", longer, "A <1>"}, {"new", longer}, {"add", longer, "--name", "B", "--fax", "2"},
             {"convert", longer, fits + "x"}, {"new", fits + std::string(16, 'x') + ".OFD"}}) {
        ToolRun run = RunTool(dir.path(), args);
        EXPECT_EQ(1, run.status) << args[0] << run.output;
        EXPECT_NE(std::string::npos, run.output.find("360")) << run.output;
    }
    EXPECT_EQ(other, ReadBytes(fits));
    // Nothing new appeared beside the file, not even the 361-character target of convert.
    EXPECT_EQ(std::vector<std::string>{"ABCDEFGH.OFD"}, Files(folder));
    // The path that fits works.
    EXPECT_EQ(0, RunTool(dir.path(), {"delete", fits, "A <1>"}).status);
    EXPECT_EQ(kHeader, ReadBytes(fits));
}

TEST(PhonebookTool, CheckAcceptsWhatTheConverterWrites) {
    TempDir dir;
    WriteBytes(dir.File("OLD.OFD"), "KESTRIVANE_OSKA_FAX_DATA_FILE_0000\r\n{Team}\r\n2\r\n"
                                    "Amy|02|c|t|e|m|0|0||0|0|||\r\nBob|03|||||\r\n{E}\r\n0\r\n");
    // convert reads the older form, recognised by its first line, and writes NEW.OFD for check to
    // accept.
    ASSERT_EQ(0, RunTool(dir.path(), {"convert", "OLD.OFD", "NEW.OFD"}).status);
    ToolRun run = RunTool(dir.path(), {"check", "NEW.OFD"});
    EXPECT_EQ(0, run.status) << run.output;
}

TEST(PhonebookTool, PhonebookHeldByAnotherProgramIsReportedBusy) {
    TempDir dir;
    const std::string path = dir.File("BOOK.OFD");
    const std::string before = kHeader + IndividualRecord("A", "1");
    WriteBytes(path, before);
    SysFile* held = SystemIO().Open(U16(path).c_str(), kOpenExisting);
    ASSERT_NE(nullptr, held);
    ToolRun run = RunTool(dir.path(), {"add", "BOOK.OFD", "--name", "B", "--fax", "2"});
    // The file is released right after the run so the last add can open it.
    SystemIO().Close(held);
    EXPECT_EQ(2, run.status);
    EXPECT_NE(std::string::npos, run.output.find("等待中")) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("使用中")) << run.output;
    EXPECT_EQ(before, ReadBytes(path));
    EXPECT_EQ(0, RunTool(dir.path(), {"add", "BOOK.OFD", "--name", "B", "--fax", "2"}).status);
}

}  // namespace
