#!/bin/sh
# Fails when a parameterised case has only a number for a name: each executable given lists
# its tests, and a case is listed as "Test/NAME  # GetParam() = ...".
status=0
for executable in "$@"; do
    unnamed=$("$executable" --gtest_list_tests | grep -E '^  [^ ]*/[0-9]+ +# GetParam')
    if [ -n "$unnamed" ]; then
        echo "$(basename "$executable"): cases without a name (give the table test_support::CaseName{}):"
        "$executable" --gtest_list_tests | awk '
            /^[^ ]/ { suite = $1 }
            /^  [^ ]*\/[0-9]+ +# GetParam/ { print "  " suite $1 }'
        status=1
    fi
done
exit $status
