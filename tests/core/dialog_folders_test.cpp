// Where the file dialogs open (the last folder chosen, else the user's pictures or documents
// folder, else home) and the suffix a chosen name gets.
#include "core/files/dialog_folders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A home folder of the test's own, with the desktop's folder names read from it.
class Dialog_folders : public ::testing::Test {
protected:
    Dialog_folders()
        : old_home_(qgetenv("HOME")), old_config_(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", home_.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home_.path() + "/.config").toUtf8());
        forget_dialog_folder();
    }
    ~Dialog_folders() override
    {
        qputenv("HOME", old_home_);
        qputenv("XDG_CONFIG_HOME", old_config_);
        forget_dialog_folder();
    }
    QString in_home(const QString& name) const { return home_.path() + "/" + name; }

    QTemporaryDir home_;
    QByteArray old_home_;
    QByteArray old_config_;
};

TEST_F(Dialog_folders, open_in_the_users_folders_and_then_where_the_last_file_was_chosen)
{
    EXPECT_EQ(dialog_folder(File_kind::picture), home_.path()) << "no Pictures folder yet";
    EXPECT_EQ(dialog_folder(File_kind::document), home_.path());

    ASSERT_TRUE(QDir(home_.path()).mkpath("Pictures"));
    EXPECT_EQ(dialog_folder(File_kind::picture), in_home("Pictures"));
    EXPECT_EQ(dialog_folder(File_kind::document), home_.path());

    // A desktop in Chinese names its folders in its own words.
    ASSERT_TRUE(QDir(home_.path()).mkpath(".config"));
    ASSERT_TRUE(QDir(home_.path()).mkpath("文档"));
    QFile dirs(in_home(".config/user-dirs.dirs"));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/文档\"\n");
    dirs.close();
    EXPECT_EQ(dialog_folder(File_kind::document), in_home("文档"));

    ASSERT_TRUE(QDir(home_.path()).mkpath("exports/2026"));
    remember_dialog_folder(in_home("exports/2026/ocr_text.txt"));
    EXPECT_EQ(dialog_folder(File_kind::picture), in_home("exports/2026"));
    EXPECT_EQ(dialog_folder(File_kind::document), in_home("exports/2026"));

    // A folder removed since is not offered.
    ASSERT_TRUE(QDir(in_home("exports")).removeRecursively());
    EXPECT_EQ(dialog_folder(File_kind::picture), in_home("Pictures"));
    EXPECT_EQ(dialog_folder(File_kind::document), in_home("文档"));
}

TEST(Path_with_suffix, a_name_without_a_suffix_gets_the_chosen_types)
{
    struct Case {
        const char* path;
        const char* suffix;
        const char* result;
    };
    const Case cases[] = {
        {"/home/u/ocr_text", "txt", "/home/u/ocr_text.txt"},
        {"/home/u/ocr_text.txt", "txt", "/home/u/ocr_text.txt"},
        {"/home/u/ocr_text.TXT", "txt", "/home/u/ocr_text.TXT"},
        {"/home/u/notes.md", "txt", "/home/u/notes.md"},
        {"/home/u/ocr_text.", "txt", "/home/u/ocr_text.txt"},
        {"/home/u/v1.2/ocr_text", "txt", "/home/u/v1.2/ocr_text.txt"},
        {"/home/u/.notes", "txt", "/home/u/.notes.txt"},
        {"/home/u/.notes.txt", "txt", "/home/u/.notes.txt"},
        {"/home/u/shot", "png", "/home/u/shot.png"},
        {"/home/u/shot", "", "/home/u/shot"},
        {"", "txt", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(path_with_suffix(QString::fromUtf8(c.path), QString::fromUtf8(c.suffix)).toStdString(), c.result)
            << c.path << " + " << c.suffix;
}

}  // namespace
