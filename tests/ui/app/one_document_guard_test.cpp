#include <functional>

#include "app_fixture.h"

namespace {

using ui::SaveAnswer;

class OneDocumentGuard : public test_support::AppFixture {
protected:
    // A user's document saved as the name given, opened and then changed.
    ui::CEzoDoc& modified_user_document(const std::string& name)
    {
        app->OnFileNew();
        save_path = file(name).string();
        EXPECT_TRUE(document().DoSave(true));
        ui::CEzoDoc* opened = app->OpenDocumentFile(file(name));
        EXPECT_NE(opened, nullptr);
        opened->SetModifiedFlag(true);
        asked.clear();
        return *opened;
    }

    // The Start menu's examples in a program folder of the test's own.
    void make_examples()
    {
        ui::program_directory = folder.path() / "program";
        std::filesystem::create_directories(ui::program_directory / "Quickstart");
        app->OnFileNew();
        for (const char* name : ui::example_names)
            ASSERT_TRUE(document().OnSaveDocument(ui::program_directory / "Quickstart" / name));
    }
};

TEST_F(OneDocumentGuard, NewOverAModifiedUserDocumentFollowsTheAnswer)
{
    const struct {
        SaveAnswer answer;
        bool replaced;
        bool saved;
    } cases[] = {
        {SaveAnswer::cancel, false, false},
        {SaveAnswer::no, true, false},
        {SaveAnswer::yes, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        ui::CEzoDoc& open = modified_user_document("mine.qvs");
        open.options.option_b = 77;
        answer = c.answer;
        app->OnFileNew();
        EXPECT_EQ(asked, std::vector<std::string>{"mine.qvs"});
        EXPECT_EQ(app->open_document_count(), 1);
        // A new document may take the freed one's place in memory: its options
        // tell it apart.
        const bool replaced = document().options.option_b != 77;
        EXPECT_EQ(replaced, c.replaced);
        EXPECT_EQ(app->documents().size(), 1u);
        if (replaced)
            EXPECT_EQ(document().title(), "Untitled");
        else
            EXPECT_TRUE(open.IsModified());
        // What the file holds now shows whether Yes saved the changes.
        answer = SaveAnswer::no;
        const ui::CEzoDoc* reopened = app->OpenDocumentFile(file("mine.qvs"));
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(reopened->options.option_b == 77, c.saved);
    }
}

TEST_F(OneDocumentGuard, FailedSaveKeepsTheDocumentAndStopsEveryOpening)
{
    make_examples();
    app->OnFileNew();
    ui::CEzoDoc& open = document();
    open.SetModifiedFlag(true);
    write_bytes(file("plain"), {std::byte{1}});
    save_path = (file("plain") / "mine.qvs").string();
    answer = SaveAnswer::yes;
    const ui::CEzoDoc* kept = &open;

    app->OnFileNew();
    open_path = file("none.qvs").string();
    app->OnFileOpen();
    app->add_recent_file(file("none.qvs"));
    app->OnOpenRecentFile(0);
    app->OnStartExample(ui::CEzoApp::first_example_id);

    EXPECT_EQ(asked.size(), 4u);
    EXPECT_EQ(messages.size(), 4u);
    EXPECT_EQ(ui::current_document, kept);
    EXPECT_EQ(app->open_documents(), std::vector<ui::CEzoDoc*>{&open});
    EXPECT_TRUE(open.IsModified());
}

TEST_F(OneDocumentGuard, StartExampleOverAnExampleClosesItUnasked)
{
    make_examples();
    app->OnStartExample(ui::CEzoApp::first_example_id);
    ui::CEzoDoc* first = app->example_document;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->title(), "1 - Introduction.qvs");
    first->SetModifiedFlag(true);

    app->OnStartExample(ui::CEzoApp::first_example_id + 5);
    EXPECT_TRUE(asked.empty());
    ASSERT_NE(app->example_document, nullptr);
    EXPECT_EQ(app->example_document->title(), "6 - Energy In and Out.qvs");
    EXPECT_EQ(app->open_documents(), std::vector<ui::CEzoDoc*>{app->example_document});
}

TEST_F(OneDocumentGuard, AnExampleSavedUnderTheUsersOwnNameIsAskedAboutBeforeItCloses)
{
    make_examples();
    app->OnStartExample(ui::CEzoApp::first_example_id + 4);
    ui::CEzoDoc* mine = app->example_document;
    ASSERT_NE(mine, nullptr);
    save_path = file("my titration.qvs").string();
    ASSERT_TRUE(mine->DoSave(true));
    EXPECT_EQ(mine->title(), "my titration.qvs");
    answer = SaveAnswer::cancel;
    open_path = file("my titration.qvs").string();
    const std::function<void()> closings[] = {
        [this] { app->OnFileNew(); },
        [this] { app->OnFileOpen(); },
        [this] { EXPECT_FALSE(app->close_open_documents()); },
    };
    for (const auto& close : closings) {
        mine->checkpoint();
        asked.clear();
        close();
        EXPECT_EQ(asked, std::vector<std::string>{"my titration.qvs"});
        EXPECT_EQ(ui::current_document, mine);
        EXPECT_TRUE(mine->IsModified());
    }
}

TEST_F(OneDocumentGuard, UserDocumentWithADigitTitleIsAskedAbout)
{
    ui::CEzoDoc& open = modified_user_document("2024 titration.qvs");
    answer = SaveAnswer::cancel;
    app->OnFileNew();
    EXPECT_EQ(asked, std::vector<std::string>{"2024 titration.qvs"});
    EXPECT_EQ(ui::current_document, &open);
    EXPECT_TRUE(open.IsModified());
}

TEST_F(OneDocumentGuard, RecentFileClosesTheOpenDocument)
{
    app->OnFileNew();
    ASSERT_TRUE(document().OnSaveDocument(file("recent.qvs")));
    app->add_recent_file(file("recent.qvs"));
    app->OnFileNew();
    ui::CEzoDoc* untitled = &document();

    app->OnOpenRecentFile(0);
    EXPECT_NE(ui::current_document, untitled);
    EXPECT_EQ(document().title(), "recent.qvs");
    EXPECT_EQ(app->open_document_count(), 1);
    EXPECT_EQ(app->documents(), std::vector<ui::CEzoDoc*>{&document()});
}

}  // namespace
