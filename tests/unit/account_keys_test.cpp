// Account keys: formed and split as the lists and the store use them.
#include <gtest/gtest.h>

#include <string>

#include "phonebook_ui/account_keys.h"

namespace {

// An individual line splits at its last blank into a name and the fax inside the angle brackets. A
// group line is a name in square brackets with no fax part.
TEST(AccountKeys, SplitListText) {
    struct Case {
        std::u16string text;
        bool individual;
        std::u16string name, fax;
    } cases[] = {
        {u"王小明 <02-2345>", true, u"王小明", u"02-2345"},
        {u"Anna Lee Wu <9>", true, u"Anna Lee Wu", u"9"},      // the last blank splits
        {u" <12345>", true, u"", u"12345"},                    // an empty name
        {u"Bob <>", true, u"Bob", u""},                        // nothing between the brackets
        {u"Carl <'123'>", true, u"Carl", u"'123'"},            // a speed-dial line
        {u"[業務部]", false, u"業務部", u""},
        {u"[A]B]", false, u"A", u""},                          // the first ']' ends the name
        {u"[]", false, u"", u""},
        {u"[" + std::u16string(40, u'x') + u"]", false, std::u16string(30, u'x'), u""},  // cut to 30
    };
    for (const Case& c : cases) {
        // The buffers start non-empty and fax is then emptied. A case therefore passes only if
        // SplitListText overwrites the name, even with an empty one, and leaves fax alone when
        // passed null for a group.
        FaxWChar name[kAccountPartCap] = {1}, fax[kAccountPartCap] = {1};
        fax[0] = 0;
        SplitListText(c.text.c_str(), name, c.individual ? fax : nullptr);
        EXPECT_EQ(c.name, std::u16string(name));
        EXPECT_EQ(c.fax, std::u16string(fax));
    }
}

// Formatted keys must split back into the same parts. This includes a 30-character name with a
// 30-digit fax, which must fit kListKeyCap together with the blank and the angle brackets.
TEST(AccountKeys, FormattedKeysSplitBack) {
    FaxWChar key[kListKeyCap];
    FormatIndividualKey(u"", u"123", key);
    EXPECT_EQ(u" <123>", std::u16string(key));
    std::u16string longest = std::u16string(30, u'名');
    FormatIndividualKey(longest.c_str(), std::u16string(30, u'9').c_str(), key);
    EXPECT_EQ(longest + u" <" + std::u16string(30, u'9') + u">", std::u16string(key));
    FaxWChar name[kAccountPartCap], fax[kAccountPartCap];
    SplitListText(key, name, fax);
    EXPECT_EQ(longest, std::u16string(name));
    EXPECT_EQ(std::u16string(30, u'9'), std::u16string(fax));

    FormatGroupKey(u"業務部", key);
    EXPECT_EQ(u"[業務部]", std::u16string(key));
}

}  // namespace
