// The names a player meets in the sample tree: no file of the written tree carries a numbered stand-in name
// ("Item" and two digits), both editions' interface scripts name every item type and every car's hold, the
// Russian one in code page 866.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "fixtures/dialogue_writer.h"
#include "fixtures/sample_items.h"
#include "fixtures/sample_names.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"

namespace {

using namespace fixtures;

// The first place in `text` where "Item" is followed by two digits, or npos.
size_t numberedItemName(const std::string& text) {
    for (size_t at = text.find("Item"); at != std::string::npos; at = text.find("Item", at + 1))
        if (at + 5 < text.size() && std::isdigit(static_cast<unsigned char>(text[at + 4])) &&
            std::isdigit(static_cast<unsigned char>(text[at + 5])))
            return at;
    return std::string::npos;
}

class SampleNames : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new TempDir;
        files = new std::vector<std::string>(writeSampleTree(dir->path()));
    }
    static void TearDownTestSuite() {
        delete files;
        delete dir;
        files = nullptr;
        dir = nullptr;
    }
    static std::string read(const std::string& relative) { return readFile(dir->path() + "/" + relative); }
    static TempDir* dir;
    static std::vector<std::string>* files;
};

TempDir* SampleNames::dir = nullptr;
std::vector<std::string>* SampleNames::files = nullptr;

TEST_F(SampleNames, NoFileOfTheTreeHoldsANumberedItemName) {
    ASSERT_GT(files->size(), 100u);
    for (const std::string& f : *files) {
        const std::string text = read(f);
        const size_t at = numberedItemName(text);
        EXPECT_EQ(at, std::string::npos) << f << ": " << text.substr(at == std::string::npos ? 0 : at, 6);
    }
    // The check itself finds such a name.
    EXPECT_EQ(numberedItemName("x \"Item07\" y"), 3u);
    EXPECT_EQ(numberedItemName("Items 7 Item5"), std::string::npos);
}

TEST_F(SampleNames, BothEditionsNameEveryItemTypeAndEveryHold) {
    const std::string english = read("resource/actint/aci_hi.scb");
    const std::string russian = read("resource/actint/aci_hi2.scb");
    // Types a player meets first: the road's ammunition, the shops' first guns, Podish's goods and the hypnotiser.
    const struct {
        int type;
        const char* english;
        const char* russian;  // UTF-8
    } met[] = {{0, "Pellets", "Дробь"},     {8, "Spitter", "Плевун"},        {24, "Honey", "Мед"},
               {26, "Salt", "Соль"},         {34, "Nectar", "Нектар"},        {44, "Idol", "Идол"},
               {52, "Hypnotiser", "Гипнотизер"}};
    const std::vector<std::string> items = sampleItemNames();
    ASSERT_EQ(items.size(), sampleUniverse().item.size() - 1);
    for (const auto& m : met) {
        EXPECT_EQ(items[static_cast<size_t>(m.type)], m.english);
        EXPECT_EQ(sampleUniverse().item[static_cast<size_t>(m.type) + 1][0], m.english);
        EXPECT_NE(english.find(m.english), std::string::npos) << m.english;
        EXPECT_NE(russian.find(toCp866(m.russian)), std::string::npos) << m.english;
        EXPECT_EQ(sampleShownName(m.english, true), toCp866(m.russian));
        EXPECT_EQ(sampleShownName(m.english, false), m.english);
    }
    // Every type has a Russian name of Cyrillic letters (code page 866: 0x80 to 0xAF and 0xE0 to 0xF1).
    for (const std::string& name : items) {
        const std::string shown = sampleShownName(name, true);
        ASSERT_FALSE(shown.empty());
        EXPECT_GE(static_cast<unsigned char>(shown[0]), 0x80u) << name;
        EXPECT_EQ(russian.find(name + '\0'), std::string::npos) << name;
    }
    // The holds are named after their cars, one name per car type, none "Hold".
    std::set<std::string> holds;
    for (size_t type = 0; type < sampleHoldCount(); ++type)
        holds.insert(sampleHoldName(type));
    EXPECT_EQ(holds.size(), sampleCarNames().size());
    EXPECT_EQ(holds.count("Hold"), 0u);
    EXPECT_EQ(sampleHoldName(0), "LawnMower");
    EXPECT_EQ(sampleHoldName(9), "Piercator");
    // Model indices 19 to 22 are the four variants of the first third-group car, 23 to 26 the next one's.
    EXPECT_EQ(sampleHoldName(19), "Dragonfly");
    EXPECT_EQ(sampleHoldName(22), "Dragonfly");
    EXPECT_EQ(sampleHoldName(23), "Swift");
    EXPECT_NE(english.find("Dragonfly"), std::string::npos);
    EXPECT_NE(russian.find(toCp866("Стрекоза")), std::string::npos);
}

}  // namespace
