// The built help file KVFAXH.CHM, read as a help viewer reads it: each
// Help button's context id leads to the page of its dialog, and every link
// inside the file reaches something that is there.
#include <chm_lib.h>
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

struct Chm {
    chmFile* file = chm_open(FAX_HELP_FILE);
    ~Chm() {
        if (file) chm_close(file);
    }
    bool Has(const std::string& path) const {
        chmUnitInfo ui;
        return chm_resolve_object(file, path.c_str(), &ui) == CHM_RESOLVE_SUCCESS;
    }
    std::string Read(const std::string& path) const {
        chmUnitInfo ui;
        if (chm_resolve_object(file, path.c_str(), &ui) != CHM_RESOLVE_SUCCESS) return {};
        std::string out(ui.length, '\0');
        LONGINT64 n = chm_retrieve_object(file, &ui, reinterpret_cast<unsigned char*>(&out[0]), 0, ui.length);
        out.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return out;
    }
};

uint32_t Le32(const std::string& s, size_t at) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data()) + at;
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Context id -> the page name that #IVB and #STRINGS give for it.
std::map<uint32_t, std::string> ContextTargets(const Chm& chm) {
    std::string ivb = chm.Read("/#IVB"), strings = chm.Read("/#STRINGS");
    std::map<uint32_t, std::string> out;
    if (ivb.size() < 4) return out;
    size_t end = std::min<size_t>(ivb.size(), 4 + Le32(ivb, 0));
    for (size_t at = 4; at + 8 <= end; at += 8) {
        uint32_t offset = Le32(ivb, at + 4);
        out[Le32(ivb, at)] = offset < strings.size() ? std::string(strings.c_str() + offset) : "<beyond #STRINGS>";
    }
    return out;
}

// The file speaks code page 950 throughout; empty when a byte sequence
// is not Big5.
std::string Big5ToUtf8(const std::string& in) {
    iconv_t cd = iconv_open("UTF-8", "CP950");
    std::string out(in.size() * 2 + 1, '\0');
    char* src = const_cast<char*>(in.data());
    char* dst = &out[0];
    size_t srcLeft = in.size(), dstLeft = out.size();
    size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1)) return {};
    out.resize(out.size() - dstLeft);
    return out;
}

std::string Between(const std::string& s, const std::string& open, const std::string& close) {
    size_t a = s.find(open);
    if (a == std::string::npos) return {};
    a += open.size();
    size_t b = s.find(close, a);
    return b == std::string::npos ? std::string() : s.substr(a, b - a);
}

// The visible text of a page: tags and the head left out.
std::string VisibleText(const std::string& html) {
    std::string body = Between(html, "<body>", "</body>");
    return std::regex_replace(std::regex_replace(body, std::regex("<[^>]*>"), ""), std::regex("\\s+"), " ");
}

TEST(HelpFile, EveryHelpButtonOpensThePageOfItsDialog) {
    Chm chm;
    ASSERT_NE(nullptr, chm.file) << FAX_HELP_FILE;
    std::map<uint32_t, std::string> targets = ContextTargets(chm);
    // Topic numbers of the dialogs' Help buttons, and the heading of the
    // page that explains the dialog.
    struct {
        uint32_t topic;
        const char* heading;
    } cases[] = {
        {16200, "發信方資料"},       // 1078 sender information
        {16300, "送信封面設定"},     // 1080 cover sheet settings
        {16400, "傳真電話簿"},       // 106 and 600 phonebook
        {16500, "個別帳戶"},         // 103 account
        {16600, "群組帳戶"},         // 107 group
        {16700, "通信設定"},         // 104 transmission settings
        {16800, "傳真受信方"},       // 101 recipients
        {16820, "傳真工作確認"},     // 108 job confirmation
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.topic);
        ASSERT_EQ(1u, targets.count(c.topic));
        const std::string& target = targets[c.topic];
        // A name inside the file, as the viewer appends it to "file::/".
        EXPECT_NE('/', target[0]) << target;
        std::string page = Big5ToUtf8(chm.Read("/" + target));
        ASSERT_FALSE(page.empty()) << target << " is missing or not Big5";
        EXPECT_NE(std::string::npos, page.find("charset=big5")) << target;
        EXPECT_EQ(c.heading, Between(page, "<h1>", "</h1>")) << target;
        EXPECT_GT(VisibleText(page).size(), 600u) << target << " explains little";
    }
    EXPECT_EQ(std::size(cases), targets.size()) << "a context id that no Help button uses";
}

TEST(HelpFile, ImportProgramPageKeepsItsName) {
    // The import program opens this page by name ("KVFAXH.CHM::/import.htm").
    Chm chm;
    ASSERT_NE(nullptr, chm.file);
    std::string page = Big5ToUtf8(chm.Read("/import.htm"));
    EXPECT_EQ("匯入受信方", Between(page, "<h1>", "</h1>"));
    EXPECT_GT(VisibleText(page).size(), 600u);
}

int CollectLinks(chmFile*, chmUnitInfo* ui, void* context) {
    auto* paths = static_cast<std::vector<std::string>*>(context);
    paths->push_back(ui->path);
    return CHM_ENUMERATOR_CONTINUE;
}

// Resolves a relative link against the folder of the page that holds it.
std::string Resolve(const std::string& from, const std::string& link) {
    std::vector<std::string> parts;
    std::string folder = from.substr(0, from.rfind('/') + 1) + link;
    size_t start = 1;
    while (start <= folder.size()) {
        size_t end = folder.find('/', start);
        if (end == std::string::npos) end = folder.size();
        std::string part = folder.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out;
    for (const auto& p : parts) out += "/" + p;
    return out;
}

TEST(HelpFile, EveryLinkInsideTheFileResolves) {
    Chm chm;
    ASSERT_NE(nullptr, chm.file);
    std::vector<std::string> paths;
    chm_enumerate(chm.file, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, CollectLinks, &paths);

    // href and src of the pages, "Local" of the contents and the index.
    std::regex linkPattern(R"re((?:href|src)\s*=\s*"([^"]*)"|name="Local"\s+value="([^"]*)")re", std::regex::icase);
    int pages = 0, links = 0;
    for (const std::string& path : paths) {
        std::string ext = path.substr(path.rfind('.') + 1);
        if (ext != "htm" && ext != "hhc" && ext != "hhk") continue;
        ++pages;
        std::string text = chm.Read(path);
        EXPECT_FALSE(Big5ToUtf8(text).empty()) << path << " is not Big5";
        for (std::sregex_iterator m(text.begin(), text.end(), linkPattern), end; m != end; ++m) {
            std::string link = (*m)[1].matched ? (*m)[1].str() : (*m)[2].str();
            if (link.rfind("http:", 0) == 0 || link.rfind("https:", 0) == 0 || link.rfind("mailto:", 0) == 0) {
                ADD_FAILURE() << path << " leaves the file: " << link;
                continue;
            }
            ++links;
            std::string fragment;
            if (size_t hash = link.find('#'); hash != std::string::npos) {
                fragment = link.substr(hash + 1);
                link.erase(hash);
            }
            std::string target = link.empty() ? path : Resolve(path, link);
            ASSERT_TRUE(chm.Has(target)) << path << " links to " << target << ", which is not in the file";
            if (!fragment.empty()) {
                std::string page = chm.Read(target);
                EXPECT_TRUE(page.find("name=\"" + fragment + "\"") != std::string::npos ||
                            page.find("id=\"" + fragment + "\"") != std::string::npos)
                    << path << " links to " << target << "#" << fragment << ", which has no such anchor";
            }
        }
    }
    EXPECT_GE(pages, 13);  // eleven pages, the contents and the index
    EXPECT_GT(links, 100);
}

}  // namespace
