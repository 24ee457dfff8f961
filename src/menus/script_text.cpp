// The text-script front end: include expansion, comment stripping and line splitting over a script's text.
#include "menus/script_text.h"

#include <algorithm>
#include <cstring>

#include "menus/script_file.h"

namespace {

// The offset of `what` (two bytes) at or after `from`, or size when it is not there.
size_t findPair(const char* text, size_t size, size_t from, char a, char b) {
    // The bound is written as i + 1 < size, not i < size - 1, because size is unsigned and an
    // empty text would make size - 1 wrap to a huge number. A `from` beyond the end simply finds
    // nothing.
    for (size_t i = from; i + 1 < size; ++i)
        if (text[i] == a && text[i + 1] == b)
            return i;
    // A real match lies at size - 2 at the latest, so size itself can stand for "not found".
    return size;
}

// Every run from an opening through its closing (both included) becomes NUL bytes, line feeds kept.
bool strip(char* text, size_t size, char o1, char o2, char c1, char c2) {
    size_t at = 0;
    while ((at = findPair(text, size, at, o1, o2)) < size) {
        const size_t end = findPair(text, size, at + 2, c1, c2);
        if (end >= size)
            return false;
        // In "a//b\r\nc" the opening is at 1 and the closing pair at 4: bytes 1 to 4 become NUL,
        // the line feed at 5 stays and the search goes on at 6.
        for (size_t i = at; i < end + 2; ++i)
            if (text[i] != '\n')
                text[i] = '\0';
        at = end + 2;
    }
    return true;
}

// An include line's place in the text and the name it gives.
struct IncludeLine {
    size_t start = 0, length = 0;
    std::string name;
};

XLoadStatus tooLarge(size_t size) {
    return XLoadStatus::failure("Script too large...", nullptr, 1, static_cast<int>(std::min<size_t>(size, 0x7fffffff)));
}

}  // namespace

XLoadStatus script_strip_comments_checked(char* text, size_t size) {
    if (!text)
        return XLoadStatus::success();
    if (!strip(text, size, '/', '/', '\r', '\n') || !strip(text, size, '/', '*', '*', '/'))
        return script_failure("Bad script comment");
    return XLoadStatus::success();
}

void script_strip_comments(char* text, size_t size) {
    xtAbortOnFailure(script_strip_comments_checked(text, size));
}

bool script_include_name_ok(const std::string& name) {
    // A NUL inside the name is refused because the path is later passed as a C string, which would
    // end there and name another file than the one checked here.
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos || (name.size() >= 2 && name[1] == ':'))
        return false;
    size_t at = 0;
    // Each part between slashes is compared as a whole: "a/../b" fails at its second part, while
    // "a..b" passes. The last part sets `at` to size + 1, which ends the loop; at == size still
    // occurs, after a trailing slash, and compares an empty part.
    while (at <= name.size()) {
        size_t end = name.find('/', at);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(at, end - at, "..") == 0)
            return false;
        at = end + 1;
    }
    return true;
}

ScriptIncludeReader script_include_folder(const std::string& folder) {
    // The folder is captured by value, so the reader may outlive the argument it was made from.
    return [folder](const std::string& name, std::vector<uint8_t>& out) {
        if (!script_include_name_ok(name))
            return false;
        const std::string path = folder.empty() ? name : folder + "/" + name;
        return xtReadWholeFile(path.c_str(), out, scriptTextSizeLimit);
    };
}

// Works in two passes: the first finds and checks all include lines, the second builds the new
// text in `out`. The text is swapped in only at the very end, so a failure at any point leaves it
// as it was.
XLoadStatus script_expand_includes_once(std::vector<char>& text, const ScriptIncludeReader& read, int& expanded) {
    expanded = 0;
    std::vector<IncludeLine> includes;
    int lineNumber = 0;
    for (size_t at = 0; at < text.size();) {
        ++lineNumber;
        size_t end = at;
        while (end < text.size() && text[end] != '\n')
            ++end;
        const size_t length = end - at;
        // The length leaves out the line feed but counts a carriage return before it; 2048 passes
        // and 2049 fails.
        if (length > scriptTextLineLimit)
            return XLoadStatus::failure("Script buffer overflow...", nullptr, 1, lineNumber);
        const std::string line(text.data() + at, length);
        const size_t hash = line.find('#');
        // Only the first '#' of the line is looked at. Text in front of it does not matter to the
        // test, but is replaced along with the rest of the line.
        if (hash != std::string::npos && line.compare(hash, 8, "#include") == 0) {
            const size_t open = line.find('"', hash + 8);
            // A missing opening quote is carried over as npos, because searching from npos + 1
            // would wrap to 0 and start again at the beginning of the line. The one test below
            // then covers both quotes.
            const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
            if (close == std::string::npos)
                return XLoadStatus::failure("Bad include line...", line.c_str(), 1, lineNumber);
            // For #include "a.h" the quotes are at 9 and 13, so the name is the 3 characters from
            // 10.
            IncludeLine inc{at, length, line.substr(open + 1, close - open - 1)};
            if (!script_include_name_ok(inc.name))
                return XLoadStatus::failure("Bad include line...", line.c_str(), 1, lineNumber);
            includes.push_back(std::move(inc));
        }
        at = end + 1;
    }
    if (includes.empty())
        return XLoadStatus::success();

    std::vector<char> out;
    size_t from = 0;
    for (const IncludeLine& inc : includes) {
        std::vector<uint8_t> bytes;
        // An empty reader is tested first, since calling an empty std::function throws.
        if (!read || !read(inc.name, bytes))
            return XLoadStatus::failure("CREATE/OPEN FAILURE", ("File name:" + inc.name).c_str(), 1, 0);
        // The sum is what `out` will hold after this include, without the text behind it. It is
        // checked before copying, so `out` never grows past the limit.
        const size_t grown = out.size() + (inc.start - from) + bytes.size();
        if (grown > scriptTextSizeLimit || bytes.size() > scriptTextSizeLimit)
            return tooLarge(grown);
        out.insert(out.end(), text.begin() + static_cast<std::ptrdiff_t>(from),
                   text.begin() + static_cast<std::ptrdiff_t>(inc.start));
        out.insert(out.end(), bytes.begin(), bytes.end());
        // Copying resumes at the include line's own line feed, so an included file that ends
        // without one does not run into the next line.
        from = inc.start + inc.length;
    }
    if (out.size() + (text.size() - from) > scriptTextSizeLimit)
        return tooLarge(out.size() + (text.size() - from));
    out.insert(out.end(), text.begin() + static_cast<std::ptrdiff_t>(from), text.end());
    text.swap(out);
    expanded = 1;
    return XLoadStatus::success();
}

XLoadStatus script_expand_includes(std::vector<char>& text, const ScriptIncludeReader& read) {
    if (text.size() > scriptTextSizeLimit)
        return tooLarge(text.size());
    // The loop makes one call more than the depth: with a depth of 8, rounds 0 to 7 may expand and
    // round 8 must find nothing. This also ends a file that includes itself.
    for (int round = 0; round <= scriptTextIncludeDepth; ++round) {
        int expanded = 0;
        if (XLoadStatus s = script_expand_includes_once(text, read, expanded); !s)
            return s;
        if (!expanded)
            return XLoadStatus::success();
        if (round == scriptTextIncludeDepth)
            break;
    }
    return XLoadStatus::failure("Include nesting too deep...", nullptr, 1, scriptTextIncludeDepth);
}

XLoadStatus script_split_lines(std::vector<char>& text, std::vector<ScriptTextLine>& lines) {
    lines.clear();
    // Every word ends at a NUL byte: a word that reaches the text's end gets one past it.
    text.push_back('\0');
    // The added NUL is outside `size`, so it is never scanned. It had to be added before the first
    // word pointer is taken, as push_back may move the text; the caller must not resize the text
    // afterwards either.
    const size_t size = text.size() - 1;
    size_t words = 0;
    ScriptTextLine line{1, {}};
    auto separator = [](char c) { return c == '\0' || c == ' ' || c == '\t' || c == '\r'; };
    for (size_t at = 0; at < size;) {
        const char c = text[at];
        if (c == '\n') {
            text[at] = '\0';
            if (!line.words.empty())
                lines.push_back(std::move(line));
            line = ScriptTextLine{line.number + 1, {}};
            ++at;
            continue;
        }
        // Stripped comments are runs of NUL bytes by now and are passed over here like blanks.
        if (separator(c)) {
            ++at;
            continue;
        }
        if (++words > scriptTextWordPool) {
            lines.clear();
            return XLoadStatus::failure("MEMOUT...", nullptr, 1, static_cast<int>(scriptTextWordPool));
        }
        line.words.push_back(text.data() + at);
        size_t end = at + 1;
        if (c == '"') {
            // Blanks and tabs do not end a quoted word; without a closing quote it runs to the
            // line feed.
            while (end < size && text[end] != '"' && text[end] != '\n')
                ++end;
            if (end < size && text[end] == '"')
                ++end;
        } else {
            while (end < size && !separator(text[end]) && text[end] != '\n')
                ++end;
        }
        if (end < size && text[end] != '\n') {
            text[end] = '\0';
            ++end;
        } else if (end < size) {
            // The line feed ends both the word and the line.
            text[end] = '\0';
            lines.push_back(std::move(line));
            line = ScriptTextLine{lines.back().number + 1, {}};
            ++end;
        }
        at = end;
    }
    // The last line may lack a line feed, so it is listed here.
    if (!line.words.empty())
        lines.push_back(std::move(line));
    return XLoadStatus::success();
}

XLoadStatus script_read_text(const std::string& folder, const std::string& name, std::vector<char>& text,
                             std::vector<ScriptTextLine>& lines) {
    lines.clear();
    text.clear();
    std::vector<uint8_t> bytes;
    const std::string path = folder.empty() ? name : folder + "/" + name;
    if (!xtReadWholeFile(path.c_str(), bytes, scriptTextSizeLimit))
        return XLoadStatus::failure("CREATE/OPEN FAILURE", ("File name:" + path).c_str(), 1, 0);
    text.assign(bytes.begin(), bytes.end());
    // Includes are expanded before comments are stripped, so comments in included files go too,
    // but an include line inside a comment is still expanded.
    if (XLoadStatus s = script_expand_includes(text, script_include_folder(folder)); !s)
        return s;
    if (XLoadStatus s = script_strip_comments_checked(text.data(), text.size()); !s)
        return s;
    return script_split_lines(text, lines);
}
