#include "gui/settings_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <fstream>
#include <iterator>
#include <map>

#include "gui/gui_fixture.h"
#include "model/preferences.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

class SettingsDialogTest : public ::testing::Test, protected test::WindowFixture {
  protected:
    SettingsDialog& open() {
        dialog_ = std::make_unique<SettingsDialog>(SettingsDialogParts{app, files, notifier});
        dialog_->show();
        return *dialog_;
    }
    template <class Widget>
    Widget* find(const char* name) {
        auto* widget = dialog_->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void clickSave() { QTest::mouseClick(find<QPushButton>("saveButton"), Qt::LeftButton); }

    std::unique_ptr<SettingsDialog> dialog_;
};

TEST_F(SettingsDialogTest, OpensOnThePreferences) {
    app.preferences.useNation = true;
    app.preferences.nationName = "ger";  // the first name starting so, in any case
    app.preferences.nationTvStandard = TvStandard::Pal;
    app.preferences.aspectRatio = AspectRatio::Wide;
    app.preferences.defaults.effect.displayTime = 7;
    open();
    EXPECT_EQ(find<QComboBox>("countries")->currentText(), QStringLiteral("Germany"));
    EXPECT_TRUE(find<QComboBox>("countries")->isEnabled());
    EXPECT_TRUE(find<QRadioButton>("byCountry")->isChecked());
    EXPECT_TRUE(find<QRadioButton>("pal")->isChecked());
    EXPECT_FALSE(find<QRadioButton>("pal")->isEnabled());
    EXPECT_TRUE(find<QRadioButton>("aspect16x9")->isChecked());
    EXPECT_EQ(find<QComboBox>("photoDuration")->currentText(), QStringLiteral("7"));
    // The folder the working folder was made in: the user folder at first.
    EXPECT_EQ(find<QLineEdit>("outputFolder")->text().toStdString(), user().string());
}

TEST_F(SettingsDialogTest, JapanMeansNtscEverywhere) {
    app.preferences.defaults.tvStandard = app.preferences.tvFormat =
        app.preferences.nationTvStandard = TvStandard::Pal;
    open();
    QTest::mouseClick(find<QRadioButton>("byCountry"), Qt::LeftButton);
    EXPECT_FALSE(find<QRadioButton>("ntsc")->isEnabled());
    EXPECT_FALSE(find<QRadioButton>("pal")->isEnabled());
    QComboBox* countries = find<QComboBox>("countries");
    countries->setFocus();
    QTest::keyClicks(countries, QStringLiteral("Japan"));  // typing picks the entry
    EXPECT_EQ(countries->currentText(), QStringLiteral("Japan"));
    EXPECT_TRUE(find<QRadioButton>("ntsc")->isChecked());
    clickSave();
    EXPECT_EQ(dialog_->result(), QDialog::Accepted);
    const Preferences& preferences = app.preferences;
    EXPECT_TRUE(preferences.useNation);
    EXPECT_EQ(preferences.nationName, "Japan");
    EXPECT_EQ(preferences.defaults.tvStandard, TvStandard::Ntsc);
    EXPECT_EQ(preferences.tvFormat, TvStandard::Ntsc);
    EXPECT_EQ(preferences.nationTvStandard, TvStandard::Ntsc);
    EXPECT_TRUE(app.project.flags().menuStale);  // the standard changed
}

TEST_F(SettingsDialogTest, OnlyAChangedFormatMakesTheMenuStale) {
    struct Case {
        const char* aspectButton;
        bool stale;
    };
    for (const Case& c : {Case{"aspect4x3", false}, Case{"aspect16x9", true}}) {
        SCOPED_TRACE(c.aspectButton);
        app.preferences.aspectRatio = AspectRatio::Standard;
        app.project.flags().menuStale = false;
        open();
        QTest::mouseClick(find<QRadioButton>(c.aspectButton), Qt::LeftButton);
        clickSave();
        EXPECT_EQ(app.project.flags().menuStale, c.stale);
    }
    EXPECT_EQ(app.preferences.aspectRatio, AspectRatio::Wide);
}

TEST_F(SettingsDialogTest, TheChoicesReachThePicturesAndTheFile) {
    open();
    QTest::mouseClick(find<QCheckBox>("loopAudio"), Qt::LeftButton);
    find<QComboBox>("photoDuration")->setCurrentIndex(9);       // 10 s
    find<QComboBox>("transitionDuration")->setCurrentIndex(3);  // 4 s
    const fs::path chosen = user() / "elsewhere";
    files.choices = {chosen};
    fs::create_directories(chosen);
    QTest::mouseClick(dialog_->findChild<QPushButton*>(QStringLiteral("browseButton")),
                      Qt::LeftButton);
    EXPECT_EQ(find<QLineEdit>("outputFolder")->text().toStdString(), chosen.string());
    clickSave();
    EXPECT_FALSE(app.preferences.loopAudio);
    EXPECT_EQ(app.preferences.defaults.effect.displayTime, 10);
    EXPECT_EQ(app.preferences.defaults.effect.transitionTime, 4);
    EXPECT_EQ(app.project.folders().working, chosen / "Project_1");
    EXPECT_EQ(app.preferences.outputFolder, chosen / "Project_1" / "dvd");
    std::string reason;
    Preferences reread = Preferences::initial(app.folders.userFolder, {});
    ASSERT_EQ(app.preferencesFile.loadPreferences(reread, app.random), 0);
    EXPECT_FALSE(reread.loopAudio);
    EXPECT_EQ(reread.defaults.effect.displayTime, 10);

    // Cancel changes nothing.
    open();
    find<QComboBox>("photoDuration")->setCurrentIndex(0);
    dialog_->reject();
    EXPECT_EQ(app.preferences.defaults.effect.displayTime, 10);
}

// What the user keeps in the folders chosen as the output folder: every
// file with its bytes.
std::map<fs::path, std::string> filesUnder(const fs::path& folder) {
    std::map<fs::path, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[fs::relative(entry.path(), folder)] =
            std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

TEST_F(SettingsDialogTest, ChosenFoldersKeepWhatTheUserHasInThem) {
    ASSERT_TRUE(started);
    addPhotoSlideshow(2);
    const fs::path first = temporary.path() / "videos";
    const fs::path second = temporary.path() / "elsewhere";
    for (const fs::path& folder : {first, second}) {
        fs::create_directories(folder / "temp" / "sub");
        std::ofstream(folder / "temp" / "sub" / "nested.txt") << "the user's";
        std::ofstream(folder / "temp" / "author.xml") << "<the user's own/>";
        std::ofstream(folder / "temp" / "cover_Slideshow_0.bmp") << "a name ours could have";
        fs::create_directories(folder / "Project_1");  // a folder of that name is not taken
        std::ofstream(folder / "Project_1" / "notes.txt") << "keep";
    }
    const auto before = filesUnder(first);
    const fs::path original = app.project.folders().working;
    const fs::path cover = app.project.slideshows[0]->coverPath;
    ASSERT_TRUE(fs::exists(cover));

    // First, second, and back to the first.
    for (const fs::path& folder : {first, second, first}) {
        SCOPED_TRACE(folder);
        const fs::path previous = app.project.folders().working;
        open();
        find<QLineEdit>("outputFolder")->setText(QString::fromStdString(folder.string()));
        clickSave();
        EXPECT_TRUE(notifier.shown.empty()) << notifier.shown.back();
        const fs::path working = app.project.folders().working;
        EXPECT_EQ(working.parent_path(), folder);
        EXPECT_NE(working.filename(), "Project_1");
        EXPECT_TRUE(fs::exists(app.project.slideshows[0]->coverPath));
        EXPECT_EQ(app.project.slideshows[0]->coverPath.parent_path(), working / "temp");
        EXPECT_EQ(app.menu.menuSoundtrackPath.parent_path(), working / "temp");
        // The folder left behind was this run's and never saved: it is gone.
        EXPECT_FALSE(fs::exists(previous));
        // Opening the settings again shows the folder chosen, and saving
        // them unchanged stays where the run is.
        open();
        clickSave();
        EXPECT_EQ(app.project.folders().working, working);
    }
    EXPECT_FALSE(fs::exists(original));
    // The user's files, byte for byte; ours are only in the folder made.
    auto after = filesUnder(first);
    std::erase_if(after, [&](const auto& file) {
        return *file.first.begin() == app.project.folders().working.filename();
    });
    EXPECT_EQ(after, before);
    EXPECT_EQ(filesUnder(second), before);

    // A folder inside the working folder is refused and nothing moves.
    const fs::path working = app.project.folders().working;
    open();
    find<QLineEdit>("outputFolder")->setText(QString::fromStdString((working / "temp").string()));
    clickSave();
    ASSERT_EQ(notifier.shown.size(), 1u);
    EXPECT_NE(notifier.shown[0].find("inside a working folder"), std::string::npos);
    EXPECT_EQ(app.project.folders().working, working);
}

}  // namespace
}  // namespace velmora
