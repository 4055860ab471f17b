#include "engine/error.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "engine/message_box.h"
#include "win_defs.h"

namespace {

const char* const error_messages[] = {
    "Warning!  Too many modules in zq_error",
    "Warning!  Module name over 40 characters.  Tisk Tisk.",
};

char module_names[ZQ_ERROR_MAX_MODULES][ZQ_ERROR_NAME_CHARS + 1];
ZQ_ERROR_TABLE module_tables[ZQ_ERROR_MAX_MODULES];
s32 registered_count = 0;
s32 current_module = 0;
s32 current_code = 0;
char detail_text[ZQ_ERROR_TEXT_SIZE];
s32 force_alerts = 0;
s32 error_module_id = -1;
const ZQ_CONFIG* error_config = nullptr;
// Guards everything above: the timer thread reports too (a failed allocation
// during a music render).
std::recursive_mutex registry_lock;
// The thread that ran zq_error_init; only it shows boxes.
std::thread::id main_thread;
// An alert raised on another thread, waiting for the main thread to show it;
// set by zq_error_report, emptied by zq_error_show_pending.
char pending_alert[ZQ_ERROR_TEXT_SIZE];

using RegistryLock = std::lock_guard<std::recursive_mutex>;

// Before init every thread counts as the main thread.
bool on_main_thread() { return main_thread == std::thread::id() || std::this_thread::get_id() == main_thread; }

// Copies at most `capacity - 1` characters and always terminates.
void copy_bounded(char* dst, size_t capacity, const char* src) {
    size_t n = strnlen(src, capacity - 1);
    memcpy(dst, src, n);
    dst[n] = '\0';
}

// What an alert shows for a module or code the registry does not know: a
// module whose registration failed keeps -1 as its id.
const char* message_text(s32 module_id, s32 code) {
    if (module_id < 0 || module_id >= registered_count) {
        return "";
    }
    const ZQ_ERROR_TABLE& table = module_tables[module_id];
    if (code < 0 || code >= table.count || !table.texts[code]) {
        return "";
    }
    return table.texts[code];
}

// The current error's alert text; empties the detail.
void compose_alert(char (&text)[ZQ_ERROR_TEXT_SIZE]) {
    const char* name = zq_error_module_name(current_module);
    // A longer text is cut at 255 characters.
    if (snprintf(text, sizeof text, "In module %s \n\n %s\n\n%s", name ? name : "",
                 message_text(current_module, current_code), detail_text) < 0) {
        text[0] = '\0';
    }
    detail_text[0] = '\0';
}

}  // namespace

s32 zq_error_init(const ZQ_CONFIG* config) {
    RegistryLock hold(registry_lock);
    main_thread = std::this_thread::get_id();
    pending_alert[0] = '\0';
    error_config = config;
    detail_text[0] = '\0';
    memset(module_names, 0, sizeof module_names);
    memset(module_tables, 0, sizeof module_tables);
    registered_count = 0;
    error_module_id = zq_error_register("Error", zq_error_table(error_messages));
    return 1;
}

s32 zq_error_deinit() {
    return 1;
}

s32 zq_error_register(const char* name, ZQ_ERROR_TABLE table) {
    RegistryLock hold(registry_lock);
    if (registered_count >= ZQ_ERROR_MAX_MODULES) {
        zq_error_report(error_module_id, error_config, 0);
        return -1;
    }
    if (!name) {
        name = "";
    }
    if (strlen(name) > static_cast<size_t>(ZQ_ERROR_NAME_CHARS)) {
        zq_error_report(error_module_id, error_config, 1);
    }
    s32 id = registered_count;
    copy_bounded(module_names[id], sizeof module_names[id], name);
    module_tables[id] = table;
    registered_count = id + 1;
    return id;
}

void zq_error_alert() {
    char text[ZQ_ERROR_TEXT_SIZE];
    {
        RegistryLock hold(registry_lock);
        compose_alert(text);
    }
    zq_message_box(text, "Alert", MB_ICONEXCLAMATION | MB_OK);
}

void zq_error_show_pending() {
    if (!on_main_thread()) return;
    char text[ZQ_ERROR_TEXT_SIZE];
    {
        RegistryLock hold(registry_lock);
        if (!pending_alert[0]) return;
        copy_bounded(text, sizeof text, pending_alert);
        pending_alert[0] = '\0';
    }
    zq_message_box(text, "Alert", MB_ICONEXCLAMATION | MB_OK);
}

void zq_error_alert_text(const char* text) {
    zq_message_box(text, "Alert", MB_ICONEXCLAMATION | MB_OK);
}

void zq_error_report(s32 module_id, const ZQ_CONFIG* config, s32 code) {
    zq_error_show_pending();
    bool show = false;
    {
        RegistryLock hold(registry_lock);
        current_module = module_id;
        current_code = code;
        show = zq_error_alerts_enabled(config ? config->show_errors : 0);
        // Off the main thread the box waits for the main thread; the first
        // waiting alert is kept.
        if (show && !on_main_thread() && !pending_alert[0]) {
            char text[ZQ_ERROR_TEXT_SIZE];
            compose_alert(text);
            copy_bounded(pending_alert, sizeof pending_alert, text);
        }
    }
    if (show && on_main_thread()) {
        zq_error_alert();
    }
}

void zq_error_set_detail(const char* text) {
    RegistryLock hold(registry_lock);
    copy_bounded(detail_text, sizeof detail_text, text ? text : "");
}

const char* zq_error_detail() {
    return detail_text;
}

bool zq_error_alerts_enabled(s32 show_errors) { return show_errors != 0 || force_alerts != 0; }

void zq_error_set_force(s32 force) {
    RegistryLock hold(registry_lock);
    force_alerts = force;
}

s32 zq_error_current_module() {
    RegistryLock hold(registry_lock);
    return current_module;
}

s32 zq_error_current_code() {
    RegistryLock hold(registry_lock);
    return current_code;
}

const char* zq_error_module_name(s32 module_id) {
    RegistryLock hold(registry_lock);
    if (module_id < 0 || module_id >= registered_count) {
        return nullptr;
    }
    return module_names[module_id];
}
