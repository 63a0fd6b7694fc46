/*
 * Builds a parentless GTK message dialog from a MessageDialogSpec, presents it and returns without
 * waiting for an answer. Stock buttons come from GTK's own button sets; custom ones are added as
 * plain labelled buttons tied to the Cancel and OK responses. A heap PendingAnswer holding the
 * caller's callback is stored as widget data and shared by the response and destroy handlers. The
 * callback therefore runs at most once: true only for an OK or Yes response, false for any other
 * response or for a dialog destroyed before one.
 */
#include "lumen/gtk/gtk_message_dialog.hpp"

#include <gtk/gtk.h>

namespace lumen::gtk {

namespace {

// Owned by the dialog widget; answers once, at the first response or at destruction.
struct PendingAnswer {
    MessageAnswer on_answer;
    bool answered = false;

    // The flag is set before the callback runs, so a later call, such as the destroy that follows
    // a response, finds it set and returns.
    void answer(bool confirmed) {
        if (answered) return;
        answered = true;
        on_answer(confirmed);
    }
};

// Cancel, No and closing the window all give false.
bool is_confirming(int response) { return response == GTK_RESPONSE_OK || response == GTK_RESPONSE_YES; }

// Answers before destroying, so the destroy handler that runs next does nothing.
void on_response(GtkDialog* dialog, int response, PendingAnswer* pending) {
    pending->answer(is_confirming(response));
    gtk_widget_destroy(GTK_WIDGET(dialog));
}

void on_destroy(GtkWidget*, PendingAnswer* pending) { pending->answer(false); }

void release_pending(gpointer data) { delete static_cast<PendingAnswer*>(data); }

// Information falls through to GTK_MESSAGE_INFO.
GtkMessageType message_type(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Warning: return GTK_MESSAGE_WARNING;
        case MessageIcon::Error: return GTK_MESSAGE_ERROR;
        case MessageIcon::Information: break;
    }
    return GTK_MESSAGE_INFO;
}

const char* icon_name(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Warning: return "dialog-warning";
        case MessageIcon::Error: return "dialog-error";
        case MessageIcon::Information: break;
    }
    return "dialog-information";
}

GtkButtonsType stock_buttons_type(StockButtons buttons) {
    switch (buttons) {
        case StockButtons::OkCancel: return GTK_BUTTONS_OK_CANCEL;
        case StockButtons::YesNo: return GTK_BUTTONS_YES_NO;
        case StockButtons::Ok: break;
    }
    return GTK_BUTTONS_OK;
}

// A button whose label is shown as written (no mnemonic underscores).
void add_labelled_button(GtkDialog* dialog, const std::string& label, int response) {
    GtkWidget* button = gtk_button_new_with_label(label.c_str());
    // Lets the button become the default widget when its response is made the default below.
    gtk_widget_set_can_default(button, TRUE);
    gtk_widget_show(button);
    gtk_dialog_add_action_widget(dialog, button, response);
}

void set_icon(GtkMessageDialog* dialog, MessageIcon icon) {
    GtkWidget* image = gtk_image_new_from_icon_name(icon_name(icon), GTK_ICON_SIZE_DIALOG);
    gtk_widget_show(image);
    // Deprecated, but GTK 3 message dialogs draw no icon otherwise.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_message_dialog_set_image(dialog, image);
    G_GNUC_END_IGNORE_DEPRECATIONS
}

}  // namespace

base::Status<std::string> show_message_dialog(const MessageDialogSpec& spec, MessageAnswer on_answer) {
    // Returns before any widget exists, so on_answer is dropped uncalled.
    if (gdk_display_get_default() == nullptr) return base::err(std::string("no display to show a dialog on"));

    // Null for CustomButtons; GTK then adds no buttons and the labelled ones are added below.
    const auto* stock = std::get_if<StockButtons>(&spec.buttons);
    // The message goes through "%s", so a % in it is shown as written.
    GtkWidget* widget = gtk_message_dialog_new(nullptr, static_cast<GtkDialogFlags>(0), message_type(spec.icon),
                                               stock != nullptr ? stock_buttons_type(*stock) : GTK_BUTTONS_NONE,
                                               "%s", spec.message.c_str());
    if (widget == nullptr) return base::err(std::string("the dialog could not be created"));
    GtkDialog* dialog = GTK_DIALOG(widget);

    // OK is the default for Ok, OkCancel and custom buttons; YesNo uses Yes.
    int default_response = GTK_RESPONSE_OK;
    if (stock != nullptr) {
        if (*stock == StockButtons::YesNo) default_response = GTK_RESPONSE_YES;
    } else {
        const auto& custom = std::get<CustomButtons>(spec.buttons);
        if (custom.cancel_label) add_labelled_button(dialog, *custom.cancel_label, GTK_RESPONSE_CANCEL);
        add_labelled_button(dialog, custom.ok_label, GTK_RESPONSE_OK);
    }
    gtk_dialog_set_default_response(dialog, default_response);
    gtk_window_set_title(GTK_WINDOW(widget), spec.title.c_str());
    gtk_window_set_position(GTK_WINDOW(widget), GTK_WIN_POS_CENTER);
    set_icon(GTK_MESSAGE_DIALOG(widget), spec.icon);

    // Ownership passes to the widget on the next line; release_pending deletes it with the
    // widget's data.
    auto* pending = new PendingAnswer{std::move(on_answer)};
    g_object_set_data_full(G_OBJECT(widget), "lumen-pending-answer", pending, release_pending);
    g_signal_connect(widget, "response", G_CALLBACK(on_response), pending);
    g_signal_connect(widget, "destroy", G_CALLBACK(on_destroy), pending);
    gtk_window_present(GTK_WINDOW(widget));
    return base::ok();
}

}  // namespace lumen::gtk
