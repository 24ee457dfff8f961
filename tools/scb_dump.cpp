// scb_dump [--acs] FILE: prints the token stream of a compiled menu script (with --acs an in-game menu script), one
// keyword with its operands a line. scb_dump --text FILE: prints a text script's lines, includes expanded (from
// the script's folder) and comments removed, one line number with its words a line.
#include <cstdio>
#include <string>
#include <vector>

#include "fixtures/scb_writer.h"
#include "interface/acs_script.h"
#include "menus/script_file.h"
#include "menus/script_text.h"

namespace {

// Decodes a compiled script by walking its tokens: each pass reads a keyword code, prints the
// offset it was read at, then reads just the operands that keyword carries, so a wrong operand
// count would shift every later token. Both token walks keep a stack of open block codes, because
// some keywords take an operand only inside a certain block. A walk stops at code 8383 or once the
// reader raises endFlag, and a failed reader status turns into exit code 1. The --text path uses
// no ScriptFile and prints lines already split into words.
std::string quoted(const char* s) {
    std::string out = "\"";
    for (const char* p = s; *p; ++p) {
        // Unsigned, so bytes from 128 up stay above the control range and print unchanged; as
        // negative chars they would pass the c < 32 test.
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 32 || c == 127) {
            // A tab becomes \x09: four characters and the terminator, within the eight bytes.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string wordOf(int code) {
    if (code == 1)
        return "<line feed>";
    if (const char* w = menuScriptKeywordName(code))
        return w;
    // Codes without a name still print, as their number in angle brackets.
    std::string name = "<";
    name += std::to_string(code);
    name += '>';
    return name;
}

// Reads and prints the operands of `kinds` ('i' int, 's' string, 'k' keyword code).
void operands(ScriptFile& f, const char* kinds) {
    // Reading advances the file, so the letters must stand in stored order; "iii" reads three ints
    // and an empty string reads nothing.
    for (const char* k = kinds; *k; ++k) {
        if (*k == 's') {
            f.read_string();
            std::printf(" %s", quoted(f.string()).c_str());
        } else if (*k == 'k') {
            std::printf(" %s", wordOf(f.read_code()).c_str());
        } else {
            std::printf(" %d", f.read_value());
        }
    }
}

// The kind word of "Element" and "State", and the ID name that "SCROLLER" and "AVI" carry.
void elementKind(ScriptFile& f) {
    int kind = f.read_key();
    std::printf(" %s", wordOf(kind).c_str());
    if (kind == 71 || kind == 74)
        operands(f, "s");
}

// The operands of the in-game menu script's keywords by code; "background" (35) reads an int only in a screen.
const char* acsOperands(int code, int block) {
    // Indexed by keyword code, so position matters: entry 15, "iiiii", makes code 15 read five
    // ints. An entry missing at the end would be a null pointer, which operands() would
    // dereference.
    static const char* const table[acsKeywordCount] = {
        "", "", "i", "", "", "", "i", "", "i", "s", "", "i", "i", "i", "i", "iiiii", "i", "i",
        "i", "i", "iii", "i", "i", "i", "ii", "i", "i", "i", "i", "i", "i", "i", "", "ii", "s", "",
    };
    if (code == 35) return block == 7 ? "i" : "";
    return code >= 0 && code < acsKeywordCount ? table[code] : "";
}

// The token stream of an in-game menu script.
int dumpAcs(ScriptFile& file) {
    std::vector<int> blocks;
    while (!file.endFlag) {
        const size_t at = file.offset();
        const int code = file.read_key();
        // Tested again after the read, because that read may itself run into the end and leave no
        // real code to print.
        if (file.endFlag) {
            std::printf("%8zu  <past the end>\n", at);
            break;
        }
        if (code == 8383) {
            std::printf("%8zu  <end 8383>\n", at);
            break;
        }
        char unknown[24];
        std::snprintf(unknown, sizeof unknown, "<%d>", code);
        const std::string word = code == 1 ? "<line feed>"
                                 : code >= 0 && code < acsKeywordCount ? acsKeywords[code]
                                                                        : unknown;
        std::printf("%8zu  %s", at, word.c_str());
        // The enclosing block is passed before the stack changes below; 0 stands for no open
        // block.
        operands(file, acsOperands(code, blocks.empty() ? 0 : blocks.back()));
        // Code 0 closes the innermost block; popping an empty vector would be undefined, so a
        // surplus one is only printed.
        if (code == 0 && !blocks.empty()) blocks.pop_back();
        if (code >= 2 && code <= 7) blocks.push_back(code);
        std::printf("\n");
    }
    return file.status() ? 0 : 1;
}

}  // namespace

// The text script's lines: "<number>:" and the words, each after one blank.
int dumpText(const std::string& path) {
    // "a/b.txt" splits into folder "a" and name "b.txt"; without a slash the folder is empty.
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::vector<char> text;
    std::vector<ScriptTextLine> lines;
    const XLoadStatus status = script_read_text(folder, name, text, lines);
    if (!status) {
        std::fprintf(stderr, "scb_dump: %s %s (value %d)\n", status.message, status.subject.c_str(), status.value);
        return 1;
    }
    for (const ScriptTextLine& line : lines) {
        std::printf("%d:", line.number);
        for (const char* w : line.words)
            std::printf(" %s", w);
        std::printf("\n");
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--text")
        return dumpText(argv[2]);
    // A lone "--acs" has argc 2, so it is taken as the file name.
    const bool acs = argc == 3 && std::string(argv[1]) == "--acs";
    if (argc != 2 && !acs) {
        std::fprintf(stderr, "usage: scb_dump [--acs|--text] FILE   (a compiled menu script, --acs an in-game menu "
                             "script, its name ending in any three letters; --text a text script)\n");
        return 2;
    }
    ScriptFile file;
    script_reader = &file;
    XLoadStatus status = file.load(argv[acs ? 2 : 1]);
    if (!status) {
        std::fprintf(stderr, "scb_dump: %s %s\n", status.message, status.subject.c_str());
        return 1;
    }
    if (acs) {
        const int result = dumpAcs(file);
        if (!file.status()) std::printf("%s at %d\n", file.status().message, file.status().value);
        file.free();
        script_reader = nullptr;
        return result;
    }
    std::vector<int> blocks;
    while (!file.endFlag) {
        size_t at = file.offset();
        int code = file.read_key();
        if (file.endFlag) {
            std::printf("%8zu  <past the end>\n", at);
            break;
        }
        std::printf("%8zu  %s", at, code == 8383 ? "<end 8383>" : wordOf(code).c_str());
        if (code == 8383) {
            std::printf("\n");
            break;
        }
        switch (code) {
        case 0:
            if (!blocks.empty())
                blocks.pop_back();
            break;
        case 2: {
            // Code 2 is followed by a command word whose operands are looked up from 12 upward:
            // word 15 asks for entry 3.
            int word = file.read_key();
            std::printf(" %s", wordOf(word).c_str());
            operands(file, menuScriptCommandOperands(word - 12));
            break;
        }
        case 4: elementKind(file); break;
        case 68:
            operands(file, "i");
            elementKind(file);
            break;
        case 101:
            // Only the innermost block counts: with another block open inside 72, code 101 reads
            // no int.
            if (!blocks.empty() && blocks.back() == 72)
                operands(file, "i");
            break;
        default: operands(file, menuScriptKeywordOperands(code)); break;
        }
        // Pushed after the switch, so an opener's own operands are read before its block counts as
        // open.
        if (code == 2 || code == 3 || code == 4 || code == 5 || code == 6 || code == 7 || code == 68 || code == 72)
            blocks.push_back(code);
        std::printf("\n");
    }
    int result = 0;
    if (!file.status()) {
        std::printf("%s at %d\n", file.status().message, file.status().value);
        result = 1;
    }
    file.free();
    // Cleared before the local reader it points to goes out of scope.
    script_reader = nullptr;
    return result;
}
