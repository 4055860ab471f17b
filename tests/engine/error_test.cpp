/*
 * Drives the error module through its public calls: registration, reports, the kept detail text
 * and the alert boxes. The fixture has already started four modules, so the first id a test gets
 * is 4, and whatever would pop up is read back from the headless host's recorded boxes. A report
 * is checked in two places, the current module and code on one side and the boxes on the other,
 * because a silent report changes just the first. The fixture's configurations are zeroed, so a
 * test that wants boxes passes its own configuration, switches show_errors on or sets the force
 * flag.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine_fixture.h"

namespace {

// Index 2 has no text on purpose, and the table ends after index 3. Codes 2 and 4 therefore reach
// the two different ways a code can lack a message.
const char* const file_messages[] = {"malloc failed", "Could not open file", nullptr, "Could not read from file"};

class ErrorRegistryTest : public EngineTest {};

// Ids are handed out in the order of the init calls in the fixture's SetUp. Reordering those calls
// changes the ids expected here and in the string tests.
TEST_F(ErrorRegistryTest, ModulesGetIdsInOrderWithErrorFirst) {
    EXPECT_STREQ(zq_error_module_name(0), "Error");
    EXPECT_STREQ(zq_error_module_name(1), "Linked List");
    EXPECT_STREQ(zq_error_module_name(2), "Memory");
    EXPECT_STREQ(zq_error_module_name(3), "String");
    EXPECT_EQ(zq_error_module_name(4), nullptr);
    EXPECT_EQ(zq_error_register("File I/O", zq_error_table(file_messages)), 4);

    // A fresh init empties the registry: the next module after "Error" is 1.
    zq_error_init(&error_config_);
    EXPECT_EQ(zq_error_register("Sound", zq_error_table(file_messages)), 1);
    // Id 2 was "Memory" before the second init. It must read as null again, so the old names may
    // not show through.
    EXPECT_EQ(zq_error_module_name(2), nullptr);
}

// The name has 43 characters and 40 are kept. This is a warning and not a refusal: the module
// still gets id 4, while the error module records code 1 against itself, id 0.
TEST_F(ErrorRegistryTest, NameOverFortyCharactersIsStoredCutWithCodeOne) {
    const std::string forty(40, 'n');
    EXPECT_EQ(zq_error_register((forty + "xyz").c_str(), zq_error_table(file_messages)), 4);
    EXPECT_EQ(zq_error_module_name(4), forty);
    EXPECT_EQ(zq_error_current_module(), 0);
    EXPECT_EQ(zq_error_current_code(), 1);

    // Forty characters is the longest name stored whole. Both registrations stay without a box
    // because the error module's own configuration is zeroed.
    EXPECT_EQ(zq_error_register(forty.c_str(), zq_error_table(file_messages)), 5);
    EXPECT_EQ(zq_error_module_name(5), forty);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ErrorRegistryTest, TheHundredAndFirstRegistrationIsRefused) {
    // The fixture holds ids 0 to 3, so this fills the rest up to the last id, 99.
    for (s32 id = 4; id < ZQ_ERROR_MAX_MODULES; ++id) {
        ASSERT_EQ(zq_error_register("M", zq_error_table(file_messages)), id);
    }
    EXPECT_EQ(zq_error_register("Extra", zq_error_table(file_messages)), -1);
    EXPECT_EQ(zq_error_current_module(), 0);
    EXPECT_EQ(zq_error_current_code(), 0);
    // Trying again must give the same answer: a refused registration may not use up or shift
    // anything, and the last id keeps its name.
    EXPECT_EQ(zq_error_register("Extra", zq_error_table(file_messages)), -1);
    EXPECT_STREQ(zq_error_module_name(99), "M");
}

TEST_F(ErrorRegistryTest, ErrorModuleAlertsUnderItsOwnConfiguration) {
    // Set after zq_error_init has run, so the test passes only if the error module reads the
    // configuration through the pointer it was given, at the time of the report.
    error_config_.show_errors = 1;
    zq_error_register(std::string(41, 'n').c_str(), zq_error_table(file_messages));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "In module Error \n\n Warning!  Module name over 40 characters.  Tisk Tisk.\n\n");
    // The 41-character name above took id 4, so filling goes on from 5. These registrations
    // succeed and add no box, which leaves the refusal as the second one.
    for (s32 id = 5; id < ZQ_ERROR_MAX_MODULES; ++id) {
        zq_error_register("M", zq_error_table(file_messages));
    }
    zq_error_register("Extra", zq_error_table(file_messages));
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[1].text, "In module Error \n\n Warning!  Too many modules in zq_error\n\n");
}

// A zero configuration suppresses the box alone. Module, code and detail are still recorded, so a
// caller can ask for them afterwards.
TEST_F(ErrorRegistryTest, SilentReportKeepsTheErrorAndTheDetail) {
    ZQ_CONFIG config{0};
    s32 id = zq_error_register("File I/O", zq_error_table(file_messages));
    zq_error_set_detail("DATA\\TEXTS.TXT");
    zq_error_report(id, &config, 1);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(zq_error_current_module(), id);
    EXPECT_EQ(zq_error_current_code(), 1);
    EXPECT_STREQ(zq_error_detail(), "DATA\\TEXTS.TXT");
}

TEST_F(ErrorRegistryTest, AlertShowsModuleTextAndDetailThenEmptiesTheDetail) {
    ZQ_CONFIG config{1};
    s32 id = zq_error_register("File I/O", zq_error_table(file_messages));
    zq_error_set_detail("DATA\\TEXTS.TXT");
    zq_error_report(id, &config, 1);
    // The same report again, without setting a detail. The first alert used the detail up, so this
    // box ends after the blank line.
    zq_error_report(id, &config, 1);
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[0].title, "Alert");
    EXPECT_EQ(boxes()[0].icon, host::BoxIcon::Warning);
    EXPECT_EQ(boxes()[0].text, "In module File I/O \n\n Could not open file\n\nDATA\\TEXTS.TXT");
    EXPECT_EQ(boxes()[1].text, "In module File I/O \n\n Could not open file\n\n");
    EXPECT_STREQ(zq_error_detail(), "");
}

// The fixture clears the force flag in both SetUp and TearDown, so setting it here does not make
// other tests show boxes.
TEST_F(ErrorRegistryTest, ForceFlagShowsAlertsWhateverTheModuleSays) {
    ZQ_CONFIG config{0};
    s32 id = zq_error_register("File I/O", zq_error_table(file_messages));
    zq_error_set_force(1);
    zq_error_report(id, &config, 0);
    // A null configuration is accepted. With the force flag on, the box must appear without the
    // configuration being needed.
    zq_error_report(id, nullptr, 3);
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[0].text, "In module File I/O \n\n malloc failed\n\n");
    EXPECT_EQ(boxes()[1].text, "In module File I/O \n\n Could not read from file\n\n");
}

// Two cuts happen one after the other. The detail is cut to 255 characters when it is set, then
// the whole alert text is cut to 255 again. The head takes 43 characters, so 212 of the detail's
// letters are left in the box.
TEST_F(ErrorRegistryTest, AlertTextIsCutAt255Characters) {
    ZQ_CONFIG config{1};
    s32 id = zq_error_register("File I/O", zq_error_table(file_messages));
    const std::string detail(300, 'd');
    zq_error_set_detail(detail.c_str());
    EXPECT_EQ(std::string(zq_error_detail()), detail.substr(0, 255));
    zq_error_report(id, &config, 1);
    ASSERT_EQ(boxes().size(), 1u);
    const std::string head = "In module File I/O \n\n Could not open file\n\n";
    EXPECT_EQ(boxes()[0].text, (head + detail).substr(0, 255));
}

// Codes without a text, codes past a table and modules whose registration
// failed show empty parts instead of reading past the tables.
TEST_F(ErrorRegistryTest, UnknownModulesAndCodesShowEmptyParts) {
    // The four reports use a null entry, a code just past the table, a negative code and module
    // -1, the id a refused registration returns. Each still shows a box with its fixed layout, so
    // a caller need not check its id before reporting.
    ZQ_CONFIG config{1};
    s32 id = zq_error_register("File I/O", zq_error_table(file_messages));
    zq_error_report(id, &config, 2);
    zq_error_report(id, &config, 4);
    zq_error_report(id, &config, -1);
    zq_error_report(-1, &config, 0);
    ASSERT_EQ(boxes().size(), 4u);
    EXPECT_EQ(boxes()[0].text, "In module File I/O \n\n \n\n");
    EXPECT_EQ(boxes()[1].text, "In module File I/O \n\n \n\n");
    EXPECT_EQ(boxes()[2].text, "In module File I/O \n\n \n\n");
    EXPECT_EQ(boxes()[3].text, "In module  \n\n \n\n");
}

// No configuration is passed and the force flag is off, yet the box appears, with the text as
// given and no module line around it.
TEST_F(ErrorRegistryTest, AlertTextBoxIgnoresTheFlags) {
    zq_error_alert_text("plain words");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].title, "Alert");
    EXPECT_EQ(boxes()[0].text, "plain words");
    EXPECT_EQ(boxes()[0].icon, host::BoxIcon::Warning);
}

// The modules' own tables, seen through real failures with the force flag on.
TEST_F(ErrorRegistryTest, ModuleTablesReadAsWritten) {
    // Forcing is needed because the fixture starts the list, memory and string modules with silent
    // configurations.
    zq_error_set_force(1);
    zq_list_count(nullptr);
    zq_mem_free(nullptr);
    // Unlike the C library's realloc, null is not taken as a request for a new block. If one were
    // allocated, the fixture's teardown would find it in the memory total.
    zq_mem_realloc(nullptr, 4);
    zq_string_destroy(nullptr);
    zq_string_trim(nullptr);
    ASSERT_EQ(boxes().size(), 5u);
    EXPECT_EQ(boxes()[0].text, "In module Linked List \n\n Passed NULL list pointer to list function\n\n");
    EXPECT_EQ(boxes()[1].text, "In module Memory \n\n Tried to free a NULL pointer!\n\n");
    EXPECT_EQ(boxes()[2].text, "In module Memory \n\n passed NULL pointer to realloc!\n\n");
    EXPECT_EQ(boxes()[3].text, "In module String \n\n Trying to destroy a null string\n\n");
    EXPECT_EQ(boxes()[4].text, "In module String \n\n Passed a NULL string to string function.  Shame on you.\n\n");
}

class MessageBoxTest : public EngineTest {};

// A null title falls back to "Error". Style 0 gives no icon, and 0x40 selects the information
// icon, as with the Windows message box styles.
TEST_F(MessageBoxTest, NoTitleShowsErrorAndTheStyleChoosesTheIcon) {
    EXPECT_EQ(zq_message_box("text", nullptr, 0), 1);
    zq_message_box("info", "Title", 0x40);
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[0].title, "Error");
    EXPECT_EQ(boxes()[0].icon, host::BoxIcon::None);
    EXPECT_EQ(boxes()[1].icon, host::BoxIcon::Information);
}

}  // namespace
