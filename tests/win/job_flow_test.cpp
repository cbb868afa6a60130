// Whole jobs as the driver runs them: StartDocFax / StartDocFaxEx through
// dialogs 101 and 108 to the exact bytes of the job text.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "job_fixture.h"

namespace {

// Every per-recipient attribute line starts with this prefix and ends with a closing quote and a
// newline.
const std::string kPrefix = "@PJL SET JOBATTR=\"@FAEN=";

// The recipient dialog keeps its FaxContext in DWLP_USER. The cases edit entries through it to set
// fields the recipient dialog itself does not set.
FaxContext* ContextOf(HWND dialog) { return reinterpret_cast<FaxContext*>(GetWindowLongPtrW(dialog, DWLP_USER)); }

// Describes one job: the flags given to StartDocFax, the actions on each dialog, and the exact
// expected bytes of the job text.
struct JobCase {
    const char* what;
    DWORD flags;
    std::function<void(HWND)> recipients;  // acts on dialog 101, before OK
    std::function<void(HWND)> confirm;     // acts on dialog 108, before 確定
    std::string text;
};

// A default entry yields number{20}{30}. The other cases show how each setting changes the braces.
TEST(FaxJob, RunsFromTheDriversCallToTheJobText) {
    const JobCase cases[] = {
        {"one recipient", 0, [](HWND d) { AddRecipient(d, L"ABC", L"03-1234-5678"); }, nullptr,
         "ABC\n03-1234-5678\n" + kPrefix + "03-1234-5678{20}{30}\"\n"},
        {"letters dial as digits", 0, [](HWND d) { AddRecipient(d, L"", L"02-goodfax"); }, nullptr,
         "\xA6\x57\xBA\xD9\xA4\xA3\xA9\xFA\n02-4663329\n" + kPrefix + "02-4663329{20}{30}\"\n"},
        {"several recipients", 0,
         [](HWND d) {
             AddRecipient(d, L"ABC", L"0312345678");
             AddRecipient(d, L"王小明", L"0223456789");
             // A speed-dial entry of 12 is written as '012', quoted and padded to three digits,
             // with no braces.
             AddRecipient(d, L"", L"12", true);
         },
         nullptr,
         "ABC\xA9\x4D\xA8\xE4\xA5\x4C" "2\xA4\x48\n0312345678,...\n" + kPrefix + "0312345678{20}{30}\"\n" + kPrefix +
             "0223456789{20}{30}\"\n" + kPrefix + "'012'\"\n"},
        {"speed dial first, no name", kFaxFlagSpeedDial999, [](HWND d) { AddRecipient(d, L"", L"999", true); }, nullptr,
         "\xA6\x57\xBA\xD9\xA4\xA3\xA9\xFA\n\xB5\x75\xC1\x59\xBC\xB7\xB8\xB9#999\n" + kPrefix + "'999'\"\n"},
        {"relay broadcast", 0,
         [](HWND d) {
             AddRecipient(d, L"R", L"0312345678");
             // The entry is edited after AddRecipient has filled in its defaults and before OK
             // builds the text.
             RecipientEntry& e = ContextOf(d)->recipients[0];
             e.specialMode = '1';
             strcpy(e.relayStationId, "5");
             e.relayPrint = '1';
             e.relayDestCount = 2;
             memcpy(e.relayDests, "0050#3", 6);
         },
         nullptr, "R\n0312345678\n" + kPrefix + "0312345678{100051000500#3}{20}{30}\"\n"},
        {"mailbox", 0,
         [](HWND d) {
             AddRecipient(d, L"M", L"0312345678");
             RecipientEntry& e = ContextOf(d)->recipients[0];
             e.specialMode = '4';
             strcpy(e.mailboxId, "7");
         },
         nullptr, "M\n0312345678\n" + kPrefix + "0312345678{20}{30}{40007}\"\n"},
        {"F-code", 0,
         [](HWND d) {
             AddRecipient(d, L"F", L"0312345678");
             strcpy(ContextOf(d)->recipients[0].fCode, "12#");
         },
         nullptr, "F\n0312345678\n" + kPrefix + "0312345678{20}{30}{512#}\"\n"},
        {"G4 allowed", kFaxFlagAllowG4,
         [](HWND d) {
             AddRecipient(d, L"G", L"1");
             // commMode 2 yields {34} only when kFaxFlagAllowG4 is passed; the next case shows
             // that without the flag the text keeps {30}.
             ContextOf(d)->recipients[0].commMode = 2;
         },
         nullptr, "G\n1\n" + kPrefix + "1{20}{34}\"\n"},
        {"G4 not allowed", 0,
         [](HWND d) {
             AddRecipient(d, L"G", L"1");
             ContextOf(d)->recipients[0].commMode = 2;
         },
         nullptr, "G\n1\n" + kPrefix + "1{20}{30}\"\n"},
        {"international", 0,
         [](HWND d) {
             AddRecipient(d, L"I", L"1");
             // commMode 1 yields {32} without any flag.
             ContextOf(d)->recipients[0].commMode = 1;
         },
         nullptr, "I\n1\n" + kPrefix + "1{20}{32}\"\n"},
        {"delayed send", 0, [](HWND d) { AddRecipient(d, L"D", L"1"); },
         [](HWND d) {
             // A delayed send appends its own @DESE line, with the hour and minute zero-padded, so
             // 9 and 5 become 09:05.
             Click(d, IDC_CONFIRM_DELAYED);
             FocusControl(d, IDC_CONFIRM_HOUR);
             TypeText(d, IDC_CONFIRM_HOUR, L"9");
             FocusControl(d, IDC_CONFIRM_MINUTE);
             TypeText(d, IDC_CONFIRM_MINUTE, L"5");
             FocusControl(d, IDC_CONFIRM_SEND);
         },
         "D\n1\n" + kPrefix + "1{20}{30}\"\n@PJL SET JOBATTR=\"@DESE=09:05\"\n"},
    };
    // Each case gets a fresh DialogDriver, and its two handlers take dialog 101 and then dialog
    // 108, in the order the dialogs open.
    for (const JobCase& c : cases) {
        DialogDriver d;
        d.OnNextDialog([&](HWND dlg) {
            c.recipients(dlg);
            Click(dlg, IDOK);
        });
        d.OnNextDialog([&](HWND dlg) {
            if (c.confirm) c.confirm(dlg);
            Click(dlg, IDC_CONFIRM_SEND);
        });
        // The buffer holds kFaxJobTextMax bytes plus one wide character. It is passed as wide
        // characters but filled with narrow bytes, which is why it is read back as char below.
        std::vector<wchar_t> buffer(kFaxJobTextMax / 2 + 1, L'\0');
        wcscpy(buffer.data(), L"");
        // StartDocFax returns 1 when the job is sent.
        EXPECT_EQ(1, StartDocFax(nullptr, nullptr, buffer.data(), c.flags)) << c.what;
        EXPECT_EQ(c.text, std::string(reinterpret_cast<const char*>(buffer.data()))) << c.what;
        EXPECT_EQ(2u, d.dialogs.size()) << c.what;
        EXPECT_EQ(0, d.timeouts) << c.what;
    }
}

// The transmission settings chosen in their own dialog, as a user does,
// reach the job text.
TEST(FaxJob, TransmissionSettingsFromTheirDialog) {
    struct Case {
        const char* what;
        DWORD flags;
        std::function<void(HWND)> settings;  // acts on dialog 104, before OK
        std::string line;
    } cases[] = {
        {"mailbox with password", 0,
         [](HWND d) {
             // The mailbox password 1234 does not appear as plain digits. It is written encoded
             // after the mailbox id inside {4...}.
             Click(d, IDC_COMM_MAILBOX_SEND);
             SetText(d, IDC_COMM_MAILBOX_ID, L"7");
             SetText(d, IDC_COMM_MAILBOX_PASSWORD, L"1234");
         },
         "0312345678{20}{30}{40007emR1bA==}"},
        {"relay broadcast", 0,
         [](HWND d) {
             Click(d, IDC_COMM_RELAY_SEND);
             SetText(d, IDC_COMM_RELAY_STATION, L"5");
             Click(d, IDC_COMM_RELAY_PRINT);
             SetText(d, IDC_COMM_DEST, L"5");
             Click(d, IDC_COMM_DEST_ADD);
             Click(d, IDC_COMM_GROUP_SEND);
             SetText(d, IDC_COMM_DEST, L"3");
             // The relay settings produce the same braces as the relay case that writes the entry
             // fields directly.
             Click(d, IDC_COMM_DEST_ADD);
         },
         "0312345678{100051000500#3}{20}{30}"},
        {"F-code and password", 0,
         [](HWND d) {
             SetText(d, IDC_COMM_FCODE, L"12#");
             SetText(d, IDC_COMM_FCODE_PASSWORD, L"1234");
         },
         "0312345678{20}{30}{512#}{6emR1bA==}"},
        {"international", 0, [](HWND d) { SelectComboItem(d, IDC_COMM_MODE, 1); }, "0312345678{20}{32}"},
        {"G4 allowed", kFaxFlagAllowG4, [](HWND d) { SelectComboItem(d, IDC_COMM_MODE, 2); },
         "0312345678{20}{34}"},
    };
    // The recipient handler queues the settings handler and then the confirm handler, each just
    // before the click that opens its dialog, so they are taken in that order.
    for (const Case& c : cases) {
        DialogDriver d;
        d.OnNextDialog([&](HWND dlg) {
            AddRecipient(dlg, L"R", L"0312345678");
            d.OnNextDialog([&](HWND settings) {
                c.settings(settings);
                Click(settings, IDOK);
            });
            // Opens dialog 104 modally; the click returns only after its OK.
            Click(dlg, IDC_RECIPIENT_COMM);
            d.OnNextDialog([](HWND confirm) { Click(confirm, IDC_CONFIRM_SEND); });
            Click(dlg, IDOK);
        });
        std::vector<wchar_t> buffer(kFaxJobTextMax / 2 + 1, L'\0');
        EXPECT_EQ(1, StartDocFax(nullptr, nullptr, buffer.data(), c.flags)) << c.what;
        EXPECT_EQ("R\n0312345678\n" + kPrefix + c.line + "\"\n",
                  std::string(reinterpret_cast<const char*>(buffer.data())))
            << c.what;
        // Three dialogs open (101, 104 and 108) and no message box appears.
        EXPECT_EQ(3u, d.dialogs.size()) << c.what;
        EXPECT_TRUE(d.boxes.empty()) << c.what;
        EXPECT_EQ(0, d.timeouts) << c.what;
    }
}

TEST(FaxJob, CancelInEitherDialogSendsNothing) {
    for (int cancelAt : {0, 1}) {
        for (bool ex : {false, true}) {
            DialogDriver d;
            d.OnNextDialog([&](HWND dlg) {
                AddRecipient(dlg, L"A", L"1");
                Click(dlg, cancelAt == 0 ? IDCANCEL : IDOK);
            });
            if (cancelAt == 1) d.OnNextDialog([](HWND dlg) { Click(dlg, IDC_CONFIRM_ABORT); });
            // The buffer comes in holding a registry subkey. After a cancel it holds the same
            // subkey without its trailing backslash.
            wchar_t buffer[kFaxJobTextMax / 2 + 1] = L"Software\\FaxUiTestNoSuchKey\\";
            FaxCoverText cover;
            // The 0xCD fill shows that StartDocFaxEx sets every text pointer to null rather than
            // leaving it untouched.
            memset(&cover, 0xCD, sizeof cover);
            int rc = ex ? StartDocFaxEx(nullptr, nullptr, buffer, kFaxFlagOfferCover, nullptr, &cover)
                        : StartDocFax(nullptr, nullptr, buffer, 0);
            EXPECT_EQ(0, rc);
            EXPECT_STREQ(L"Software\\FaxUiTestNoSuchKey", buffer);
            // A cancel in 101 stops after one dialog, and an abort in 108 stops after two.
            EXPECT_EQ(size_t(cancelAt + 1), d.dialogs.size());
            if (ex) {
                FaxWChar* blocks[] = {cover.recipientsText, cover.customRecipientText, cover.noteText,
                                      cover.senderNameText, cover.senderCompanyText, cover.senderFaxText,
                                      cover.senderTelText, cover.senderEmailText};
                for (FaxWChar* b : blocks) EXPECT_EQ(nullptr, b);
            }
        }
    }
}

// Fifty recipients with every field at its limit: the longest job text
// fits the driver's buffer of kFaxJobTextMax bytes.
TEST(FaxJob, LongestJobFitsTheDriversBuffer) {
    DialogDriver d;
    d.OnNextDialog([&](HWND dlg) {
        for (int i = 0; i < kMaxRecipients; ++i) {
            wchar_t number[31];
            // Numbers are 30 zero-padded digits; for example, i = 7 gives 29 zeros followed by 7.
            swprintf(number, 31, L"%030d", i);
            AddRecipient(dlg, std::wstring(15, L'傳').c_str(), number);
        }
        FaxContext* ctx = ContextOf(dlg);
        for (int i = 0; i < kMaxRecipients; ++i) {
            RecipientEntry& e = ctx->recipients[i];
            e.specialMode = '1';
            strcpy(e.relayStationId, "99");
            e.relayPrint = '1';
            e.relayDestCount = kMaxRelayDests;
            memset(e.relayDests, '9', sizeof e.relayDests);
            e.commMode = 1;
            memset(e.fCode, '#', 20);
            memset(e.fCodePassword, '9', 20);
        }
        // OK with many recipients shows a warning box, which is answered with IDOK before the
        // click.
        d.AnswerNextMessageBox(IDOK);  // the multi-recipient warning
        Click(dlg, IDOK);
    });
    d.OnNextDialog([&](HWND dlg) {
        EXPECT_EQ(50u, ListItems(dlg, IDC_CONFIRM_LIST).size());
        // Delayed send is checked without typing a time, which puts @DESE=00:00 on the last line.
        Click(dlg, IDC_CONFIRM_DELAYED);
        Click(dlg, IDC_CONFIRM_SEND);
    });
    const size_t guard = 256;
    // The bytes past kFaxJobTextMax are filled with 0xEE so the loop below catches any write
    // beyond the driver's limit.
    std::vector<unsigned char> buffer(kFaxJobTextMax + guard, 0xEE);
    buffer[0] = buffer[1] = 0;  // an empty subkey
    ASSERT_EQ(1, StartDocFax(nullptr, nullptr, reinterpret_cast<wchar_t*>(buffer.data()), 0));
    size_t length = strlen(reinterpret_cast<const char*>(buffer.data()));
    // The text and its terminating null must fit within kFaxJobTextMax bytes.
    EXPECT_LE(length + 1, size_t(kFaxJobTextMax));
    // The lower bound shows that the maximal fields really produced a long text.
    EXPECT_GT(length, size_t(9000));
    for (size_t i = length + 1; i < buffer.size(); ++i) ASSERT_EQ(0xEE, buffer[i]) << i;
    std::string text(reinterpret_cast<const char*>(buffer.data()), length);
    // The last 31 bytes are the delayed-send line including its newline.
    EXPECT_EQ(std::string("@PJL SET JOBATTR=\"@DESE=00:00\"\n"), text.substr(text.size() - 31));
}

}  // namespace
