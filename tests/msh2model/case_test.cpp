// The options that give a mesh's physical groups their meaning, as the
// command line and a case file give them.

#include <gtest/gtest.h>

#include <string>

#include "conversioncase.h"

namespace {

using msh2model::Case;

// The group is everything before the last colon, so a colon inside a group name such as "web:
// left" survives; a space after the comma between the two numbers is accepted as well.
TEST(CaseOptions, ValuesNameTheirGroupBeforeTheLastColon)
{
    Case c;
    // addOption reports success with an empty string and otherwise returns the message the user
    // would see, so each call is checked against "".
    EXPECT_EQ(addOption(c, "material", "web: left:2.1e5, 0.3"), "");
    // Only the directions written are set: "x axis:UY=0" leaves hasX false, so UX stays free for
    // that group.
    EXPECT_EQ(addOption(c, "displacement", "x axis:UY=0"), "");
    EXPECT_EQ(addOption(c, "displacement", "pin:UX=0.5,UY=-1e-3"), "");
    EXPECT_EQ(addOption(c, "pressure", "bore:-2.5"), "");
    EXPECT_EQ(addOption(c, "load", "tip:FY=-100"), "");
    EXPECT_EQ(addOption(c, "size", "0.25"), "");
    EXPECT_EQ(addOption(c, "refine", "2"), "");

    ASSERT_EQ(c.materials.size(), 1u);
    EXPECT_EQ(c.materials[0].group, "web: left");
    EXPECT_EQ(c.materials[0].E, 2.1e5);
    EXPECT_EQ(c.materials[0].nu, 0.3);
    // Each displacement option adds its own entry, in the order the options were given.
    ASSERT_EQ(c.displacements.size(), 2u);
    EXPECT_EQ(c.displacements[0].group, "x axis");
    EXPECT_FALSE(c.displacements[0].hasX);
    EXPECT_TRUE(c.displacements[0].hasY);
    EXPECT_TRUE(c.displacements[1].hasX && c.displacements[1].hasY);
    EXPECT_EQ(c.displacements[1].x, 0.5);
    EXPECT_EQ(c.displacements[1].y, -1e-3);
    ASSERT_EQ(c.pressures.size(), 1u);
    EXPECT_EQ(c.pressures[0].pressure, -2.5);
    ASSERT_EQ(c.loads.size(), 1u);
    EXPECT_FALSE(c.loads[0].hasX);
    EXPECT_EQ(c.loads[0].y, -100.0);
    // Size and refine take a bare value with no group, and they set single fields rather than
    // adding to a list.
    EXPECT_EQ(c.meshSize, 0.25);
    EXPECT_EQ(c.refineLevel, 2);
}

// Each bad value is tried on a fresh Case and must give exactly its message. Among them, 0.5e1 is
// 5 and so out of the Poisson range, "nan" and the overflowing 1e999 are refused as numbers, and
// an empty value after "=" is quoted as ''.
TEST(CaseOptions, BadValuesAreNamed)
{
    const struct {
        const char* option;
        const char* value;
        const char* error;
    } cases[] = {
        {"material", "plate", "expected GROUP:E,NU, not 'plate'"},
        {"material", ":2.1e5,0.3", "expected GROUP:E,NU, not ':2.1e5,0.3'"},
        {"material", "plate:2.1e5", "expected two numbers E,NU after 'plate', not '2.1e5'"},
        {"material", "plate:2.1e5,0.3,7", "expected two numbers E,NU after 'plate', not '2.1e5,0.3,7'"},
        {"material", "plate:steel,0.3", "expected two numbers E,NU after 'plate', not 'steel,0.3'"},
        {"material", "plate:0,0.3", "Young's modulus of 'plate' must be positive"},
        {"material", "plate:2.1e5,0.5e1", "Poisson's ratio of 'plate' must lie between -1 and 1"},
        {"material", "plate:nan,0.3", "expected two numbers E,NU after 'plate', not 'nan,0.3'"},
        {"displacement", "left:UZ=0", "unknown direction 'UZ' (UX or UY)"},
        {"displacement", "left:UX=0,UX=1", "'UX' given twice"},
        {"displacement", "left:UX", "expected UX=VALUE and/or UY=VALUE, not 'UX'"},
        {"displacement", "left:UX=", "invalid number '' for 'UX'"},
        {"displacement", "left:FX=1", "unknown direction 'FX' (UX or UY)"},
        {"pressure", "right:1e999", "invalid pressure '1e999' for 'right'"},
        {"pressure", "right", "expected GROUP:PRESSURE, not 'right'"},
        {"load", "tip:UY=1", "unknown direction 'UY' (FX or FY)"},
        {"size", "-1", "the element size must be a positive number, not '-1'"},
        {"size", "0", "the element size must be a positive number, not '0'"},
        {"refine", "7", "the refinement level must be a whole number from 0 to 6, not '7'"},
        {"refine", "1.5", "the refinement level must be a whole number from 0 to 6, not '1.5'"},
        {"colour", "red", "unknown option 'colour'"},
    };
    for (const auto& c : cases) {
        Case target;
        EXPECT_EQ(addOption(target, c.option, c.value), c.error) << c.option << " " << c.value;
        // A refused option adds nothing to any list, so a Case is never left half-filled.
        EXPECT_TRUE(target.materials.empty() && target.displacements.empty() && target.pressures.empty() &&
                    target.loads.empty());
    }
}

TEST(CaseOptions, AGroupTakesOnePressureAndOneLoad)
{
    // Two would both act; the same restraint twice is one restraint.
    Case c;
    EXPECT_EQ(addOption(c, "pressure", "bore:1"), "");
    // Spaces around the group name are trimmed, so "bore " names the group of the first pressure
    // and is refused as a repeat.
    EXPECT_EQ(addOption(c, "pressure", "bore :1"), "the pressure on 'bore' is given twice");
    EXPECT_EQ(addOption(c, "pressure", "rim:1"), "");
    EXPECT_EQ(addOption(c, "load", "tip:FX=1"), "");
    EXPECT_EQ(addOption(c, "load", "tip:FY=1"), "the load on 'tip' is given twice");
    // The limit is per group and per kind: "bore" already has a pressure yet may still take a
    // load.
    EXPECT_EQ(addOption(c, "load", "bore:FY=1"), "");
    EXPECT_EQ(addOption(c, "displacement", "left:UX=0"), "");
    EXPECT_EQ(addOption(c, "displacement", "left:UX=0"), "");
    EXPECT_EQ(c.pressures.size(), 2u);
    EXPECT_EQ(c.loads.size(), 2u);
    // Both identical restraints on "left" are kept as separate entries, hence two.
    EXPECT_EQ(c.displacements.size(), 2u);
}

// Each line holds one option under its command-line name, with an optional leading "--" and a
// space or tab before the value. Lines starting with "#", blank lines and CRLF endings are
// skipped, and outer spaces are dropped while inner spaces of a group name are kept. The last line
// needs no newline.
TEST(CaseFile, HoldsTheOptionsOneALineWithCommentsAndBlankLines)
{
    Case c;
    // The third argument is only the name used in error messages; the text itself is passed
    // directly.
    readCaseText(c,
                 "# bracket\r\n"
                 "\n"
                 "material bracket:2.1e5,0.3\n"
                 "  --displacement   clamped top:UX=0,UY=0  \n"
                 "pressure\tloaded face:1\n"
                 "refine 1",
                 "bracket.case");
    ASSERT_EQ(c.materials.size(), 1u);
    ASSERT_EQ(c.displacements.size(), 1u);
    EXPECT_EQ(c.displacements[0].group, "clamped top");
    ASSERT_EQ(c.pressures.size(), 1u);
    EXPECT_EQ(c.pressures[0].group, "loaded face");
    EXPECT_EQ(c.refineLevel, 1);
}

// Errors are thrown as CaseFileError with "name:line: " before the option's own message. "case"
// may not appear inside a case file, and a "#" after a value is part of the value, not a comment.
// A NUL anywhere rejects the whole file with no line number, and the byte 0xFF is shown escaped as
// \xFF.
TEST(CaseFile, FaultsNameTheFileAndTheLine)
{
    // The explicit length 17 keeps the embedded NUL: "material p:1,0\n" is 15 characters, and the
    // NUL and \x01 make 17; without the length the string would end at the NUL.
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"material plate:2.1e5,0.3\nmaterial\n", "c.case:2: option 'material' without a value"},
        {"\n\nmaterials plate:1,0\n", "c.case:3: unknown option 'materials'"},
        {"case other.case\n", "c.case:1: unknown option 'case'"},
        {"pressure right:-1 # pulls\n", "c.case:1: invalid pressure '-1 # pulls' for 'right'"},
        {std::string("material p:1,0\n\0\x01", 17), "c.case: not a text file (it holds a NUL byte)"},
        {"load tip:FY=\xff\n", "c.case:1: invalid number '\\xFF' for 'FY'"},
    };
    for (const auto& c : cases) {
        Case target;
        try {
            readCaseText(target, c.text, "c.case");
            // Reached only when readCaseText returned without throwing; an exception of another
            // type escapes and fails the test.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const msh2model::CaseFileError& error) {
            EXPECT_EQ(std::string(error.what()), c.error);
        }
    }
}

} // namespace
