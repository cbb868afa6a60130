// The cover texts that StartDocFaxEx hands to the driver: which blocks are
// made, how they are broken, and that they break where the preview does.
#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "cover/win/cover_sheet.h"
#include "job_fixture.h"

namespace {

// Indexes the eight block pointers as an array starting at recipientsText. As the checks below use
// it, index 0 is recipientsText and index 2 is noteText.
FaxWChar** Blocks(FaxCoverText& cover) { return &cover.recipientsText; }

// Every block must be a global memory block of exactly kCoverTextBlockSize bytes. Its text is read
// up to the first null, but never past kCoverBlockUnits characters.
std::wstring Block(const FaxWChar* block) {
    EXPECT_NE(nullptr, block);
    if (!block) return L"";
    EXPECT_EQ(SIZE_T(kCoverTextBlockSize), GlobalSize(GlobalHandle(block)));
    return std::wstring(block, wcsnlen(block, kCoverBlockUnits));
}

// Splits only at '\n' and drops the empty piece after a trailing line feed. For example, "a\nb\n"
// gives {"a","b"} and "a\n\nb" gives {"a","","b"}.
std::vector<std::wstring> Lines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    size_t start = 0;
    for (size_t lf; (lf = text.find(L'\n', start)) != std::wstring::npos; start = lf + 1)
        lines.push_back(text.substr(start, lf - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// Replaces the whole recipient list; each name must fit the name field.
void SetNames(FaxContext* ctx, std::initializer_list<const char*> names) {
    ctx->recipientCount = 0;
    for (const char* name : names) strcpy(ctx->recipients[ctx->recipientCount++].name, name);
}

TEST(CoverTexts, BlocksOfTheChosenParts) {
    TestJob job(kFaxFlagOfferCover, true);
    SetNames(job.ctx, {"Ann", "Bo", "Cy"});
    wcscpy(job.ctx->senderName, L"陳大文");
    wcscpy(job.ctx->senderTel, L"02-5555");

    // No cover sheet chosen: nothing is made.
    EXPECT_EQ(0, FillCoverTexts(&job.cover, job.ctx));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(nullptr, Blocks(job.cover)[i]) << i;
    EXPECT_EQ(0, FillCoverTexts(nullptr, job.ctx));
    // Freeing a record whose pointers are all null still returns 1.
    EXPECT_EQ(1, FreeAllocatedMemory_Fax(&job.cover));

    // The set-up's choices: all recipients, an empty note, no sender.
    job.cover.printCover = 1;
    ASSERT_EQ(1, FillCoverTexts(&job.cover, job.ctx));
    // Every recipient name, the last included, is followed by "; ".
    EXPECT_EQ(L"Ann; Bo; Cy; ", Block(job.cover.recipientsText));
    EXPECT_EQ(L"", Block(job.cover.noteText));
    for (int i : {1, 3, 4, 5, 6, 7}) EXPECT_EQ(nullptr, Blocks(job.cover)[i]) << i;
    EXPECT_EQ(1, FreeAllocatedMemory_Fax(&job.cover));
    // Freeing resets each pointer to null, so the record can be filled again.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(nullptr, Blocks(job.cover)[i]) << i;

    // The custom text and the sender, without labels; 20 note lines give 15.
    job.cover.recipientDisplay = 2;
    job.ctx->coverRecipientMode = 1;
    wcscpy(job.ctx->coverRecipientText, L"各位");
    job.cover.showSender = 1;
    std::wstring note, first15;
    for (int i = 1; i <= 20; ++i) {
        std::wstring line = L"第" + std::to_wstring(i) + L"行";
        // The 20 lines are joined by '\n'. Only the first 15 come back, each ending in '\n',
        // including the fifteenth.
        note += line + (i < 20 ? L"\n" : L"");
        if (i <= 15) first15 += line + L"\n";
    }
    wcscpy(job.ctx->coverNote, note.c_str());
    ASSERT_EQ(1, FillCoverTexts(&job.cover, job.ctx));
    EXPECT_EQ(nullptr, job.cover.recipientsText);
    // With recipientDisplay 2, only the custom block is made, and it holds the text without a
    // label.
    EXPECT_EQ(L"各位", Block(job.cover.customRecipientText));
    EXPECT_EQ(first15, Block(job.cover.noteText));
    EXPECT_EQ(L"陳大文", Block(job.cover.senderNameText));
    EXPECT_EQ(L"02-5555", Block(job.cover.senderTelText));
    // Sender fields left empty still get a block each, holding an empty string.
    EXPECT_EQ(L"", Block(job.cover.senderFaxText));
    EXPECT_EQ(L"", Block(job.cover.senderCompanyText));
    EXPECT_EQ(L"", Block(job.cover.senderEmailText));
    EXPECT_EQ(1, FreeAllocatedMemory_Fax(&job.cover));
}

TEST(CoverTexts, LongTextsBreakWhereThePreviewBreaks) {
    TestJob job(kFaxFlagOfferCover, true);
    job.ctx->recipientCount = kMaxRecipients;
    for (int i = 0; i < kMaxRecipients; ++i) {
        RecipientEntry& e = job.ctx->recipients[i];
        // Each name is "NN " followed by 13 two-byte characters: 3 + 26 = 29 bytes.
        snprintf(e.name, sizeof e.name, "%02d ", i);
        for (int k = 0; k < 13; ++k) memcpy(e.name + 3 + 2 * k, k % 2 ? "\xA4\xFD" : "\xB6\xC7", 2);
    }
    // The note mixes a long run without spaces, a long word, an empty line and filler, and is cut
    // to exactly 2560 characters, the note's limit.
    std::wstring note = L"一個很長的備註，" + std::wstring(300, L'長') + L" word " +
                        std::wstring(200, L'w') + L"\r\n\r\nEnd of the note, after an empty line. ";
    while (note.size() < 2560) note += L"filler text ";
    note.resize(2560);
    std::vector<std::wstring> previewNames, previewNote;
    DialogDriver d;
    d.OnNextDialog([&](HWND dlg) {
        SetText(dlg, IDC_COVER_NOTE, note.c_str());
        LOGFONTW chosen;
        ASSERT_EQ(1, ChooseCoverFont(120, 1.0, 75, &chosen));
        HFONT font = CreateFontIndirectW(&chosen);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, font);
        std::vector<PlacedText> placed;
        LayoutPreviewTexts(ModuleInstance(), dlg, dc, job.ctx, &placed);
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(font);
        // Entry 0 is the recipients label and is skipped. Entries before "備註:" are name lines, and
        // entries after it are note lines.
        bool inNote = false;
        for (size_t i = 1; i < placed.size(); ++i) {
            if (placed[i].text == L"備註:") {
                inNote = true;
                continue;
            }
            (inNote ? previewNote : previewNames).push_back(placed[i].text);
        }
        Click(dlg, IDOK);
    });
    // OK stores the typed note in the context, so FillCoverTexts below works from the same text
    // the preview laid out.
    ASSERT_EQ(IDOK, RunDialog(IDD_COVER_SETUP, nullptr, CoverSetupDlgProc, job.ctx));
    EXPECT_EQ(25u, previewNames.size());
    EXPECT_EQ(15u, previewNote.size());

    job.cover.printCover = 1;
    ASSERT_EQ(1, FillCoverTexts(&job.cover, job.ctx));
    // Lines removes the '\n' breaks, so the blocks must break exactly where the preview's lines
    // do.
    EXPECT_EQ(previewNames, Lines(Block(job.cover.recipientsText)));
    EXPECT_EQ(previewNote, Lines(Block(job.cover.noteText)));
    EXPECT_EQ(1, FreeAllocatedMemory_Fax(&job.cover));
}

TEST(CoverTexts, StartDocFaxExHandsThemToTheCaller) {
    // Both answers to the confirm dialog are tried. Three dialogs are queued in order: the send
    // dialog, the set-up opened by its settings button, and the confirm dialog.
    for (bool confirm : {true, false}) {
        DialogDriver d;
        d.OnNextDialog([](HWND dlg) {
            AddRecipient(dlg, L"Ann", L"123");
            AddRecipient(dlg, L"Bo", L"456");
            Click(dlg, IDC_COVER_YES);
            Click(dlg, IDC_COVER_SETTINGS);
            Click(dlg, IDOK);
        });
        d.OnNextDialog([](HWND dlg) {
            SetText(dlg, IDC_COVER_NOTE, L"請查收");
            Click(dlg, IDC_COVER_SHOW_SENDER);
            Click(dlg, IDOK);
        });
        d.OnNextDialog([confirm](HWND dlg) { Click(dlg, confirm ? IDC_CONFIRM_SEND : IDC_CONFIRM_ABORT); });
        wchar_t buffer[kFaxJobTextMax / 2 + 1] = L"Software\\FaxUiTestNoSuchKey";
        FaxCoverText cover;
        // Filling the record with 0xCD first shows that StartDocFaxEx writes every field checked
        // below instead of leaving what was there.
        memset(&cover, 0xCD, sizeof cover);
        int rc = StartDocFaxEx(nullptr, nullptr, buffer, kFaxFlagOfferCover, nullptr, &cover);
        EXPECT_EQ(3u, d.dialogs.size());
        EXPECT_EQ(0, d.timeouts);
        EXPECT_EQ(1u, cover.printCover);
        EXPECT_EQ(1, cover.showSender);
        // Aborting returns 0 and makes no block, yet printCover and showSender still hold the
        // choices made.
        if (!confirm) {
            EXPECT_EQ(0, rc);
            for (int i = 0; i < 8; ++i) EXPECT_EQ(nullptr, Blocks(cover)[i]) << i;
            continue;
        }
        EXPECT_EQ(1, rc);
        EXPECT_EQ(L"Ann; Bo; ", Block(cover.recipientsText));
        EXPECT_EQ(L"請查收", Block(cover.noteText));
        EXPECT_EQ(L"", Block(cover.senderNameText));  // no printer: no stored sender
        EXPECT_EQ(nullptr, cover.customRecipientText);
        // The caller owns the blocks StartDocFaxEx made and must free them.
        EXPECT_EQ(1, FreeAllocatedMemory_Fax(&cover));
        for (int i = 0; i < 8; ++i) EXPECT_EQ(nullptr, Blocks(cover)[i]) << i;
    }
}

}  // namespace
