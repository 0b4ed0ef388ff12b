// The fixture reader of tests/support/data_table.hpp: a fixture that is
// missing, cut short or has short rows fails the test that reads it, with
// the file named, rather than giving it no rows to check.
#include "support/data_table.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>
#include <string>

namespace {

using testing_support::read_table;
using testing_support::to_number;

TEST(DataTable, MissingShortOrNarrowFixturesFailNamingTheFile) {
    struct Case {
        const char* name;
        std::size_t min_rows;
        std::size_t min_fields;
        const char* said;  // in the error
    };
    const Case cases[] = {
        {"no_such_fixture.tsv", 1, 1, "tests/data/no_such_fixture.tsv cannot be read"},
        {"ups.tsv", 1000000, 1, "tests/data/ups.tsv holds "},
        {"utm_zones.tsv", 1, 5, "tests/data/utm_zones.tsv, line "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            read_table(c.name, c.min_rows, c.min_fields);
            ADD_FAILURE() << "read without an error";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.said), std::string::npos) << error.what();
        }
    }
}

TEST(DataTable, NumbersAreWholeFields) {
    EXPECT_EQ(to_number("1e+20"), 1e20);
    EXPECT_EQ(to_number("-0.5"), -0.5);
    for (const char* field : {"", "-", "45abc", " 45", "N"}) {
        EXPECT_THROW(to_number(field), std::runtime_error) << "'" << field << "'";
    }
}

}  // namespace
