// A job context as the entry points set it up, and the recipient dialog
// run on it, for the dialog tests.
#ifndef FAX_JOB_FIXTURE_H
#define FAX_JOB_FIXTURE_H

#include <windows.h>

#include <stdlib.h>
#include <string>

#include "resource_ids.h"
#include "faxui.h"
#include "job/fax_context.h"
#include "job/win/module.h"
#include "support/win/dialog_driver.h"

struct TestJob {
    FaxContext* ctx;
    FaxCoverText cover = {};
    explicit TestJob(DWORD flags = 0, bool withCover = false) {
        ctx = static_cast<FaxContext*>(calloc(1, sizeof(FaxContext)));
        InitFaxContext(ctx, withCover ? &cover : nullptr, flags, nullptr);
        ctx->noPhonebook = 1;
        ctx->allowedOptions = ctx->optionMask & flags;
        ctx->recipientMode = 1;
    }
    ~TestJob() { free(ctx); }
    TestJob(const TestJob&) = delete;
    TestJob& operator=(const TestJob&) = delete;
    INT_PTR RunRecipients() { return RunDialog(IDD_RECIPIENTS, nullptr, RecipientDlgProc, ctx); }
    INT_PTR RunConfirm() { return RunDialog(IDD_CONFIRM, nullptr, FaxPromptDlgProc, ctx); }
};

// Types a recipient into dialog 101 and adds it, as a user does.
inline void AddRecipient(HWND dialog, const wchar_t* name, const wchar_t* number, bool speedDial = false) {
    if (IsChecked(dialog, IDC_RECIPIENT_SPEED_DIAL) != speedDial) Click(dialog, IDC_RECIPIENT_SPEED_DIAL);
    SetText(dialog, IDC_RECIPIENT_NAME, L"");
    TypeText(dialog, IDC_RECIPIENT_NAME, name);
    SetText(dialog, IDC_RECIPIENT_NUMBER, L"");
    TypeText(dialog, IDC_RECIPIENT_NUMBER, number);
    Click(dialog, IDC_RECIPIENT_ADD);
}

inline std::string Bytes(const char* text) { return std::string(text); }

#endif
