// The sample menu scripts of both editions as a player reads them: on every screen the labels that stand side by side
// on one line (the towns' two rows of buttons among them) keep at least a letter's width apart, measured in the
// relief font they are pressed in; and the Russian script's settings, binding and network screens say their words in
// Russian (code page 866), not in English.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "fixtures/sample_areas.h"
#include "fixtures/tempdir.h"
#include "menus/hfont.h"
#include "menus/iscreen_load.h"
#include "menus/iscreen_records.h"
#include "menus/menus_state.h"

namespace {

struct Label {
    std::string screen, text;
    int x, y, width;
};

// Every STRING element with a text of an object placed by its own x (not centred) on the screens of a script.
std::vector<Label> labelsOf(const char* script) {
    std::vector<Label> out;
    menusStateReset();
    testing::internal::CaptureStdout();
    const XLoadStatus loaded = iscreen_load_script(script);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(loaded.ok()) << loaded.message;
    if (!loaded.ok()) return out;
    EXPECT_TRUE(iscreen_load_fonts().ok());
    iscreen_each<iScrScreen>(*iscreen_dispatcher, [&](iScrScreen* s) {
        iscreen_each<iScrObject>(s->objects, [&](iScrObject* o) {
            if (o->alignX != 0) return;
            // A switch's states stand in one place, one at a time: its label is the widest of them.
            const bool states = o->flags & ISCR_OBJ_TRIGGER;
            Label widest{s->name, "", 0, 0, -1};
            iscreen_each<iScrElement>(o->elements, [&](iScrElement* e) {
                if (e->kind != ISCR_STRING) return;
                const auto* t = static_cast<iScrStringElement*>(e);
                const std::string text = t->text;
                if (text.find_first_not_of(' ') == std::string::npos || text == "NONE") return;
                const Label l{s->name, text, o->x + e->x, o->y + e->y, hfont_text_width(t->text, t->font, t->space)};
                if (!states)
                    out.push_back(l);
                else if (l.width > widest.width)
                    widest = l;
            });
            if (widest.width >= 0) out.push_back(widest);
        });
    });
    iscreen_free_fonts();
    menusStateReset();
    return out;
}

class SampleLabels : public testing::Test {
protected:
    fixtures::TempDir dir;
    fixtures::ScopedChdir here{dir.path()};
    void SetUp() override {
        fixtures::SampleTree tree;
        tree.root = dir.path();
        fixtures::writeSampleMenusArea(tree);
    }
};

TEST_F(SampleLabels, LabelsSideBySideKeepALettersWidthApart) {
    for (const char* script : {"resource/iscreen/oftr.scb", "resource/iscreen/oftr2.scb"}) {
        SCOPED_TRACE(script);
        std::vector<Label> labels = labelsOf(script);
        ASSERT_GT(labels.size(), 20u);
        std::sort(labels.begin(), labels.end(), [](const Label& a, const Label& b) {
            return a.screen != b.screen ? a.screen < b.screen : a.y != b.y ? a.y < b.y : a.x < b.x;
        });
        int rows = 0;
        for (size_t i = 1; i < labels.size(); ++i) {
            const Label &a = labels[i - 1], &b = labels[i];
            if (a.screen != b.screen || a.y != b.y) continue;
            ++rows;
            // 16 pixels: about a letter of the relief font.
            EXPECT_GE(b.x - (a.x + a.width), 16) << a.screen << ": \"" << a.text << "\" at " << a.x << " runs into \""
                                                 << b.text << "\" at " << b.x;
        }
        EXPECT_GT(rows, 10);
    }
}

// On the Russian script's screens a label with letters holds Cyrillic ones (code page 866: 0x80 to 0xAF and 0xE0 to
// 0xF1) and no Latin ones, except the names that stay as they are (the game types, the default player name, the
// host and the title).
TEST_F(SampleLabels, TheRussianScreensReadRussian) {
    const std::vector<std::string> names = {"Van-War", "Mechosoma", "Passembloss", "Huntage", "Mustodont",
                                            "Tovrel", "localhost", "Tovrels", "TOVRELS"};
    int russian = 0;
    for (const Label& l : labelsOf("resource/iscreen/oftr2.scb")) {
        if (std::find(names.begin(), names.end(), l.text) != names.end()) continue;
        bool latin = false, cyrillic = false;
        for (unsigned char c : l.text) {
            latin = latin || std::isalpha(c);
            cyrillic = cyrillic || (c >= 0x80 && c <= 0xAF) || (c >= 0xE0 && c <= 0xF1);
        }
        EXPECT_FALSE(latin) << l.screen << ": \"" << l.text << "\"";
        russian += cyrillic;
    }
    EXPECT_GT(russian, 60);
}

}  // namespace
