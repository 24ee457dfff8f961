// ScriptFile: the reader of compiled scripts (".scb": signature, packed flag, plain or packed token stream),
// script_error and the menu script's keyword table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lib/zurur/xreader.h"

// The thirteen bytes every compiled script starts with: "BIN_SCR_1_00" and its NUL.
constexpr char scriptSignature[] = "BIN_SCR_1_00";
constexpr int scriptSignatureSize = 13;
// Where a plain file's token stream starts: after the signature and the int32 packed flag.
constexpr int scriptHeaderSize = 17;
// The last value of every script.
constexpr int scriptEndCode = 8383;
// The string buffer: a string of the stream holds at most 2047 characters.
constexpr int scriptStringBufferSize = 2048;

class ScriptFile {
public:
    // 0 while values remain; 1 once a read went past the end of the token stream or a loader met the
    // end code (loaders set it themselves then) or a read failed.
    int endFlag = 0;
    // As read from the file: 0 plain, anything else packed.
    int packedFlag = 0;

    ScriptFile();
    ~ScriptFile();
    ScriptFile(const ScriptFile&) = delete;
    ScriptFile& operator=(const ScriptFile&) = delete;

    // Opens the name with its last three characters replaced by "scb", prints
    // "ScriptFile::load_bscript<name> file." and prepares the token stream. A name shorter than three
    // characters (or of 256 or more) fails with "Wrong bscript file"; a file that cannot be read with the
    // stream's "CREATE/OPEN FAILURE" record; a wrong signature, a header cut short or a packed body that
    // does not unpack with "Wrong bscript file" (code 1, value 0, subject the "scb" name).
    XLoadStatus load(const char* name);
    // Steps 4 to 6 of a load over bytes already read: signature, packed flag, plain or packed body.
    // `scbName` is the subject of a failure and the name in the "DeCompress" line.
    XLoadStatus load_bytes(const char* scbName, std::vector<uint8_t> bytes);
    // Does nothing; the loaders call it after loading.
    void prepare(const char*) {}

    // The int32 at the read offset; the offset moves by 4. A read that does not fit in the token stream
    // returns the end code, sets the end flag and leaves the offset at the stream's size.
    int read_key(int = 0);
    int read_code(int = 0) { return read_key(); }
    int read_value(int = 0) { return read_key(); }
    // read_key, keeping the value as the last int.
    int read_int();
    int last_int() const { return lastInt; }

    // A string: int32 length L (kept as the last length), L bytes, NUL. The string must be shorter than
    // 2048 and its first NUL must be at offset + 4 + L inside the stream; otherwise the read fails
    // (see status()), the end flag is set, the string buffer is emptied and the offset stays.
    void read_string();
    char* string() { return stringBuffer.data(); }
    char* get_string() { return stringBuffer.data(); }
    // Reads a string into *target: into a new allocation of L + 1 bytes (new[], the caller owns it) when
    // `allocate` is nonzero, else into the caller's buffer of `capacity` bytes (a string that does not fit
    // fails the read and leaves the buffer empty).
    void read_string_to(char** target, int allocate, size_t capacity = 0);
    // Copies the string buffer to *target, allocating last length + 1 bytes first when `allocate` is
    // nonzero, else into the caller's buffer of `capacity` bytes (cut to fit).
    void copy_string(char** target, int allocate, size_t capacity = 0);
    int last_string_length() const { return lastStringLength; }

    // Releases the token stream, the unpacked body and the string buffer.
    void free();

    // The first failure of a read, or success.
    const XLoadStatus& status() const { return readStatus; }
    // The read offset and the size of the token stream (from 17 and the file size in a plain file, from
    // 0 and what the unpack made in a packed one).
    size_t offset() const { return readOffset; }
    size_t size() const { return tokenSize; }

private:
    // The file's bytes (plain) or the unpacked body (packed): the token stream is its first tokenSize bytes.
    std::vector<uint8_t> tokens;
    size_t tokenSize = 0;
    size_t readOffset = 0;
    std::vector<char> stringBuffer;
    int lastStringLength = 0;
    int lastInt = 0;
    XLoadStatus readStatus;

    // Checks the string at the read offset; returns its length, or -1 after failing the read.
    int checkString();
    void failRead();
};

// The one reader in use, set by the loader that created it.
extern ScriptFile* script_reader;

// A loader's script failure: message followed by "...", code 1, value the read offset of script_reader
// (-1 when there is none), and the subject.
XLoadStatus script_failure(const char* message, const char* subject = nullptr);
// Writes that failure as the fatal record and ends the program.
[[noreturn]] void script_error(const char* message, const char* subject = nullptr);

// The menu script's 120 keyword words by code (code 1 is the line feed, shown as "\n").
constexpr int menuScriptKeywordCount = 120;
extern const char* const menuScriptKeywords[menuScriptKeywordCount];
// The keyword codes of the menu script (the place of each word in menuScriptKeywords). The element kinds and the
// border types stand as operands.
enum iScreenKeyword : int {
    ISCR_KW_CLOSE = 0,
    ISCR_KW_LINE_FEED = 1,
    ISCR_KW_EV_COMM = 2,
    ISCR_KW_EVENT = 3,
    ISCR_KW_ELEMENT = 4,
    ISCR_KW_OBJECT = 5,
    ISCR_KW_TRIGGER = 6,
    ISCR_KW_SCREEN = 7,
    ISCR_KW_NUM_FONTS = 8,
    ISCR_KW_SCANCODE = 9,
    ISCR_KW_KEY = 10,
    ISCR_KW_TIME = 11,
    ISCR_KW_START_TIME = 12,
    ISCR_KW_RISE_OBJ = 13,
    ISCR_KW_HIDE_OBJ = 14,
    ISCR_KW_LOW_OBJ = 15,
    ISCR_KW_RISE_SCR = 16,
    ISCR_KW_HIDE_SCR = 17,
    ISCR_KW_JUMP_OBJ = 18,
    ISCR_KW_JUMP_SCR = 19,
    ISCR_KW_EXIT = 20,
    ISCR_KW_SCALE_OBJ = 21,
    ISCR_KW_SMOOTH_OBJ = 22,
    ISCR_KW_CHANGE_SCROLLER = 23,
    ISCR_KW_CHANGE_TRIGGER = 24,
    ISCR_KW_CHANGE_AVI = 25,
    ISCR_KW_LIST_CHANGE_AVI = 26,
    ISCR_KW_NEXT_AVI = 27,
    ISCR_KW_PREV_AVI = 28,
    ISCR_KW_JUMP_EXT_SCR = 29,
    ISCR_KW_INPUT_STRING = 30,
    ISCR_KW_MOVE_SCREEN = 31,
    ISCR_KW_MOVE2SCREEN = 32,
    ISCR_KW_SEND2ACTINT = 33,
    ISCR_KW_SEND_ACI_DATA = 34,
    ISCR_KW_SET_TRIGGER = 35,
    ISCR_KW_SET_EVENT_LINE = 36,
    ISCR_KW_END_EVENT = 37,
    ISCR_KW_STOP_AVI = 38,
    ISCR_KW_PLAY_AVI = 39,
    ISCR_KW_EXIT_EVENT = 40,
    ISCR_KW_CHECK_CREDITS = 41,
    ISCR_KW_SEND2MLDISP = 42,
    ISCR_KW_ML_EVENT = 43,
    ISCR_KW_RESET_TEXTS = 44,
    ISCR_KW_NEXT_TEXT = 45,
    ISCR_KW_PREV_TEXT = 46,
    ISCR_KW_START_DEMO = 47,
    ISCR_KW_EXT_EVENT = 48,
    ISCR_KW_LOCK_OBJ = 49,
    ISCR_KW_UNLOCK_OBJ = 50,
    ISCR_KW_PREV_TRIGGER = 51,
    ISCR_KW_IF_SELECTED = 52,
    ISCR_KW_IF_NOT_SELECTED = 53,
    ISCR_KW_IF_LOCKED = 54,
    ISCR_KW_MULTI_EVENT = 55,
    ISCR_KW_EVENT_LINE = 56,
    ISCR_KW_X = 57,
    ISCR_KW_Y = 58,
    ISCR_KW_SIZE_X = 59,
    ISCR_KW_SIZE_Y = 60,
    ISCR_KW_SELECTABLE_OBJ = 61,
    ISCR_KW_NOT_UNLOCK = 62,
    ISCR_KW_SHADOW_SIZE = 63,
    ISCR_KW_PROMPT_TEXT = 64,
    ISCR_KW_PROMPT_ID = 65,
    ISCR_KW_NO_FON = 66,
    ISCR_KW_NUM_STATE = 67,
    ISCR_KW_STATE = 68,
    ISCR_KW_KIND_STRING = 69,
    ISCR_KW_KIND_BITMAP = 70,
    ISCR_KW_KIND_SCROLLER = 71,
    ISCR_KW_SCALED_TERRAIN = 72,
    ISCR_KW_KIND_S_STRING = 73,
    ISCR_KW_KIND_AVI = 74,
    ISCR_KW_ID = 75,
    ISCR_KW_NULL_LEVEL = 76,
    ISCR_KW_BMP_NULL_LEVEL = 77,
    ISCR_KW_FONT = 78,
    ISCR_KW_SPACE = 79,
    ISCR_KW_BMP_FILE = 80,
    ISCR_KW_PAL_FILE = 81,
    ISCR_KW_AVI_FILE = 82,
    ISCR_KW_BORDER_TYPE = 83,
    ISCR_KW_BORDER_SIZE = 84,
    ISCR_KW_BORDER_LEVEL = 85,
    ISCR_KW_BORDER_NULL_LEVEL = 86,
    ISCR_KW_SHAPE_FILE = 87,
    ISCR_KW_IBS_FILE = 88,
    ISCR_KW_BORDER_FLAT = 89,
    ISCR_KW_BORDER_SHAPED = 90,
    ISCR_KW_STRING = 91,
    ISCR_KW_TEXT = 92,
    ISCR_KW_S_TEXT = 93,
    ISCR_KW_ALIGN_X = 94,
    ISCR_KW_ALIGN_Y = 95,
    ISCR_KW_ALIGN_X_OFFS = 96,
    ISCR_KW_ALIGN_Y_OFFS = 97,
    ISCR_KW_DIR = 98,
    ISCR_KW_VALUE = 99,
    ISCR_KW_MAX_VALUE = 100,
    ISCR_KW_SCALE = 101,
    ISCR_KW_PICTURE = 102,
    ISCR_KW_HIDDEN_FON = 103,
    ISCR_KW_NO_SCALE = 104,
    ISCR_KW_CENTER = 105,
    ISCR_KW_LEFT = 106,
    ISCR_KW_UP = 107,
    ISCR_KW_RIGHT = 108,
    ISCR_KW_DOWN = 109,
    ISCR_KW_SCALE_NULL = 110,
    ISCR_KW_TERRAIN_NUM = 111,
    ISCR_KW_KEY_TEXT = 112,
    ISCR_KW_NUMBER_TEXT = 113,
    ISCR_KW_JOYSTICK_TEXT = 114,
    ISCR_KW_DEFAULT_OBJ = 115,
    ISCR_KW_SCREEN_OFFS = 116,
    ISCR_KW_BLOCK_GLOBAL_OBJ = 117,
    ISCR_KW_DEFAULT_SCR = 118,
    ISCR_KW_TEXT_OBJECT = 119,
};
// The command words' codes (the keyword code less 12), as "EvComm" blocks and the menu engine use them.
enum iScreenCommandCode : int {
    ISCR_CMD_RISE_OBJ = 1,
    ISCR_CMD_HIDE_OBJ = 2,
    ISCR_CMD_LOW_OBJ = 3,
    ISCR_CMD_RISE_SCR = 4,
    ISCR_CMD_HIDE_SCR = 5,
    ISCR_CMD_JUMP_OBJ = 6,
    ISCR_CMD_JUMP_SCR = 7,
    ISCR_CMD_EXIT = 8,
    ISCR_CMD_SCALE_OBJ = 9,
    ISCR_CMD_SMOOTH_OBJ = 10,
    ISCR_CMD_CHANGE_SCROLLER = 11,
    ISCR_CMD_CHANGE_TRIGGER = 12,
    ISCR_CMD_CHANGE_AVI = 13,
    ISCR_CMD_LIST_CHANGE_AVI = 14,
    ISCR_CMD_NEXT_AVI = 15,
    ISCR_CMD_PREV_AVI = 16,
    ISCR_CMD_JUMP_EXT_SCR = 17,
    ISCR_CMD_INPUT_STRING = 18,
    ISCR_CMD_MOVE_SCREEN = 19,
    ISCR_CMD_MOVE2SCREEN = 20,
    ISCR_CMD_SEND2ACTINT = 21,
    ISCR_CMD_SEND_ACI_DATA = 22,
    ISCR_CMD_SET_TRIGGER = 23,
    ISCR_CMD_SET_EVENT_LINE = 24,
    ISCR_CMD_END_EVENT = 25,
    ISCR_CMD_STOP_AVI = 26,
    ISCR_CMD_PLAY_AVI = 27,
    ISCR_CMD_EXIT_EVENT = 28,
    ISCR_CMD_CHECK_CREDITS = 29,
    ISCR_CMD_SEND2MLDISP = 30,
    ISCR_CMD_ML_EVENT = 31,
    ISCR_CMD_RESET_TEXTS = 32,
    ISCR_CMD_NEXT_TEXT = 33,
    ISCR_CMD_PREV_TEXT = 34,
    ISCR_CMD_START_DEMO = 35,
    ISCR_CMD_EXT_EVENT = 36,
    ISCR_CMD_LOCK_OBJ = 37,
    ISCR_CMD_UNLOCK_OBJ = 38,
    ISCR_CMD_PREV_TRIGGER = 39,
};
// An alignment keyword's code less its alignment ("center" 1, "left" 2, "up" 3, "right" 4, "down" 5).
constexpr int iscreenAlignKeywordBase = ISCR_KW_CENTER - 1;
// A command word's keyword code less its command code.
constexpr int iscreenCommandKeywordOffset = static_cast<int>(ISCR_KW_RISE_OBJ) - static_cast<int>(ISCR_CMD_RISE_OBJ);
// The word of a code, or null outside the table.
const char* menuScriptKeywordName(int code);
// The operands that follow a keyword where a keyword is expected, one letter each: 'i' an int, 's' a
// string, 'k' a keyword code. "EvComm" (2), "Element" (4), "State" (68) and "scale" (101) depend on what
// follows or where they stand and give "?"; the words that only stand as operands, and codes outside the
// table, give "".
const char* menuScriptKeywordOperands(int code);
// The operand group of an "EvComm" command word 1 to 39 (command code = keyword code - 12): "-" none, "i" an
// int, "o" an object name, "n" a screen name, "e" an element name, "r" a scroller name, "s" a string, "d" an
// int that send_aci_data reads and drops, or several of them in order; "" outside 1 to 39.
const char* menuScriptCommandGroup(int command);
// The operands after a command word, as menuScriptKeywordOperands gives them.
const char* menuScriptCommandOperands(int command);
