#include <platform/dialogs.h>
#include <platform/msgbox.h>
#include <platform/testing/testing.h>

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform;

namespace {

FileDialogRequest workspaceRequest(const std::string& folder)
{
    FileDialogRequest request;
    request.title = "Save Workspace";
    request.filter = "WSP|*.WSP";
    request.initialFolder = folder;
    request.defaultExtension = "WSP";
    return request;
}

} // namespace

// A save dialog answers the file the name is written as: the default
// extension goes on a name typed without one, and a caller's own rule takes
// its place where there is one.
TEST(SaveDialogs, TheNameAnsweredCarriesTheExtensionItIsWrittenWith)
{
    FileDialogRequest request = workspaceRequest("/w");
    struct Row {
        const char* typed;
        const char* answered;
    } rows[] = {
        {"/w/two", "/w/two.WSP"},
        {"/w/two.WSP", "/w/two.WSP"},
        {"/w/two.wsp", "/w/two.wsp"},
        {"/w/two.old", "/w/two.old"},
        {"/w/two.", "/w/two."},           // a point typed last: no extension wanted
        {"/w/my.sets/two", "/w/my.sets/two.WSP"}, // a point in a folder's name is no extension
        {"", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(savedFilePath(request, row.typed), row.answered) << row.typed;

    request.defaultExtension.clear();
    EXPECT_EQ(savedFilePath(request, "/w/two"), "/w/two") << "no extension asked for";

    request.writtenAs = [](const std::string& typed) {
        const std::string name = typed.substr(typed.rfind('/') + 1);
        return name.empty() || name[0] == '.' ? std::string() : "/w/" + name.substr(0, name.find('.')) + ".WSP";
    };
    EXPECT_EQ(savedFilePath(request, "/w/two.old"), "/w/two.WSP") << "the caller's rule";
    EXPECT_EQ(savedFilePath(request, "/w/.x"), "/w/.x") << "a name the rule refuses, for the caller to refuse";
}

// The scripted save dialog asks, as the real one, before it replaces the
// file a name reaches once its extension is added, whatever that file's
// letters: No returns to the dialog, Yes answers the file.
TEST(SaveDialogs, TheReplaceQuestionIsAskedOfTheFileTheNameReaches)
{
    tqtest::TempDir dir;
    dir.write("two.WSP", "Ver 2.00\r\n");
    std::filesystem::create_directory(dir.file("folder.WSP"));
    dir.write("locked.WSP", "Ver 2.00\r\n");
    std::filesystem::permissions(dir.file("locked.WSP"), std::filesystem::perms::owner_read);
    const FileDialogRequest request = workspaceRequest(dir.path());
    const std::string question = "two.WSP already exists.\r\nDo you want to replace it?";

    struct Row {
        const char* typed;
        bool asked;
        const char* answered;
    } rows[] = {
        {"two", true, "two.WSP"},
        {"two.WSP", true, "two.WSP"},
        {"TWO", true, "two.WSP"}, // the file the question names
        {"TWO.wsp", true, "two.WSP"},
        {"three", false, "three.WSP"},
        {"folder", false, "folder.WSP"}, // a folder is not replaced by a save
        {"LOCKED", false, "locked.WSP"}, // read-only: no answer could replace it
    };
    for (const Row& row : rows) {
        tqtest::ScriptedMessageBox box;
        tqtest::ScriptedDialogs scripted;
        if (row.asked)
            box.answer(IDYES);
        scripted.answerSave(dir.file(row.typed));
        EXPECT_EQ(platform::dialogs().saveFile(request), dir.file(row.answered)) << row.typed;
        ASSERT_EQ(box.messages().size(), row.asked ? 1u : 0u) << row.typed;
        if (row.asked) {
            EXPECT_EQ(box.messages()[0].text, question) << row.typed;
            EXPECT_EQ(box.messages()[0].title, "Save Workspace") << row.typed;
            EXPECT_EQ(box.messages()[0].style, MB_YesNo + MB_Exclamation + MB_DefaultButton2) << row.typed;
        }
    }

    // No: the dialog again, where another name or Cancel follows.
    tqtest::ScriptedMessageBox box;
    tqtest::ScriptedDialogs scripted;
    box.answer(IDNO).answer(IDNO);
    scripted.answerSave(dir.file("two")).answerSave(dir.file("three"));
    EXPECT_EQ(platform::dialogs().saveFile(request), dir.file("three.WSP"));
    scripted.answerSave(dir.file("two")).answerSave(std::nullopt);
    EXPECT_EQ(platform::dialogs().saveFile(request), std::nullopt);
    EXPECT_EQ(box.messages().size(), 2u);
    EXPECT_EQ(dir.read("two.WSP"), "Ver 2.00\r\n");

    FileDialogRequest unasked = request;
    unasked.confirmOverwrite = false;
    scripted.answerSave(dir.file("two"));
    scripted.answerSave(dir.file("Two"));
    EXPECT_EQ(platform::dialogs().saveFile(unasked), dir.file("two.WSP"));
    EXPECT_EQ(platform::dialogs().saveFile(unasked), dir.file("two.WSP")) << "unasked, still the file there";
    EXPECT_EQ(box.messages().size(), 2u) << "a dialog told not to ask does not";
}

// A caller's own naming rule puts its extension in place of the one typed
// and may change the letters; the file answered is still the one there,
// whatever its letters, and a name the rule refuses is answered as typed.
TEST(SaveDialogs, ACallersRuleAnswersTheFileThereWhateverItsLetters)
{
    tqtest::TempDir dir;
    dir.write("Blue Chips.QCV", "old");
    FileDialogRequest request;
    request.title = "Save Selected Files";
    request.writtenAs = [](const std::string& typed) {
        const std::string name = typed.substr(typed.rfind('/') + 1);
        return name.empty() || name[0] == '.' ? std::string()
                                              : typed.substr(0, typed.rfind('/') + 1) + name.substr(0, name.find('.')) + ".QCV";
    };
    struct Row {
        const char* typed;
        const char* answered;
    } rows[] = {
        {"BLUE CHIPS", "Blue Chips.QCV"},
        {"blue chips.old", "Blue Chips.QCV"},
        {"Red Chips", "Red Chips.QCV"},
        {".QCV", ".QCV"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(savedFilePath(request, dir.file(row.typed)), dir.file(row.answered)) << row.typed;
}
