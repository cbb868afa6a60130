// The module's exports: DllMain and the entry points of the driver.
#include <windows.h>
#include <commctrl.h>
#include <stdlib.h>
#include <string.h>

#include "resource_ids.h"
#include "cover/win/cover_sheet.h"
#include "job/job_text.h"
#include "faxui.h"
#include "help.h"
#include "module.h"

namespace {

HINSTANCE g_moduleInstance;

// calloc zeroes every field before InitFaxContext runs. A null result makes each entry point
// return 0.
FaxContext* NewContext() { return static_cast<FaxContext*>(calloc(1, sizeof(FaxContext))); }

// Steps shared by both job entry points: phonebook folder, options, and
// the two dialogs; the job text replaces the caller's buffer on success.
int RunJob(HWND owner, LPWSTR buffer, DWORD flags, FaxContext* ctx) {
    // A missing or unloadable phonebook folder only sets noPhonebook; the job still goes on.
    if (buffer[0] == L'\0' || !LoadPhonebookFolder(buffer, ctx)) ctx->noPhonebook = 1;
    // An option is allowed only when it is both in optionMask and requested in flags.
    ctx->allowedOptions = ctx->optionMask & flags;
    ctx->recipientMode = 1;
    if (RunDialog(IDD_RECIPIENTS, owner, RecipientDlgProc, ctx) <= 0) return 0;
    // The cover texts are filled before the confirmation dialog. If that dialog is cancelled,
    // their blocks are released again.
    FillCoverTexts(ctx->coverText, ctx);
    if (RunDialog(IDD_CONFIRM, owner, FaxPromptDlgProc, ctx) <= 0) {
        FreeAllocatedMemory_Fax(ctx->coverText);
        return 0;
    }
    // Only on confirmation is the caller's buffer overwritten with the job text, written as bytes.
    WriteJobAttributes(reinterpret_cast<char*>(buffer), ctx);
    return 1;
}

}  // namespace

HINSTANCE ModuleInstance() { return g_moduleInstance; }
void SetModuleInstance(HINSTANCE instance) { g_moduleInstance = instance; }

INT_PTR RunDialog(int resourceId, HWND owner, DLGPROC proc, FaxContext* ctx) {
    // The dialogs use the up-down control of the common controls.
    static bool controlsReady = false;
    // The flag stays false after a failed initialisation, so the next call tries again.
    if (!controlsReady) {
        INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS};
        controlsReady = InitCommonControlsEx(&controls) != FALSE;
    }
    // ctx reaches the dialog procedure as the lParam of WM_INITDIALOG.
    return DialogBoxParamW(g_moduleInstance, MAKEINTRESOURCEW(resourceId), owner, proc,
                           reinterpret_cast<LPARAM>(ctx));
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_moduleInstance = instance;
        // The pending help path starts empty once per load of the module into a process.
        ClearPendingHelpPath();
    }
    return TRUE;
}

extern "C" int WINAPI StartDocFax(LPVOID, HWND owner, LPWSTR buffer, DWORD flags) {
    if (!buffer) return 0;
    FaxContext* ctx = NewContext();
    if (!ctx) return 0;
    InitFaxContext(ctx, nullptr, flags, nullptr);
    int result = RunJob(owner, buffer, flags, ctx);
    // The context is freed right after the dialogs, so nothing in it outlives the call.
    free(ctx);
    return result;
}

extern "C" int WINAPI StartDocFaxEx(LPVOID, HWND owner, LPWSTR buffer, DWORD flags, HANDLE printer,
                                    FaxCoverText* cover) {
    // When the cover flag is set, the caller must supply the cover structure.
    if (!cover && (flags & kFaxFlagOfferCover)) return 0;
    if (!buffer) return 0;
    FaxContext* ctx = NewContext();
    if (!ctx) return 0;
    InitFaxContext(ctx, cover, flags, printer);
    int result = RunJob(owner, buffer, flags, ctx);
    free(ctx);
    return result;
}

extern "C" int WINAPI uiPhonebook(HWND owner, LPWSTR buffer) {
    if (!buffer) return 0;
    FaxContext* ctx = NewContext();
    if (!ctx) return 0;
    InitFaxContext(ctx, nullptr, 0, nullptr);
    int result = 0;
    if (buffer[0] != L'\0' && LoadPhonebookFolder(buffer, ctx)) {
        ctx->recipientMode = 0;
        INT_PTR rc = RunDialog(IDD_PHONEBOOK, owner, PhonebookDlgProc, ctx);
        // Any dialog result other than 0 and -1 counts as success.
        result = (rc != 0 && rc != -1) ? 1 : 0;
    }
    free(ctx);
    return result;
}

extern "C" int WINAPI FreeAllocatedMemory_Fax(FaxCoverText* cover) {
    if (!cover) return 0;
    FaxWChar** blocks[] = {
        &cover->recipientsText, &cover->customRecipientText, &cover->noteText,
        &cover->senderNameText, &cover->senderCompanyText,   &cover->senderFaxText,
        &cover->senderTelText,  &cover->senderEmailText,
    };
    int allReleased = 1;
    // GlobalFree returns null on success, and then the pointer is cleared. A failed free keeps its
    // pointer and makes the result 0. Null blocks are skipped, so a repeat call after a full
    // release returns 1.
    for (FaxWChar** block : blocks) {
        if (!*block) continue;
        if (GlobalFree(static_cast<HGLOBAL>(*block)) == nullptr) *block = nullptr;
        else allReleased = 0;
    }
    return allReleased;
}
