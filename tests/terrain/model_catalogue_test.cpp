// The model catalogue read from "game.lst": sizes, kinds, look-ups by number and name, and its fatal records.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fixtures/c3d_writer.h"
#include "fixtures/common_prm_writer.h"
#include "fixtures/child.h"
#include "fixtures/tempdir.h"
#include "terrain/model_catalogue.h"
#include "terrain/parser.h"

using namespace fixtures;

namespace {

// One record of game.lst. The size stays text, so the file holds exactly the digits a test gives,
// such as 1.999.
struct Entry {
    int number;
    std::string file;
    std::string size;
    std::string name;
};

// Builds the text of game.lst. A negative count stands for the number of entries; any other value
// goes into NumModel as given, so a header can promise more records than follow.
std::string catalogue(const std::string& maxSize, const std::vector<Entry>& entries, int count = -1) {
    std::string t = "// models\nNumModel " + std::to_string(count < 0 ? static_cast<int>(entries.size()) : count) +
                    "\nMaxSize " + maxSize + "\n";
    for (const Entry& e : entries)
        t += "ModelNum " + std::to_string(e.number) + "\n  Name \"" + e.file + "\"\n  Size " + e.size +
             "\n  NameID " + e.name + "\n";
    return t;
}

// A directory with three model files and a game.lst naming them.
struct Catalogue {
    TempDir dir;
    // Declared after dir because its initialiser uses dir.path(), and members are built in
    // declaration order. On destruction it goes first, while the directory still exists.
    ScopedChdir here{dir.path()};
    Catalogue(const std::string& text) {
        writeM3D("car.m3d", cubeVehicle());
        writeA3D("bird.a3d", animatedPair());
        writeM3D("rock.m3d", tetrahedronFile(20));
        writeFile("game.lst", text);
        writeParameterFiles(".");
    }
};

}  // namespace

TEST(ModelCatalogue, LoadsEveryModelWithItsScaleAndKind) {
    Catalogue c(catalogue("2.0", {{0, "car.m3d", "1.0", "Car"},
                                  {1, "bird.a3d", "2.0", "Bird"},
                                  {2, "rock.m3d", "1.999", "Rock"},
                                  {3, "rock.m3d", "0.5", "Car"}}));
    Parser file("game.lst");
    ModelList list;
    list.load(file);
    ASSERT_EQ(list.count, 4);

    // The scales are quotients over 256, which a double holds exactly, so they are compared for
    // equality. Rock tells truncation from rounding: 1.999 * 256 / 2.0 = 255.872 gives 255, where
    // rounding would give 256.
    struct Expect {
        int id;
        double scale;
        int frames;
        const char* name;
    };
    // trunc(Size * 256 / MaxSize) / 256
    const Expect expect[] = {{64, 128 / 256.0, 1, "Car"},
                             {8, 256 / 256.0, 2, "Bird"},
                             {64, 255 / 256.0, 1, "Rock"},
                             {64, 64 / 256.0, 1, "Car"}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.models[i].ID, expect[i].id);
        EXPECT_EQ(list.models[i].scale_size, expect[i].scale);
        EXPECT_EQ(list.models[i].n_models, expect[i].frames);
        EXPECT_STREQ(list.names[i], expect[i].name);
    }

    // Entries 0 and 3 are both named Car; the look-up must return the lower index.
    struct Lookup {
        const char* name;
        int index;
    };
    for (const Lookup& l : {Lookup{"Car", 0}, Lookup{"Bird", 1}, Lookup{"Rock", 2}})
        EXPECT_EQ(list.find(l.name), l.index) << l.name;

    // Bits above the low byte of an index are ignored: 256 + 2 selects entry 2 and 0x7F00 + 1
    // selects entry 1. Addresses are compared, so get must return the stored element and not a
    // copy.
    struct Get {
        int index, entry;
    };
    for (const Get& g : {Get{0, 0}, Get{3, 3}, Get{256 + 2, 2}, Get{0x7F00 + 1, 1}})
        EXPECT_EQ(&list.get(g.index), &list.models[g.entry]) << g.index;

    list.free();
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.models, nullptr);
    EXPECT_EQ(list.names, nullptr);
}

// The text still has its NumModel 0 and MaxSize lines, so the header is read and no record
// follows. Calling free must also work on this empty list.
TEST(ModelCatalogue, EmptyCatalogueLoadsNothing) {
    Catalogue c(catalogue("1.0", {}));
    Parser file("game.lst");
    ModelList list;
    list.load(file);
    EXPECT_EQ(list.count, 0);
    list.free();
}

TEST(ModelCatalogue, FatalRecords) {
    // A null then means that load itself must end the process. Otherwise load has to succeed and
    // the call in then must be the one that fails.
    struct Case {
        const char* name;
        std::string text;
        std::function<void(ModelList&)> then;
        std::string log;
    };
    // Two entries, so index 2 is the first one past the end.
    const std::string good = catalogue("2.0", {{0, "car.m3d", "1.0", "Car"}, {1, "rock.m3d", "1.0", "Rock"}});
    // The out-of-sequence case numbers its second record 2 where 1 is due. The missing-key case
    // promises two records and holds one, so the parser fails looking for the second ModelNum. For
    // a bad index the record carries the value passed to get, 255 included.
    const Case cases[] = {
        {"number out of sequence", catalogue("2.0", {{0, "car.m3d", "1.0", "Car"}, {2, "rock.m3d", "1.0", "Rock"}}),
         nullptr, "Abbort: Bad Model Num code:1 val:-1\nSubj:"},
        {"name not held", good, [](ModelList& l) { l.find("Tank"); }, "Abbort: Model Not Found code:1 val:0\nSubj:Tank\n"},
        {"names are case-sensitive", good, [](ModelList& l) { l.find("car"); },
         "Abbort: Model Not Found code:1 val:0\nSubj:car\n"},
        {"missing key", catalogue("2.0", {{0, "car.m3d", "1.0", "Car"}}, 2), nullptr,
         "Abbort: Parser: Name not found code:1 val:0\nSubj:ModelNum\n"},
        {"index past the catalogue", good, [](ModelList& l) { l.get(2); }, "Abbort: Bad Model Num code:1 val:2\nSubj:"},
        {"negative index", good, [](ModelList& l) { l.get(255); }, "Abbort: Bad Model Num code:1 val:255\nSubj:"},
        {"file of no known kind", catalogue("2.0", {{0, "car.obj", "1.0", "Car"}}), nullptr,
         "Abbort: Unable to recognize 3d model file extension code:1 val:-1\nSubj:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Catalogue dir(c.text);
        // A fatal record ends the process, so each case runs in a child and is judged by its exit
        // code and log.
        auto r = runInChild(
            [&] {
                Parser file("game.lst");
                ModelList list;
                list.load(file);
                if (c.then)
                    c.then(list);
            },
            dir.dir.path());
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.log, c.log);
    }
}

TEST(ModelCatalogue, NegativeCountIsRefused) {
    // Written by hand because catalogue() would replace a negative count with the number of
    // entries. The record reports -1, not the -4 read.
    Catalogue c("NumModel -4\nMaxSize 2.0\n");
    auto r = runInChild(
        [] {
            Parser file("game.lst");
            ModelList list;
            list.load(file);
        },
        c.dir.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.log, "Abbort: Bad Model Num code:1 val:-1\nSubj:");
}

// A count above the 128 entries that get can reach is refused before anything is made; 128 itself is read.
TEST(ModelCatalogue, CountBeyondTheAddressableEntriesIsRefused) {
    // 129 is the first count past the limit and 2147483647 the largest 32-bit int. No ModelNum
    // record follows the header, so a loader that went on to the records would log the parser's
    // missing name instead.
    for (const char* count : {"129", "2000000", "2147483647"}) {
        SCOPED_TRACE(count);
        Catalogue c(std::string("NumModel ") + count + "\nMaxSize 2.0\n");
        auto r = runInChild(
            [] {
                Parser file("game.lst");
                ModelList list;
                list.load(file);
            },
            c.dir.path());
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.log, "Abbort: Bad Model Num code:1 val:-1\nSubj:");
        // The checking core reports the same record and leaves the catalogue empty.
        Parser file("game.lst");
        ModelList list;
        // Unlike load, read returns the failure as a status, so it can run in the test process
        // itself.
        XLoadStatus s = list.read(file);
        EXPECT_STREQ(s.message, "Bad Model Num");
        EXPECT_EQ(list.count, 0);
        EXPECT_EQ(list.models, nullptr);
    }
    std::vector<Entry> full;
    // Numbers run from 0 without gaps, as the loader demands, and the names differ, so finding
    // Rock127 has to reach the last entry.
    for (int i = 0; i < 128; ++i)
        full.push_back({i, "rock.m3d", "1.0", "Rock" + std::to_string(i)});
    Catalogue c(catalogue("1.0", full));
    Parser file("game.lst");
    ModelList list;
    // An assertion that stops the test, because the lines below index entry 127.
    ASSERT_TRUE(list.read(file).ok());
    EXPECT_EQ(list.count, 128);
    EXPECT_EQ(&list.get(127), &list.models[127]);
    EXPECT_EQ(list.find("Rock127"), 127);
    list.free();
}

// Errors of the model files come back from the checking core with the records the fatal path writes.
TEST(ModelCatalogue, CheckingCoreReportsModelFileErrors) {
    // Entry 0 names a file the fixture writes and entry 1 one it does not, so the failure comes
    // after a model has already been read.
    Catalogue c(catalogue("2.0", {{0, "car.m3d", "1.0", "Car"}, {1, "gone.m3d", "1.0", "Gone"}}));
    Parser file("game.lst");
    ModelList list;
    XLoadStatus s = list.read(file);
    EXPECT_STREQ(s.message, "CREATE/OPEN FAILURE");
    EXPECT_EQ(s.subject, "File name:gone.m3d");
    EXPECT_EQ(s.value, 0);
    // The list is released after a failed read too, when it may be only partly filled.
    list.free();
}
