// The old machine's services as the game uses them: graphics and text planes,
// keyboard and key traps, tones, clock, random numbers, data files.
// Every service passes a check point before it acts.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 400;
constexpr int TEXT_COLUMNS = 80;
constexpr int TEXT_ROWS = 25;

// ---- graphics plane -------------------------------------------------------

enum PutMode { PUT_OR, PUT_PSET, PUT_XOR };

// Width and height, then per row from the top four plane strips (attribute
// bit 0, 1, 2, 3) of ceil(width / 8) bytes, leftmost pixel in the high bit.
struct Bitmap {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::vector<std::uint8_t> data;
    int stride() const { return (width + 7) / 8; }
    int attribute(int x, int y) const;
    void setAttribute(int x, int y, int attribute);
};

void openGameScreen();
void clearScreen();
void setPalette(int attribute, int colour);  // colour 0xRGB, 4 bits a level
// Rectangles: a first corner and a second corner relative to it, both included.
void drawLine(int x, int y, int dx, int dy, int attribute);
void drawBox(int x, int y, int dx, int dy, int attribute);
void fillBox(int x, int y, int dx, int dy, int attribute);
void floodFill(int x, int y, int fill, int border);
inline void floodFill(int x, int y, int fill) { floodFill(x, y, fill, fill); }
int readPixel(int x, int y);
Bitmap captureBlock(int x, int y, int dx, int dy);
void putBitmap(int x, int y, const Bitmap& bitmap, PutMode mode);

// ---- text plane (Shift-JIS bytes) --------------------------------------------

void setTextColour(int colour);
void locateText(int row, int column);
void printText(std::string_view sjis, bool endLine);

// A field item of printFormatted: a text or a number.
struct FormatItem {
    FormatItem(std::string_view t) : isText(true), text(t) {}
    FormatItem(const std::string& t) : isText(true), text(t) {}
    FormatItem(const char* t) : isText(true), text(t) {}
    FormatItem(double n) : isText(false), number(n) {}
    FormatItem(int n) : isText(false), number(n) {}
    bool isText;
    std::string text;
    double number = 0;
};
// "&" + n blanks + "&": a text field of n + 2 bytes (cut or padded on the
// right); "####": a number rounded to whole, right-aligned in 4 columns.
// All other characters print as they stand.
void printFormatted(std::string_view format, std::initializer_list<FormatItem> items, bool endLine);
std::string toFullWidth(std::string_view sjis);  // see sjis.h

// ---- keyboard and traps -------------------------------------------------------

// "" when no key is pending; one character for an ordinary key; the
// character 0 and a code letter for a special key.
std::string readKey();
void waitKey();
void sleepOrKey(double seconds);

enum TrappedKey { KEY_STOP, KEY_HELP };
using TrapHandler = void (*)();
void trapKey(TrappedKey key, TrapHandler handler, bool on);

// ---- sound, clock, random numbers --------------------------------------------

constexpr double TICK_SECONDS = 1.0 / 18.2;
void playTone(double frequency, double ticks);
void beep();
// The time of an empty counting loop of n steps.
void countingPause(int steps);

double secondsSinceMidnight();
void seedRandom(double seed);
double randomUnit();
std::string dateText();  // YYYY-MM-DD
std::string timeText();  // HH:MM:SS

// ---- data files in the current directory --------------------------------------

// Reading: at most `limit` bytes from the start of the file, at once (each
// loader asks for the most its format can use); `cut` says that the file goes
// on past them (and reason says the file is too large). A file that does not exist is Missing; one that exists but
// cannot be read (no permission, a directory of that name, a device or a pipe,
// a read error) is Unreadable, with the system's reason for the message.
// Either way the bytes are left as they were. Opens and closes under a check
// point.
enum class ReadStatus { Read, Missing, Unreadable };
struct FileRead {
    ReadStatus status;
    std::string reason;
    bool cut = false;
};
FileRead readDataFile(const std::string& name, std::string& bytes, std::size_t limit);

// One live game per data set: a lock on a file of this name, held until the
// program ends (the system lets it go when the process dies, however it dies).
// Busy: another game holds it. NotAFile: what stands at the name is no regular
// file (a directory, a pipe, a device, a symbolic link, which is never
// followed), so the data set cannot be guarded; reason says which. Failed: the
// lock file could not be made or locked (reason says why: the first cause).
enum class LockStatus { Held, Busy, NotAFile, Failed };
LockStatus lockDataSet(const std::string& lockFileName, std::string& reason);

// Whether a new file can be made in the folder of this file: where none can
// (a folder the player may not write, a read-only disk), no save can succeed.
bool folderTakesNewFiles(const std::string& name);

// Removes the temporary file NAME.XXXXXX that a write of one of these files
// left behind when the program was killed in the middle of it: the one the
// write noted in the lock file, never a file of the player's that only looks
// like one (ZUBA.SCR.backup). Only while the data set's lock is held: no other
// game can be writing it.
void removeStaleTemporaries(const std::vector<std::string>& dataFileNames);

// What a player is told, in English, of a start-up file that is missing
// (the game's own message is Japanese): the file, the folder the game looked
// in, and where its data files are to be found.
std::string missingFileAdvice(const std::string& name);

// Writing: to a temporary file in the same directory, flushed and renamed over
// the old file when closed. A name that is a symbolic link is written through:
// the temporary file lies beside the link's target, which is replaced, and an
// old file keeps its permission bits. A file without any write permission (the
// player protected it) and anything but a regular file are never replaced.
// A failure at any step drops the temporary file and leaves the old file as it
// was; the rest of that write is passed over, closeFile says so and
// lastWriteFailure says why (the reason is also said on standard error). A
// STOP press while a file is open for writing waits until the file is closed.
void createFile(const std::string& name);
void writeFile(std::string_view bytes);
// True when the file was written whole and put in place.
bool closeFile();
struct WriteFailure {
    std::string name;    // as the game named the file
    std::string reason;  // the system's reason
};
const WriteFailure& lastWriteFailure();
// Whether a write of this run failed and its file has not been written since:
// the program then ends with status 2, whatever ended it.
bool writeLost();
// Drops a file open for writing without touching the old one (the STOP key's
// and the window's way out).
void abandonOpenFile();

// ---- beyond the old machine -------------------------------------------------------

// While one lives, the services cost no time of the old machine: what the
// game draws for a host feature (the board after an undo) is there at once,
// and no frame shows it half drawn.
class TimeStandsStill {
public:
    TimeStandsStill();
    ~TimeStandsStill();
    TimeStandsStill(const TimeStandsStill&) = delete;
    TimeStandsStill& operator=(const TimeStandsStill&) = delete;
};

// ---- the end of the program -----------------------------------------------------

// Ends the program: unwinds to main with this exit status.
[[noreturn]] void endProgram(int status);

// Ends the program after a start-up loader has printed its message (the
// Shift-JIS text given here): the message stays on the screen until a key or
// the window closes, and is also printed to standard error.
[[noreturn]] void endWithMessage(std::string_view sjisMessage, int status = 1);
