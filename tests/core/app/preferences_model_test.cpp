/*
 * Tests the model behind the preferences sheet, the rule that keeps text readable on its
 * background, and the font command that works on the same colours. The model starts from
 * CAppOptions and the settings store, and some clicks send a preview to the host at once. Ok
 * stores the choices and tells the windows, while Cancel takes the previews back. CRecordingHost
 * keeps the messages as strings in order, so a test can clear that list before the step it wants
 * to look at. Text colours are derived: one equal to its background is replaced by its inverse.
 */
#include "app/contrast_rule.h"
#include "app/preferences_model.h"
#include "app/user_font_choice.h"
#include "support/core/memory_settings_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qla {
namespace {

constexpr unsigned int kBlack = 0x00000000;

// Records what the sheet sends, in order.
class CRecordingHost : public CPreferencesHost {
public:
    void SendToolbarOptions(int bits) override {
        sent.push_back("toolbar " + std::to_string(bits));
    }
    void PictureChanged() override { sent.push_back("picture"); }
    void BroadcastListFont(bool big) override { sent.push_back(big ? "big" : "small"); }
    void BroadcastTooltips(bool on) override { sent.push_back(on ? "tips on" : "tips off"); }
    std::vector<std::string> sent;
};

struct Fixture {
    CMemorySettingsStore store;
    // Built from the store above it; members are initialised in declaration order, so store has to
    // come first.
    CAppOptions options{store, kBlack};
    CRecordingHost host;
    Fixture() {
        options.ReadStartOptions();
        options.ReadOptionsAndColours();
    }
};

TEST(ContrastRule, TextEqualToItsBackgroundIsInverted) {
    EXPECT_EQ(ContrastTextColour(0x00102030, 0x00FFFF00), 0x00102030u);
    // Inverting flips the three colour bytes and leaves the top byte 0: 0x10, 0x20, 0x30 become
    // 0xEF, 0xDF, 0xCF.
    EXPECT_EQ(ContrastTextColour(0x00102030, 0x00102030), 0x00EFDFCFu);
    EXPECT_EQ(ContrastTextColour(0x00000000, 0x00000000), 0x00FFFFFFu);
}

TEST(PreferencesModel, PagesStartFromTheOptionsAndSettings) {
    Fixture f;
    // These keys are written after the fixture has read its options, so the model has to take them
    // from the store when it is built.
    f.store.WriteProfileInt("General", "text", 0);
    f.store.WriteProfileInt("OPTIONS", "bigfont", 1);
    f.store.WriteProfileInt("OPTIONS", "namesort", 0);
    f.store.WriteProfileInt("OPTIONS", "mhprompt", 0);
    CPreferencesModel model(f.options, f.store, f.host);
    EXPECT_TRUE(model.Box(DesktopBox::Save));
    EXPECT_TRUE(model.Box(DesktopBox::Picture));
    EXPECT_FALSE(model.Box(DesktopBox::NewListPrompt));
    EXPECT_TRUE(model.Box(DesktopBox::Icons));
    EXPECT_FALSE(model.Box(DesktopBox::Text));
    EXPECT_TRUE(model.Box(DesktopBox::Tooltips));
    // Icons count 4, text 2 and tooltips 1; with text off that leaves 4 + 1 = 5.
    EXPECT_EQ(model.ToolbarBits(), 5);
    EXPECT_TRUE(model.BigFont());
    EXPECT_FALSE(model.SortByName());
    EXPECT_EQ(model.Hilite(), 0x00FFFF00u);
    EXPECT_TRUE(f.host.sent.empty());
}

TEST(PreferencesModel, ToolbarBoxesPreviewAtOnce) {
    Fixture f;
    CPreferencesModel model(f.options, f.store, f.host);
    model.Click(DesktopBox::Icons); // text and tooltips left: 3
    model.Click(DesktopBox::Text);  // tooltips alone: 1
    model.Click(DesktopBox::Text);  // back to 3
    EXPECT_EQ(f.host.sent, (std::vector<std::string>{"toolbar 3", "toolbar 1", "toolbar 3"}));
    // The previews never write the settings: only OK does.
    EXPECT_EQ(f.store.WriteCount(), 0);
}

TEST(PreferencesModel, TooltipsOnATextOnlyBarAreSentOnlyWhenTurnedOn) {
    Fixture f;
    f.store.WriteProfileInt("General", "icon", 0);
    CPreferencesModel model(f.options, f.store, f.host);
    model.Click(DesktopBox::Tooltips); // 2: nothing to show
    EXPECT_TRUE(f.host.sent.empty());
    model.Click(DesktopBox::Tooltips); // 3: sent
    EXPECT_EQ(f.host.sent, (std::vector<std::string>{"toolbar 3"}));
    // With icons, any change is sent.
    model.Click(DesktopBox::Icons);    // 7
    model.Click(DesktopBox::Tooltips); // 6
    EXPECT_EQ(f.host.sent.back(), "toolbar 6");
}

TEST(PreferencesModel, CancelPutsEveryPreviewBackAsStored) {
    Fixture f;
    CPreferencesModel model(f.options, f.store, f.host);
    model.Click(DesktopBox::Picture);
    // The picture is stored at once, as its preview.
    EXPECT_FALSE(f.options.Picture());
    EXPECT_EQ(f.store.GetProfileInt("OPTIONS", "picture", -1), 0);
    model.Click(DesktopBox::Icons);
    model.SetBigFont(true);
    model.Click(DesktopBox::Save); // no preview
    // Drops the messages of the clicks, so that what follows comes from Cancel alone.
    f.host.sent.clear();
    model.Cancel();
    EXPECT_TRUE(f.options.Picture());
    EXPECT_EQ(f.store.GetProfileInt("OPTIONS", "picture", -1), 1);
    // The Save click had changed the model alone, so Cancel has nothing to undo for it and sends
    // no message.
    EXPECT_TRUE(f.options.Save());
    // Icons and the big font were previewed without a write, so undoing them sends the old values,
    // 7 and small, and leaves their keys absent.
    EXPECT_FALSE(f.store.HasKey("General", "icon"));
    EXPECT_FALSE(f.store.HasKey("OPTIONS", "bigfont"));
    EXPECT_EQ(f.host.sent, (std::vector<std::string>{"picture", "toolbar 7", "small"}));
}

TEST(PreferencesModel, OkStoresEveryKeyAndTellsTheWindows) {
    Fixture f;
    CPreferencesModel model(f.options, f.store, f.host);
    // Each of these boxes starts ticked, so one click turns it off. Text is left alone and becomes
    // the last toolbar bit, 2.
    for (DesktopBox box :
         {DesktopBox::Save, DesktopBox::Personal, DesktopBox::SearchPrompt, DesktopBox::Splash,
          DesktopBox::NewListPrompt, DesktopBox::Icons, DesktopBox::Tooltips}) {
        model.Click(box);
    }
    model.SetBigFont(true);
    model.SetSortByName(false);
    model.SetHiliteBackground(0x0000FF00);
    model.SetSearchBackground(kBlack); // the font colour: its text turns white
    f.host.sent.clear();
    model.Ok();
    EXPECT_FALSE(f.options.Save());
    EXPECT_FALSE(f.options.Personal());
    EXPECT_FALSE(f.options.SearchPrompt());
    EXPECT_FALSE(f.options.Splash());
    EXPECT_EQ(f.options.Hilite(), 0x0000FF00u);
    EXPECT_EQ(f.options.FHilite(), kBlack);
    EXPECT_EQ(f.options.Search(), kBlack);
    EXPECT_EQ(f.options.FSearch(), 0x00FFFFFFu);
    EXPECT_EQ(f.store.GetProfileInt("OPTIONS", "save", -1), 0);
    EXPECT_EQ(f.store.GetProfileInt("OPTIONS", "splash", -1), 0);
    EXPECT_EQ(f.store.GetProfileInt("OPTIONS", "mhprompt", -1), 0);
    EXPECT_EQ(f.store.GetProfileInt("OPTIONS", "bigfont", -1), 1);
    EXPECT_EQ(f.store.GetProfileInt("OPTIONS", "namesort", -1), 0);
    EXPECT_EQ(f.store.GetProfileInt("OPTIONS", "fsearch", -1), 0x00FFFFFF);
    EXPECT_EQ(f.store.GetProfileInt("General", "icon", -1), 0);
    EXPECT_EQ(f.store.GetProfileInt("General", "text", -1), 1);
    EXPECT_EQ(f.store.GetProfileInt("General", "tooltip", -1), 0);
    // Ok sends no list font message, although the big font was chosen.
    EXPECT_EQ(f.host.sent, (std::vector<std::string>{"toolbar 2", "tips off"}));
}

TEST(PreferencesModel, TextColoursFollowTheFontCommand) {
    Fixture f;
    CPreferencesModel model(f.options, f.store, f.host);
    f.options.SetFontColor(0x00FFFF00);
    // Plays the part of the font command changing the options while the sheet is open; the model
    // picks up the new values through ReloadTextColours.
    f.options.SetTextColoursInMemory(0x0000FFFF, 0x00FFFF00);
    model.ReloadTextColours();
    EXPECT_EQ(model.FontColor(), 0x00FFFF00u);
    EXPECT_EQ(model.FHilite(), 0x0000FFFFu);
    // A new background is measured against the new font colour.
    model.SetHiliteBackground(0x00FFFF00);
    // Font and background are both 0x00FFFF00 now, so the text becomes the inverse, 0x000000FF.
    EXPECT_EQ(model.FHilite(), 0x000000FFu);
}

} // namespace
} // namespace qla

namespace qla {
namespace {

TEST(UserFontChoice, FontStoredWholeAndTextColoursFollowTheNewColour) {
    Fixture f;
    SUserFontRecord font;
    font.face = "Liberation Serif";
    font.height = -14;
    font.strikeOut = true;
    const unsigned int cyan = 0x00FFFF00; // the default highlight background
    ApplyUserFontChoice(f.store, f.options, font, cyan);
    EXPECT_EQ(ReadUserFontRecord(f.store), font);
    EXPECT_EQ(f.options.FontColor(), cyan);
    EXPECT_EQ(f.store.GetProfileInt("OPTIONS", "fontcolor", -1), static_cast<int>(cyan));
    // Cyan text on the cyan highlight would vanish: it is inverted. On yellow it stays.
    EXPECT_EQ(f.options.FHilite(), 0x000000FFu);
    EXPECT_EQ(f.options.FSearch(), cyan);
    // The derived text colours change in memory and are not written here; the font colour itself
    // is stored.
    EXPECT_FALSE(f.store.HasKey("OPTIONS", "fhilite"));
}

TEST(UserFontChoice, AColourThatCannotBeWrittenIsNotTaken) {
    Fixture f;
    f.store.SetWritable(false);
    ApplyUserFontChoice(f.store, f.options, SUserFontRecord{}, 0x00FFFF00);
    // The options keep the old colour when the write is refused, so memory does not run ahead of
    // the store, and the derived highlight text stays black too.
    EXPECT_EQ(f.options.FontColor(), kBlack);
    EXPECT_EQ(f.options.FHilite(), kBlack);
}

} // namespace
} // namespace qla
