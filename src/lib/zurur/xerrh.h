// The program-wide error log "logfile.txt" and the fatal-error path.
#pragma once

class XErrorLog {
public:
    XErrorLog();
    ~XErrorLog();

    // Appends the two-line fatal record and ends the process with xtFatalExitStatus(code).
    [[noreturn]] void abort(const char* message, int code = 1, int value = -1, const char* subject = nullptr);
    // Appends one note line; a log that cannot be opened loses the note.
    void log(const char* text);
    // Run-time check failure: "RTC" with the place and text as subject.
    [[noreturn]] void rtc(const char* file, int line, const char* text);

    // Empties the log as at start-up (used after a working directory change, e.g. in tests).
    void truncate();
    const char* fileName() const { return fname; }

private:
    const char* fname;
};

extern XErrorLog xtErrorLog;

// The exit status of a fatal error with `code`: its low byte, or 1 when that byte is 0 (never success).
int xtFatalExitStatus(int code);
