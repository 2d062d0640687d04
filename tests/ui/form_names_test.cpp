// The header generated from a form names every control by a C++ identifier, whatever the name.
#include "form/OddNames.h"

#include <gtest/gtest.h>
#include <string>

namespace {

namespace odd = pc::form::OddNames;

TEST(FormNames, EveryControlHasAnIdentifierAndKeepsItsName) {
    struct Case {
        const char* constant;
        std::string name;
    };
    const Case cases[] = {
        {odd::OddNames, "OddNames"}, // the form itself
        {odd::按钮19, "按钮19"},     // Chinese names are identifiers as they stand
        {odd::shopid_编辑框, "shopid_编辑框"},
        {odd::x·y, "x·y"},             // a character that may continue one
        {odd::金额_元_, "金额（元）"}, // characters no identifier holds become _
        {odd::n1号, "1号"},            // one that cannot start one
        {odd::delete_, "delete"},      // a keyword
        {odd::signals_, "signals"},    // a word Qt defines as a macro
        {odd::a_b_c, "a\"b\\c"},
        {odd::n_x, "__x"}, // a name the implementation keeps for itself
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.constant, c.name);
    }
}

} // namespace
