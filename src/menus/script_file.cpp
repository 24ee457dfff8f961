// The compiled-script reader: loading (plain or packed), values and strings one at a time, script_error, and the
// menu script's keyword table.
#include "menus/script_file.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <string_view>

#include "media/aci_packed_file.h"
#include "lib/zurur/xtrace.h"

// Reads compiled scripts held in memory and describes the words of the menu script. Loading checks
// the signature, unpacks the body if the header says so and sets readOffset to the first token;
// the read methods then take values and strings in sequence from that shared offset. A bad string
// is remembered in readStatus, after which strings come back empty and integers come back as
// scriptEndCode until the next load. script_reader is the reader whose offset script_failure
// reports. The tables at the end turn keyword and command codes into names and operand kinds.
ScriptFile* script_reader = nullptr;

namespace {

constexpr const char* kWrongFile = "Wrong bscript file";
// Bounds both the file name, at most 255 characters, and the scratch copy of the signature.
constexpr size_t kNameBufferSize = 256;

XLoadStatus wrongFile(const char* subject) { return XLoadStatus::failure(kWrongFile, subject, 1, 0); }

}  // namespace

// checkString accepts only lengths below scriptStringBufferSize, so a string and its closing zero
// fit the buffer made here.
ScriptFile::ScriptFile() : stringBuffer(scriptStringBufferSize, '\0') {}

ScriptFile::~ScriptFile() = default;

// The last three characters of the name are replaced whatever they are, so "menu.txt" opens
// "menu.scb". A null name, or one shorter than 3 characters, is refused before the subtraction
// could wrap.
XLoadStatus ScriptFile::load(const char* name) {
    size_t len = name ? std::strlen(name) : 0;
    if (len < 3 || len >= kNameBufferSize)
        return wrongFile(name ? name : "");
    std::string scbName(name, len - 3);
    scbName += "scb";
    std::vector<uint8_t> bytes;
    if (!xtReadWholeFile(scbName.c_str(), bytes, static_cast<size_t>(aciUnpackedSizeCeiling) * 2))
        return XLoadStatus::failure("CREATE/OPEN FAILURE", ("File name:" + scbName).c_str(), 1, 0);
    xt_trace("ScriptFile::load_bscript%s file.\n", name);
    return load_bytes(scbName.c_str(), std::move(bytes));
}

// The old state is dropped first, so after a failure the reader holds no tokens and read_key gives
// scriptEndCode at once.
XLoadStatus ScriptFile::load_bytes(const char* scbName, std::vector<uint8_t> bytes) {
    tokens.clear();
    tokenSize = 0;
    readOffset = 0;
    endFlag = 0;
    readStatus = XLoadStatus::success();

    XReader in(bytes);
    // The signature: the string at offset 0 (bounded by the 256-byte scratch) compared in its 13 bytes.
    char scratch[kNameBufferSize] = {};
    in.fixedString(scratch, sizeof scratch, std::min(bytes.size(), sizeof scratch - 1));
    // Reading the signature moved the cursor by up to 255 bytes; the packed flag stands directly
    // after the signature.
    in.seek(scriptSignatureSize);
    packedFlag = in.s32();
    if (in.failed() || std::memcmp(scratch, scriptSignature, scriptSignatureSize) != 0)
        return wrongFile(scbName);

    if (packedFlag == 0) {
        tokens = std::move(bytes);
        tokenSize = tokens.size();
        // A plain script keeps its header inside tokens, so reading starts behind it and offsets
        // count from the start of the file. A packed one keeps only the body and starts at 0.
        readOffset = scriptHeaderSize;
        return XLoadStatus::success();
    }

    xt_trace("ScriptFile::load_bscript DeCompress %s file.\n", scbName);
    int method = in.s16();
    int64_t unpacked = in.s32();
    const size_t bodyStart = scriptHeaderSize + aciPackedHeaderSize;
    // in.failed() has to be tested first: on a file shorter than bodyStart the size_t subtraction
    // would wrap to a huge size.
    if (in.failed() || !aciUnpackedSizeFits(unpacked, bytes.size() - bodyStart, method))
        return wrongFile(scbName);
    std::vector<uint8_t> body(static_cast<size_t>(unpacked) + 12, 0);
    size_t made = body.size();
    // Any method other than 0 is taken as a zlib stream. The capacity given to uncompress includes
    // the 12 extra bytes, and out returns the length really produced, which becomes tokenSize.
    if (method != 0) {
        uLongf out = static_cast<uLongf>(body.size());
        int result = uncompress(body.data(), &out, bytes.data() + bodyStart,
                                static_cast<uLong>(bytes.size() - bodyStart));
        aciPrintDeCompressResult(result, true);
        if (result != Z_OK)
            return wrongFile(scbName);
        made = out;
    } else {
        // A stored body: the declared count of bytes, the 12 bytes after them zero.
        std::memcpy(body.data(), bytes.data() + bodyStart, static_cast<size_t>(unpacked));
    }
    tokens = std::move(body);
    tokenSize = made;
    return XLoadStatus::success();
}

// Takes four bytes as one value. With fewer left, such as 2 of 10 at offset 8, the rest is
// skipped, endFlag is set and scriptEndCode is returned. A stored value may equal that code, so
// endFlag is what tells a real end.
int ScriptFile::read_key(int) {
    XReader in(tokens.data(), tokenSize);
    // After a bad string the offset stays where the failure happened instead of moving to the end.
    if (endFlag && !readStatus.ok())
        return scriptEndCode;
    if (!in.seek(readOffset) || in.remaining() < 4) {
        readOffset = tokenSize;
        endFlag = 1;
        return scriptEndCode;
    }
    int value = in.s32();
    readOffset += 4;
    return value;
}

int ScriptFile::read_int() {
    lastInt = read_key();
    return lastInt;
}

// Only the first failure is recorded. Its value is overwritten with this reader's own offset,
// because script_failure takes the offset from script_reader, which may be another reader or null.
void ScriptFile::failRead() {
    if (readStatus.ok()) {
        readStatus = script_failure("Bad script string");
        readStatus.value = static_cast<int>(readOffset);
    }
    endFlag = 1;
}

// Checks the string at readOffset without moving past it and returns its length, or -1 after
// recording the failure. A string is a 4-byte length, the text and a zero byte, so "abc" takes 8
// bytes. A zero inside the text is refused, which keeps the stored length equal to strlen.
int ScriptFile::checkString() {
    if (!readStatus.ok())
        return -1;
    XReader in(tokens.data(), tokenSize);
    if (!in.seek(readOffset)) {
        failRead();
        return -1;
    }
    int32_t len = in.s32();
    if (in.failed() || len < 0 || len >= scriptStringBufferSize) {
        failRead();
        return -1;
    }
    const uint8_t* text = in.span(static_cast<size_t>(len) + 1);
    if (!text || text[len] != 0 || std::memchr(text, 0, static_cast<size_t>(len)) != nullptr) {
        failRead();
        return -1;
    }
    return len;
}

// On failure the buffer becomes an empty string, while lastStringLength and readOffset keep their
// values.
void ScriptFile::read_string() {
    int len = checkString();
    if (len < 0) {
        stringBuffer[0] = '\0';
        return;
    }
    lastStringLength = len;
    std::memcpy(stringBuffer.data(), tokens.data() + readOffset + 4, static_cast<size_t>(len) + 1);
    readOffset += 4 + static_cast<size_t>(len) + 1;
}

// With allocate set, the text goes into a new[] array that the caller must release with delete[],
// and capacity is ignored. Otherwise a string that does not fit with its zero counts as a bad
// string; it is not shortened as in copy_string.
void ScriptFile::read_string_to(char** target, int allocate, size_t capacity) {
    if (!target)
        return;
    int len = checkString();
    if (len >= 0 && !allocate && static_cast<size_t>(len) + 1 > capacity) {
        failRead();
        len = -1;
    }
    if (len < 0) {
        // Even a failed read allocates, so the caller gets an empty string it can release like any
        // other.
        if (allocate)
            *target = new char[1];
        if (*target && (allocate || capacity > 0))
            (*target)[0] = '\0';
        return;
    }
    lastStringLength = len;
    if (allocate)
        *target = new char[static_cast<size_t>(len) + 1];
    std::memcpy(*target, tokens.data() + readOffset + 4, static_cast<size_t>(len) + 1);
    readOffset += 4 + static_cast<size_t>(len) + 1;
}

// Copies the string last read into stringBuffer and leaves readOffset alone. A caller's buffer
// that is too small gets a shortened text: "border" into capacity 4 gives "bor".
void ScriptFile::copy_string(char** target, int allocate, size_t capacity) {
    if (!target)
        return;
    size_t len = std::strlen(stringBuffer.data());
    if (allocate) {
        *target = new char[static_cast<size_t>(lastStringLength) + 1];
        capacity = static_cast<size_t>(lastStringLength) + 1;
    }
    if (!*target || capacity == 0)
        return;
    len = std::min(len, capacity - 1);
    std::memcpy(*target, stringBuffer.data(), len);
    (*target)[len] = '\0';
}

void ScriptFile::free() {
    // Swapping with empty vectors gives the memory back, which clear() would not promise. The
    // single zero assigned below keeps stringBuffer a valid empty string for copy_string.
    std::vector<uint8_t>().swap(tokens);
    std::vector<char>().swap(stringBuffer);
    stringBuffer.assign(1, '\0');
    tokenSize = 0;
    readOffset = 0;
}

XLoadStatus script_failure(const char* message, const char* subject) {
    // The record's text outlives the status: each distinct message is kept once.
    static std::set<std::string> texts;
    char text[256];
    std::snprintf(text, sizeof text, "%s...", message ? message : "");
    // Elements of a std::set stay in place when others are inserted, so the pointer handed to the
    // status remains valid.
    const std::string& kept = *texts.insert(text).first;
    int value = script_reader ? static_cast<int>(script_reader->offset()) : -1;
    return XLoadStatus::failure(kept.c_str(), subject, 1, value);
}

// Does not return: abort() ends the program even if xtAbortOnFailure comes back.
void script_error(const char* message, const char* subject) {
    xtAbortOnFailure(script_failure(message, subject));
    std::abort();
}

// The position in this table is the keyword code, so inserting or moving a word changes the codes
// after it. "rise_obj" at 13 is command 1, and "send_aci_data" at 34 is command 22.
const char* const menuScriptKeywords[menuScriptKeywordCount] = {
    "}", "\n", "EvComm", "Event", "Element", "Object", "Trigger", "Screen", "num_fonts", "scancode",
    "key", "time", "start_time",
    // 13 to 51: the command words (command code = keyword code - 12).
    "rise_obj", "hide_obj", "low_obj", "rise_scr", "hide_scr", "jump_obj", "jump_scr", "exit", "scale_obj",
    "smooth_obj", "change_scroller", "change_trigger", "change_avi", "list_change_avi", "next_avi",
    "prev_avi", "jump_ext_scr", "input_string", "move_screen", "move2screen", "send2actint",
    "send_aci_data", "set_trigger", "set_event_line", "end_event", "stop_avi", "play_avi", "exit_event",
    "check_credits", "send2mldisp", "ml_event", "reset_texts", "next_text", "prev_text", "start_demo",
    "ext_event", "lock_obj", "unlock_obj", "prev_trigger",
    // 52 on.
    "if_selected", "if_not_selected", "if_locked", "multi_event", "event_line", "x", "y", "size_x",
    "size_y", "selectable_obj", "not_unlock", "shadow_size", "prompt_text", "prompt_id", "no_fon",
    "num_state", "State", "STRING", "BITMAP", "SCROLLER", "ScaledTerrain", "S_STRING", "AVI", "id",
    "null_level", "bmp_null_level", "font", "space", "bmp_file", "pal_file", "avi_file", "border_type",
    "border_size", "border_level", "border_null_level", "shape_file", "ibs_file", "FLAT", "SHAPED",
    "string", "text", "s_text", "align_x", "align_y", "align_x_offs", "align_y_offs", "dir", "value",
    "max_value", "scale", "picture", "hidden_fon", "no_scale", "center", "left", "up", "right", "down",
    "scale_null", "terrain_num", "key_text", "number_text", "joystick_text", "default_obj", "screen_offs",
    "block_global_obj", "default_scr", "text_object",
};

namespace {

// Operands by keyword code where a keyword is expected (codes not listed take none).
const char* keywordOperands(int code) {
    // A code in none of the cases gives an empty string, not null, so the result can be walked
    // without a test. "iss" stands for three operands in that order.
    switch (code) {
    case ISCR_KW_EV_COMM: case ISCR_KW_ELEMENT: case ISCR_KW_STATE: case ISCR_KW_SCALE: return "?";
    case ISCR_KW_OBJECT: case ISCR_KW_TRIGGER: case ISCR_KW_SCREEN: case ISCR_KW_PROMPT_TEXT: case ISCR_KW_ID:
    case ISCR_KW_BMP_FILE: case ISCR_KW_PAL_FILE: case ISCR_KW_AVI_FILE: case ISCR_KW_SHAPE_FILE:
    case ISCR_KW_IBS_FILE: case ISCR_KW_STRING: case ISCR_KW_TEXT:
    case ISCR_KW_S_TEXT: case ISCR_KW_DEFAULT_OBJ: case ISCR_KW_DEFAULT_SCR: return "s";
    case ISCR_KW_NUM_FONTS: case ISCR_KW_SCANCODE: case ISCR_KW_KEY: case ISCR_KW_TIME: case ISCR_KW_START_TIME:
    case ISCR_KW_EVENT_LINE: case ISCR_KW_X: case ISCR_KW_Y: case ISCR_KW_SIZE_X: case ISCR_KW_SIZE_Y:
    case ISCR_KW_SHADOW_SIZE: case ISCR_KW_PROMPT_ID:
    case ISCR_KW_NUM_STATE: case ISCR_KW_NULL_LEVEL: case ISCR_KW_BMP_NULL_LEVEL: case ISCR_KW_FONT:
    case ISCR_KW_SPACE: case ISCR_KW_BORDER_SIZE: case ISCR_KW_BORDER_LEVEL: case ISCR_KW_BORDER_NULL_LEVEL:
    case ISCR_KW_ALIGN_X_OFFS: case ISCR_KW_ALIGN_Y_OFFS: case ISCR_KW_DIR: case ISCR_KW_VALUE:
    case ISCR_KW_MAX_VALUE: case ISCR_KW_TERRAIN_NUM: case ISCR_KW_SCREEN_OFFS: return "i";
    case ISCR_KW_BORDER_TYPE: case ISCR_KW_ALIGN_X: case ISCR_KW_ALIGN_Y: return "k";
    case ISCR_KW_TEXT_OBJECT: return "iss";
    default: return "";
    }
}

// Operand groups of the command words 1 to 39: '-' none, 'i' int, 'o' object name, 'n' screen name,
// 'e' element name, 'r' scroller name, 's' string, 'd' the int that send_aci_data reads and drops.
const char* const kCommandGroups[40] = {
    nullptr, "o",  "o",  "o",  "-",  "-", "o",  "n",  "i", "oi", "oi", "r",  "o", "es", "-",
    "e",     "e",  "s",  "ei", "i",  "n", "i",  "id", "oi", "i", "-",  "e",  "e", "-",  "-",
    "i",     "iii", "-", "ni", "ni", "-", "ii", "o",  "o",  "o",
};

}  // namespace

const char* menuScriptKeywordName(int code) {
    return code >= 0 && code < menuScriptKeywordCount ? menuScriptKeywords[code] : nullptr;
}

const char* menuScriptKeywordOperands(int code) {
    return keywordOperands(code);
}

const char* menuScriptCommandGroup(int command) {
    // Entry 0 of the table is null, so the range test starts at 1 and other codes give an empty
    // string.
    return command >= 1 && command <= 39 ? kCommandGroups[command] : "";
}

// Reduces a group to plain kinds: each sort of name becomes 's', and the dropped integer 'd'
// counts as 'i'. So "oi" gives "si" and "id" gives "ii".
const char* menuScriptCommandOperands(int command) {
    static const char* const kinds[] = {"", "i", "s", "si", "ss", "ii", "iii"};
    if (command < 1 || command > 39)
        return "";
    std::string_view g = kCommandGroups[command];
    if (g == "-")
        return kinds[0];
    if (g == "i")
        return kinds[1];
    if (g == "o" || g == "n" || g == "e" || g == "r" || g == "s")
        return kinds[2];
    if (g == "oi" || g == "ni" || g == "ei")
        return kinds[3];
    if (g == "es")
        return kinds[4];
    if (g == "ii" || g == "id")
        return kinds[5];
    // Reached only by "iii" (command 31) in the present table. A new kind of group needs its own
    // branch above, or it would be reported as three integers.
    return kinds[6];
}
