// LineFile: whole lines appended, across reopenings, and what it refuses.

#include "platform/services/analytics/line_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "temp_folder.h"
#include "tests/support/status.h"

namespace platform {
namespace {

using analytics_test::read_file;
using analytics_test::TempFolder;

TEST(LineFile, LinesAreAppendedAcrossReopenings) {
    TempFolder folder;
    const auto path = folder.path() / "lines.jsonl";
    {
        // The inner block destroys this LineFile before the same path is opened again, so the
        // second append must find "one" in the file and write after it.
        LineFile file(path);
        ASSERT_TRUE(file.is_open()) << file.error();
        EXPECT_TRUE(test_support::succeeded(file.append("one")));
    }
    LineFile again(path);
    EXPECT_TRUE(test_support::succeeded(again.append("two")));
    EXPECT_EQ(read_file(path), "one\ntwo\n");
}

TEST(LineFile, ALastLineWithoutNewlineIsEndedBeforeTheFirstAppend) {
    TempFolder folder;
    const auto path = folder.path() / "lines.jsonl";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before LineFile opens it.
    std::ofstream(path, std::ios::binary) << "{\"name\":\"cut";
    LineFile file(path);
    EXPECT_TRUE(test_support::succeeded(file.append("whole")));
    EXPECT_TRUE(test_support::succeeded(file.append("next")));
    // The missing newline is added once, before "whole". The append of "next" adds no second one,
    // so no blank line appears.
    EXPECT_EQ(read_file(path), "{\"name\":\"cut\nwhole\nnext\n");
}

TEST(LineFile, ALineWithANewlineIsRefusedAndWritesNothing) {
    TempFolder folder;
    const auto path = folder.path() / "lines.jsonl";
    LineFile file(path);
    EXPECT_EQ(test_support::error_of(file.append("two\nlines")),
              "a line to " + path.string() + " may not contain a newline");
    EXPECT_EQ(read_file(path), "");
}

TEST(LineFile, AFileThatCannotBeOpenedSaysWhy) {
    TempFolder folder;
    // The folder "missing" doesn't exist, so opening fails. The constructor doesn't throw: the
    // reason is kept in error(), and a later append returns that same text.
    LineFile file(folder.path() / "missing" / "lines.jsonl");
    EXPECT_FALSE(file.is_open());
    EXPECT_NE(file.error().find("cannot open"), std::string::npos) << file.error();
    EXPECT_EQ(test_support::error_of(file.append("lost")), file.error());
}

}  // namespace
}  // namespace platform
