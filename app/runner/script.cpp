/*
 * Turns script text into numbered lists of words without knowing any command. read_script_file
 * loads the bytes and hands them to parse_script, which cuts them at newlines and passes each line
 * to split_words. The first line that cannot be split ends the parse, and its number is put in
 * front of the reason.
 */
#include "app/runner/script.h"

#include <fstream>
#include <sstream>

namespace platform {

namespace {

bool is_space(char c) {
    // Counting '\r' as a space lets files with CRLF line ends parse like the others.
    return c == ' ' || c == '\t' || c == '\r';
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

std::string line_error(int line, std::string_view reason) {
    return "script:" + std::to_string(line) + ": " + std::string(reason);
}

// Splits one line into words, or says why it cannot.
Result<std::vector<std::string>> split_words(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        if (is_space(text[i])) {
            ++i;
            continue;
        }
        // `#12` goes on to be read as a word, while `# 12` or a lone `#` ends the line.
        if (text[i] == '#' && !(i + 1 < text.size() && is_digit(text[i + 1]))) {
            return words;
        }
        std::string word;
        if (text[i] == '"') {
            // Kept for the error message, since a missing quote is only noticed at the end of the
            // line.
            const std::size_t open = i++;
            bool closed = false;
            while (i < text.size()) {
                const char c = text[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\') {
                    // A backslash as the last character leaves the string open, so it is reported
                    // as a missing closing quote.
                    if (i == text.size()) {
                        break;
                    }
                    const char escaped = text[i++];
                    if (escaped != '"' && escaped != '\\') {
                        return make_error(std::string("unknown escape \\") + escaped +
                                          " in a quoted string (only \\\" and \\\\ are known)");
                    }
                    word += escaped;
                    continue;
                }
                word += c;
            }
            if (!closed) {
                return make_error("missing closing quote for the string starting in column " +
                                  std::to_string(open + 1));
            }
            // Directly after a closing quote `#` is a comment even before a digit: "a"#5 gives
            // only the word a.
            if (i < text.size() && text[i] == '#') {
                words.push_back(std::move(word));
                return words;
            }
            if (i < text.size() && !is_space(text[i])) {
                return make_error("a closing quote must be followed by a space, found '" +
                                  std::string(1, text[i]) + "' in column " + std::to_string(i + 1));
            }
        } else {
            while (i < text.size() && !is_space(text[i])) {
                const char c = text[i];
                if (c == '"') {
                    return make_error("a quote inside a word in column " + std::to_string(i + 1) +
                                      " (put the whole word in quotes)");
                }
                // Inside a word `#` starts a comment whatever follows, so abc#12 gives abc. The
                // empty-word test lets the leading `#` of an id path through.
                if (c == '#' && !word.empty()) {
                    words.push_back(std::move(word));
                    return words;
                }
                word += c;
                ++i;
            }
        }
        // An empty pair of quotes also arrives here and adds an empty word, so a script can pass
        // an empty argument.
        words.push_back(std::move(word));
    }
    return words;
}

}  // namespace

Result<Script> parse_script(std::string_view text) {
    Script script;
    int line_number = 0;
    std::size_t start = 0;
    // The bound includes text.size(), so a last line without a newline is read too. After a final
    // newline this adds one empty line, which is dropped below.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        ++line_number;
        ScriptLine line;
        line.line = line_number;
        Result<std::vector<std::string>> words = split_words(text.substr(start, end - start));
        if (!words) {
            return make_error(line_error(line_number, words.error()));
        }
        line.words = std::move(words).value();
        if (!line.words.empty()) {
            script.lines.push_back(std::move(line));
        }
        start = end + 1;
    }
    return script;
}

Result<Script> read_script_file(const std::filesystem::path& file) {
    // Binary mode passes the bytes on unchanged on every platform; the parser deals with '\r'
    // itself.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return make_error("cannot read the script " + file.string());
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        return make_error("cannot read the script " + file.string());
    }
    return parse_script(text.str());
}

}  // namespace platform
