#include "lumen/win32/task_dialog.hpp"

#include "platform/windows/system_error_text.hpp"
#include "platform/windows/wide_text.hpp"

#include <windows.h>
#include <commctrl.h>

#include <array>
#include <system_error>
#include <thread>

namespace lumen::win32 {

namespace {

// Identifiers of the buttons that carry the labels of CustomButtons.
constexpr int kCustomOk = 100;
constexpr int kCustomCancel = 101;

PCWSTR main_icon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Warning: return TD_WARNING_ICON;
        case MessageIcon::Error: return TD_ERROR_ICON;
        case MessageIcon::Information: break;
    }
    return TD_INFORMATION_ICON;
}

TASKDIALOG_COMMON_BUTTON_FLAGS common_buttons(StockButtons buttons) {
    switch (buttons) {
        case StockButtons::OkCancel: return TDCBF_OK_BUTTON | TDCBF_CANCEL_BUTTON;
        case StockButtons::YesNo: return TDCBF_YES_BUTTON | TDCBF_NO_BUTTON;
        case StockButtons::Ok: break;
    }
    return TDCBF_OK_BUTTON;
}

bool is_confirming(int pressed) { return pressed == IDOK || pressed == IDYES || pressed == kCustomOk; }

}  // namespace

base::Result<bool, std::string> run_task_dialog(const MessageDialogSpec& spec) {
    const std::wstring title = platform::windows::widen(spec.title);
    const std::wstring message = platform::windows::widen(spec.message);

    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = nullptr;
    // Escape and the close box answer IDCANCEL even when no Cancel button is shown.
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION;
    config.pszWindowTitle = title.c_str();
    config.pszMainIcon = main_icon(spec.icon);
    config.pszContent = message.c_str();

    std::wstring ok_label;
    std::wstring cancel_label;
    std::array<TASKDIALOG_BUTTON, 2> buttons{};
    if (const auto* stock = std::get_if<StockButtons>(&spec.buttons)) {
        config.dwCommonButtons = common_buttons(*stock);
        config.nDefaultButton = *stock == StockButtons::YesNo ? IDYES : IDOK;
    } else {
        const auto& custom = std::get<CustomButtons>(spec.buttons);
        ok_label = platform::windows::widen(custom.ok_label);
        buttons[0] = {kCustomOk, ok_label.c_str()};
        config.cButtons = 1;
        if (custom.cancel_label) {
            cancel_label = platform::windows::widen(*custom.cancel_label);
            buttons[1] = {kCustomCancel, cancel_label.c_str()};
            config.cButtons = 2;
        }
        config.pButtons = buttons.data();
        config.nDefaultButton = kCustomOk;
    }

    int pressed = 0;
    const HRESULT result = ::TaskDialogIndirect(&config, &pressed, nullptr, nullptr);
    if (FAILED(result)) {
        return base::err("the task dialog could not be shown: " +
                         platform::windows::system_error_text(static_cast<unsigned long>(result)));
    }
    return is_confirming(pressed);
}

base::Status<std::string> show_message_dialog(const MessageDialogSpec& spec, MessageAnswer on_answer) {
    try {
        std::thread([spec, on_answer = std::move(on_answer)] {
            const auto answer = run_task_dialog(spec);
            on_answer(answer.ok() && answer.value());
        }).detach();
    } catch (const std::system_error& error) {
        return base::err(std::string("the dialog thread could not be started: ") + error.what());
    }
    return base::ok();
}

}  // namespace lumen::win32
