// Splitting scenario scripts into lines and words.

#include "app/runner/script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner_test_support.h"

namespace platform {
namespace {

using Words = std::vector<std::string>;

struct WordsCase {
    const char* text;
    Words words;
};

class ScriptWords : public ::testing::TestWithParam<WordsCase> {};

TEST_P(ScriptWords, SplitsOneLine) {
    const ScriptParseResult parsed = parse_script(GetParam().text);
    ASSERT_EQ(parsed.error, "");
    if (GetParam().words.empty()) {
        EXPECT_TRUE(parsed.script.lines.empty());
        return;
    }
    ASSERT_EQ(parsed.script.lines.size(), 1u);
    EXPECT_EQ(parsed.script.lines[0].words, GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptWords,
    ::testing::Values(
        WordsCase{"frames 3", {"frames", "3"}},
        WordsCase{"  \tstick  Joystick\t-0.5 1  ", {"stick", "Joystick", "-0.5", "1"}},
        WordsCase{"frames 3   # three frames", {"frames", "3"}},
        WordsCase{"frames 3# glued", {"frames", "3"}},
        WordsCase{"click \"Main Menu/Play Button\" # go", {"click", "Main Menu/Play Button"}},
        WordsCase{R"(expect log "said \"go\" \\ twice")",
                  {"expect", "log", R"(said "go" \ twice)"}},
        WordsCase{"expect log \"a # not a comment\"", {"expect", "log", "a # not a comment"}},
        WordsCase{"expect log \"end\"# comment", {"expect", "log", "end"}},
        WordsCase{"expect text Title \"\"", {"expect", "text", "Title", ""}},
        WordsCase{"place #40 1 2 3", {"place", "#40", "1", "2", "3"}},
        WordsCase{"frames 1\r", {"frames", "1"}}, WordsCase{"# a whole-line comment", {}},
        WordsCase{"#", {}}, WordsCase{"   \t ", {}}, WordsCase{"", {}}));

TEST(Script, KeepsLineNumbersPastBlankAndCommentLines) {
    const ScriptParseResult parsed =
        parse_script("# header\n\nframes 1\r\n   # indented comment\nkey Escape\n");
    ASSERT_EQ(parsed.error, "");
    ASSERT_EQ(parsed.script.lines.size(), 2u);
    EXPECT_EQ(parsed.script.lines[0].line, 3);
    EXPECT_EQ(parsed.script.lines[0].words, (Words{"frames", "1"}));
    EXPECT_EQ(parsed.script.lines[1].line, 5);
    EXPECT_EQ(parsed.script.lines[1].words, (Words{"key", "Escape"}));
}

struct ErrorCase {
    const char* text;
    const char* error_start;
};

class ScriptErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ScriptErrors, NameTheLineAndTheFault) {
    const ScriptParseResult parsed = parse_script(GetParam().text);
    EXPECT_EQ(parsed.error.rfind(GetParam().error_start, 0), 0u) << parsed.error;
    EXPECT_TRUE(parsed.script.lines.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptErrors,
    ::testing::Values(
        ErrorCase{"frames 1\n\nexpect log \"no end", "script:3: missing closing quote"},
        ErrorCase{"expect log \"ends in a backslash\\", "script:1: missing closing quote"},
        ErrorCase{"expect log \"tab\\t\"", "script:1: unknown escape \\t"},
        ErrorCase{"say ab\"cd\"", "script:1: a quote inside a word"},
        ErrorCase{"say \"ab\"cd", "script:1: a closing quote must be followed by a space"}));

TEST(Script, AFileThatCannotBeReadIsAnErrorNamingIt) {
    runner_test::TempDir dir;
    const ScriptParseResult parsed = read_script_file(dir.path() / "absent.script");
    EXPECT_NE(parsed.error.find("absent.script"), std::string::npos) << parsed.error;
}

}  // namespace
}  // namespace platform
