// Splitting scenario scripts into lines and words.

#include "app/runner/script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner_test_support.h"
#include "tests/support/case_name.h"
#include "tests/support/status.h"

namespace platform {
namespace {

using Words = std::vector<std::string>;

// An empty words list has its own meaning: the source must parse to no lines at all, not to one
// line without words.
struct WordsCase {
    const char* name;
    const char* text;
    Words words;
};

class ScriptWords : public ::testing::TestWithParam<WordsCase> {};

TEST_P(ScriptWords, SplitsOneLine) {
    const Result<Script> parsed = parse_script(GetParam().text);
    ASSERT_TRUE(test_support::succeeded(parsed));
    // Blank and comment-only sources produce no line, so these cases end here; lines[0] below
    // would not exist for them.
    if (GetParam().words.empty()) {
        EXPECT_TRUE(parsed.value().lines.empty());
        return;
    }
    ASSERT_EQ(parsed.value().lines.size(), 1u);
    EXPECT_EQ(parsed.value().lines[0].words, GetParam().words);
}

// In the rows where # opens a comment, a space or the end of the text follows it, whether it
// stands alone or is glued to a word or a closing quote. In "#40" it stays part of the word, and
// inside quotes it is plain text. A change to the comment rule must keep all three outcomes.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptWords,
    ::testing::Values(
        WordsCase{"two_words", "frames 3", {"frames", "3"}},
        WordsCase{
            "tabs_and_spaces", "  \tstick  Joystick\t-0.5 1  ", {"stick", "Joystick", "-0.5", "1"}},
        WordsCase{"comment_after_spaces", "frames 3   # three frames", {"frames", "3"}},
        WordsCase{"comment_glued", "frames 3# glued", {"frames", "3"}},
        WordsCase{"quoted_path_then_comment",
                  "click \"Main Menu/Play Button\" # go",
                  {"click", "Main Menu/Play Button"}},
        WordsCase{"escaped_quote_and_backslash",
                  R"(expect log "said \"go\" \\ twice")",
                  {"expect", "log", R"(said "go" \ twice)"}},
        WordsCase{"hash_inside_quotes",
                  "expect log \"a # not a comment\"",
                  {"expect", "log", "a # not a comment"}},
        WordsCase{
            "comment_glued_to_quote", "expect log \"end\"# comment", {"expect", "log", "end"}},
        WordsCase{"empty_quoted_word", "expect text Title \"\"", {"expect", "text", "Title", ""}},
        WordsCase{"hash_starting_a_word", "place #40 1 2 3", {"place", "#40", "1", "2", "3"}},
        WordsCase{"carriage_return", "frames 1\r", {"frames", "1"}},
        WordsCase{"whole_line_comment", "# a whole-line comment", {}},
        WordsCase{"lone_hash", "#", {}}, WordsCase{"blank", "   \t ", {}},
        WordsCase{"empty", "", {}}),
    test_support::CaseName{});

// The line field counts source lines from 1 while the vector skips the empty ones. Here the header
// is 1, the blank 2, "frames 1" 3, the indented comment 4 and "key Escape" 5, so two entries carry
// 3 and 5. The final newline adds no third entry.
TEST(Script, KeepsLineNumbersPastBlankAndCommentLines) {
    const Result<Script> parsed =
        parse_script("# header\n\nframes 1\r\n   # indented comment\nkey Escape\n");
    ASSERT_TRUE(test_support::succeeded(parsed));
    const std::vector<ScriptLine>& lines = parsed.value().lines;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].line, 3);
    EXPECT_EQ(lines[0].words, (Words{"frames", "1"}));
    EXPECT_EQ(lines[1].line, 5);
    EXPECT_EQ(lines[1].words, (Words{"key", "Escape"}));
}

struct ErrorCase {
    const char* name;
    const char* text;
    const char* error_start;
};

class ScriptErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ScriptErrors, NameTheLineAndTheFault) {
    const std::string error = test_support::error_of(parse_script(GetParam().text));
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test; wording after error_start may change freely.
    EXPECT_EQ(error.rfind(GetParam().error_start, 0), 0u) << error;
}

// In the first row the open quote is on the third source line, after "frames 1" and a blank. A
// text ending in a lone backslash reports the missing quote, not an unknown escape.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptErrors,
    ::testing::Values(
        ErrorCase{"unclosed_quote", "frames 1\n\nexpect log \"no end",
                  "script:3: missing closing quote"},
        ErrorCase{"backslash_at_the_end", "expect log \"ends in a backslash\\",
                  "script:1: missing closing quote"},
        ErrorCase{"unknown_escape", "expect log \"tab\\t\"", "script:1: unknown escape \\t"},
        ErrorCase{"quote_inside_a_word", "say ab\"cd\"", "script:1: a quote inside a word"},
        ErrorCase{"word_glued_to_a_closing_quote", "say \"ab\"cd",
                  "script:1: a closing quote must be followed by a space"}),
    test_support::CaseName{});

// The new temporary directory holds no absent.script, so the read must fail. Just the file name is
// checked, not the rest of the message.
TEST(Script, AFileThatCannotBeReadIsAnErrorNamingIt) {
    runner_test::TempDir dir;
    const std::string error =
        test_support::error_of(read_script_file(dir.path() / "absent.script"));
    EXPECT_NE(error.find("absent.script"), std::string::npos) << error;
}

}  // namespace
}  // namespace platform
