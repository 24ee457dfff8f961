// Fuzz target of the text-script front end: a text and its included files (the input's parts between 0x01
// bytes, the first the text, the others the files "0", "1", ...) expanded, stripped of comments and split.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "menus/script_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::vector<uint8_t>> parts(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0x01 && parts.size() < 16)
            parts.emplace_back();
        else
            parts.back().push_back(data[i]);
    }
    std::vector<char> text(parts[0].begin(), parts[0].end());
    auto read = [&parts](const std::string& name, std::vector<uint8_t>& out) {
        if (!script_include_name_ok(name) || name.size() > 2)
            return false;
        const size_t n = static_cast<size_t>(std::stoul("0" + name.substr(0, name.find_first_not_of("0123456789"))));
        if (n + 1 >= parts.size())
            return false;
        out = parts[n + 1];
        return true;
    };
    if (!script_expand_includes(text, read).ok())
        return 0;
    if (!script_strip_comments_checked(text.data(), text.size()).ok())
        return 0;
    std::vector<ScriptTextLine> lines;
    if (script_split_lines(text, lines).ok()) {
        const char* end = text.data() + text.size();
        for (const ScriptTextLine& l : lines)
            for (const char* w : l.words)
                if (w < text.data() || w >= end)
                    __builtin_trap();
    }
    return 0;
}
