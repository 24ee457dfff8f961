// The error log: truncated at start, one record appended per fatal error or note.
#include "lib/zurur/xerrh.h"

#include <cstdio>
#include <cstdlib>
#include <string>

XErrorLog xtErrorLog;

XErrorLog::XErrorLog() : fname("logfile.txt") { truncate(); }

XErrorLog::~XErrorLog() = default;

void XErrorLog::truncate() {
    if (FILE* f = std::fopen(fname, "w"))
        std::fclose(f);
}

namespace {

// The two-line fatal record, as the log holds it.
void writeRecord(FILE* f, const char* message, int code, int value, const char* subject) {
    std::fputs("Abbort: ", f);
    if (message) {
        std::fprintf(f, "%s code:%d val:%d\n", message, code, value);
        std::fputs("Subj:", f);
        if (subject)
            std::fprintf(f, "%s\n", subject);
    }
}

}  // namespace

void XErrorLog::abort(const char* message, int code, int value, const char* subject) {
    if (FILE* f = std::fopen(fname, "a")) {
        writeRecord(f, message, code, value, subject);
        std::fclose(f);
    }
    std::fflush(stdout);
    // The same record on standard error, so that a game started from a terminal says why it ended.
    writeRecord(stderr, message, code, value, subject);
    if (!message || !subject)
        std::fputc('\n', stderr);
    std::fprintf(stderr, "(this record is also in %s)\n", fname);
    std::fflush(stderr);
    // The shell sees only the low byte of the exit status: a code such as 480000 or 256 would read as
    // success, so a fatal error whose low byte is 0 exits with 1.
    std::exit(xtFatalExitStatus(code));
}

int xtFatalExitStatus(int code) {
    int low = code & 0xFF;
    return low == 0 ? 1 : low;
}

void XErrorLog::log(const char* text) {
    FILE* f = std::fopen(fname, "a");
    if (!f)
        return;
    std::fprintf(f, "%s\n", text ? text : "");
    std::fflush(f);
    std::fclose(f);
}

void XErrorLog::rtc(const char* file, int line, const char* text) {
    std::string subject = file ? file : "";
    subject += ", LINE: ";
    subject += std::to_string(line);
    subject += "\r\n";
    subject += text ? text : "";
    abort("RTC", 1, -1, subject.c_str());
}
