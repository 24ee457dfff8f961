// Tests of the unit matrices: forward key reading, the size sort, node counts and the refused tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixtures/child.h"
#include "terrain/parser.h"
#include "units/unit_matrix.h"

namespace {

// Owns the matrices of one test. The destructor frees every record, so arrays filled before a
// refused read are released too, as they are when an ASSERT leaves the test early.
struct Table {
    std::vector<UnitMatrix> m;
    ~Table() {
        for (UnitMatrix& r : m) UnitMatrix::free(r);
    }
};

// Reads n matrices from the text; the first failed status, or success.
XLoadStatus readAll(const std::string& text, int n, Table& t) {
    Parser p(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), nullptr);
    // The vector gets its full size before any read, since linking stores pointers to its elements
    // in children (children[0] of matrix 0 is &m[1]). Growing it after that would leave those
    // pointers dangling.
    t.m.resize(static_cast<size_t>(n));
    for (UnitMatrix& r : t.m) {
        XLoadStatus s = UnitMatrix::read(r, p);
        if (!s) return s;
    }
    // Linking waits until all n records are read, because a DataID may name a matrix further down
    // the text, as matrix 0 names matrix 1 in the chain test.
    return link_unit_matrices(t.m.data(), n);
}

}  // namespace

TEST(UnitMatrix, ChainOfThreeWithSortedSlots) {
    // Matrix 0 names matrix 1, which names matrix 2; matrix 2 has NumID 0, so its slot keys are passed over.
    const std::string text =
        "UnitMatrixID 7 NumID 1 DataID 1 NumSlot 4 SlotSize 1 3 3 2 nSlot 1 2 3 4\n"
        "UnitMatrixID 8 NumID 1 DataID 2 NumSlot 1 SlotSize 5 nSlot 8\n"
        "UnitMatrixID 9 NumID 0 NumSlot 2 SlotSize 4 4 nSlot 1 1\n";
    Table t;
    ASSERT_TRUE(readAll(text, 3, t).ok());
    EXPECT_EQ(t.m[0].id, 7);
    EXPECT_EQ(t.m[2].id, 9);
    // A node count covers the matrix itself and everything below it: matrix 2 gives 1, matrix 1
    // gives 1 + 1 = 2, matrix 0 gives 1 + 2 = 3.
    EXPECT_EQ(t.m[0].nodeCount, 3);
    EXPECT_EQ(t.m[1].nodeCount, 2);
    EXPECT_EQ(t.m[2].nodeCount, 1);
    EXPECT_EQ(UnitMatrix::count(t.m[0]), 3);
    ASSERT_EQ(t.m[0].slotCount, 4);
    // Sizes largest first; equal sizes keep their file order (3 from nSlot 2, then 3 from nSlot 3).
    EXPECT_EQ(std::vector<int>(t.m[0].slotSizes, t.m[0].slotSizes + 4), (std::vector<int>{3, 3, 2, 1}));
    // nSlot counts from 1 in the text and from 0 in memory, and each number moves with its size in
    // the sort: the pairs (1,0) (3,1) (3,2) (2,3) become (3,1) (3,2) (2,3) (1,0).
    EXPECT_EQ(std::vector<int>(t.m[0].slotNumbers, t.m[0].slotNumbers + 4), (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(t.m[0].slotNumbers, t.m[0].slotSizes + 4);  // one allocation, sizes first
    EXPECT_EQ(t.m[1].slotNumbers[0], 7);
    EXPECT_EQ(t.m[2].slotCount, 0);
    EXPECT_EQ(t.m[2].children, nullptr);
    EXPECT_EQ(t.m[0].children[0], &t.m[1]);
}

TEST(UnitMatrix, BadTablesAreRefused) {
    struct Case {
        const char* name;
        std::string text;
        int n;
        const char* message;
        int value;
    };
    // The value is the number that was refused. In the three-matrix cycle it is the 0 by which the
    // last matrix leads back to the first; in "slot 9" the 8 before it is still accepted.
    const Case cases[] = {
        {"child past the table", "UnitMatrixID 1 NumID 1 DataID 3 NumSlot 0\nUnitMatrixID 2 NumID 0\n", 2,
         "Bad UnitMatrix DataID", 3},
        {"negative child", "UnitMatrixID 1 NumID 1 DataID -1 NumSlot 0\n", 1, "Bad UnitMatrix DataID", -1},
        {"matrix names itself", "UnitMatrixID 1 NumID 1 DataID 0 NumSlot 0\n", 1, "Cyclic UnitMatrix DataID", 0},
        {"cycle through a child",
         "UnitMatrixID 1 NumID 1 DataID 1 NumSlot 0\nUnitMatrixID 2 NumID 1 DataID 2 NumSlot 0\n"
         "UnitMatrixID 3 NumID 1 DataID 0 NumSlot 0\n",
         3, "Cyclic UnitMatrix DataID", 0},
        {"slot 0", "UnitMatrixID 1 NumID 1 DataID 0 NumSlot 1 SlotSize 2 nSlot 0\n", 1, "Bad UnitMatrix nSlot", 0},
        {"slot 9", "UnitMatrixID 1 NumID 1 DataID 0 NumSlot 2 SlotSize 2 2 nSlot 8 9\n", 1, "Bad UnitMatrix nSlot",
         9},
        {"too many slots", "UnitMatrixID 1 NumID 1 DataID 0 NumSlot 9\n", 1, "Bad UnitMatrix NumSlot", 9},
        {"huge child count", "UnitMatrixID 1 NumID 1000000000\n", 1, "Bad UnitMatrix NumID", 1000000000},
        {"missing key", "UnitMatrixID 1 NumID 2 DataID 0 0\n", 1, "Parser: Name not found", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table t;
        XLoadStatus s = readAll(c.text, c.n, t);
        ASSERT_FALSE(s.ok());
        EXPECT_STREQ(s.message, c.message);
        EXPECT_EQ(s.value, c.value);
    }
}

TEST(UnitMatrix, LoadWritesTheFatalRecord) {
    // A refused table makes load end the process, so it runs in a child. The exit(0) is reached
    // only if load returns, and the exit code check then fails.
    fixtures::ChildResult r = fixtures::runInChild([] {
        const std::string text = "UnitMatrixID 1 NumID 1 DataID 0 NumSlot 1 SlotSize 2 nSlot 12\n";
        Parser p(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), nullptr);
        UnitMatrix m;
        UnitMatrix::load(m, p);
        std::exit(0);
    });
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.log.find("Bad UnitMatrix nSlot"), std::string::npos) << r.log;
}

TEST(UnitMatrix, CarTypeTable) {
    // Each pair is a car type and its matrix. Types 14 and 18 share matrix 23, and -1 and 24, just
    // outside the table at either end, give -1.
    const int cases[][2] = {{0, 9}, {13, 22}, {14, 23}, {18, 23}, {19, 25}, {20, 26}, {21, 24}, {22, 27}, {23, 28},
                            {24, -1}, {-1, -1}};
    for (const auto& c : cases) EXPECT_EQ(unit_matrix_of_car_type(c[0]), c[1]) << c[0];
}
