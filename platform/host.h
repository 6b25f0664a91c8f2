// The one interface between the machine and the world outside it: a host
// (the desktop window, the headless runner) plugs in here.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/key_table.h"

struct ToneEvent {
    std::int64_t startNs = 0;     // virtual time
    std::int64_t durationNs = 0;
    double frequency = 0;         // Hz; ignored for the bell
    bool bell = false;
};

// The shipped file that a host copies in for the data file `name` missing
// from the player's folder, as Host::shippedFileWanted describes: the shipped
// one of that name, or the stand-in where none ships or where `playedMark` is
// in the player's folder (the set was played on the stand-in); empty where
// neither ships. ships(n): a shipped file named n is there; kept(n): the
// player's folder holds a file named n.
template <class Ships, class Kept>
std::string shippedSource(const std::string& name, const std::string& standIn, const std::string& playedMark,
                          Ships ships, Kept kept) {
    const bool playedOnStandIn = !standIn.empty() && !playedMark.empty() && kept(playedMark);
    if (!playedOnStandIn && ships(name)) return name;
    if (!standIn.empty() && ships(standIn)) return standIn;
    return {};
}

// A piece where the picture shows it at rest: its box on the 640 x 400
// screen (corner and size), filled in graphics colour `colour` (1 to 6).
struct PieceBox {
    int colour = 0;
    int x = 0, y = 0, w = 0, h = 0;
};

// What the game tells a host of its position, whenever it changes: the road
// by which every overlay over the picture (the hint, the colour marks, the
// dead-end watch) stays true. A host drops or draws anew what it shows over
// the picture on each.
struct GameNews {
    enum class Kind {
        Moved,       // a key was handled (typed, or an entry of a replay)
        SetUp,       // a new board: a stage of the table, or a random board
        Cleared,     // the stage-clear sequence began
        HelpShown,   // the key list over the score table, until a key
        HelpGone,
        Message,     // a message of the game waits for a key (no procedure file, a failed write)
        MessageGone,
        Restored,    // undo or redo: the board set up again and its log replayed, but for the moves taken back
    };
    Kind kind = Kind::Moved;
    int stage = 0;        // SetUp: the stage shown, 1 to 10; 0 for a random board
    int moves = 0;        // the move count on the board now
    std::vector<PieceBox> pieces{};  // the twelve pieces as they stand now
};

class Host {
public:
    virtual ~Host() = default;
    // Every check point, before traps are served: pump events, pace time,
    // present frames, count steps.
    virtual void checkPoint() {}
    // readKey is about to look at the keyboard buffer; followsEmptyRead tells
    // whether the previous read found nothing (a poll of the key-wait loop).
    virtual void beforeRead(bool /*followsEmptyRead*/) {}
    // waitKey found the buffer empty: let some time pass (or fetch a key).
    virtual void waitingForKey() {}
    // Any keyboard read (readKey or waitKey) is about to happen.
    virtual void keyboardRead() {}
    // A tone or the bell has been entered in the schedule.
    virtual void toneScheduled(const ToneEvent&) {}
    // The data file `name`, which the game cannot start without, is not
    // there: the game ends with its message next (holdMessage), which a host
    // that knows where the files come from may say more about.
    virtual void startUpFileMissing(const std::string& /*name*/) {}
    // A start-up loader's message (`message`, in UTF-8) is on the screen:
    // keep it until a key.
    virtual void holdMessage(const std::string& /*message*/) {}
    // The data set the game plays: empty for the standard set, else its
    // letter or digit (a window shows it in its title).
    virtual void dataSetChosen(const std::string& /*name*/) {}
    // The game is about to read the data file `name`: a host that ships the
    // game's data files itself (the browser, whose directory lives in the
    // page; Windows, playing in a folder of its own choosing) puts its copy
    // there first: the shipped file of that name or, where none ships, the
    // one named `standIn` (a new data set's stages are the standard set's;
    // empty: nothing stands for it). `playedMark` names a file of the data set
    // that shows it has been played: when that is there and `name` is not, an
    // older version played the set on the stand-in, and it goes on with that.
    // Whether a copy goes over a file already there is the host's to say.
    virtual void shippedFileWanted(const std::string& /*name*/, const std::string& /*standIn*/,
                                   const std::string& /*playedMark*/) {}
    // A data file has been written in full and renamed into place: a host
    // whose files live in a store of their own (the browser) saves it there
    // before the game goes on.
    virtual void fileWritten(const std::string& /*name*/) {}
    // A host feature's key: a row of the key table that never reaches the
    // game (platform/delivery.h hands it here).
    virtual void hostFeature(keytable::Action /*feature*/) {}
    // The game's position changed (see GameNews).
    virtual void gameChanged(const GameNews& /*news*/) {}
    // A line of the game for the player, about a host feature: what an undo
    // or a redo did or why it did nothing, a board's code that was refused.
    // A host shows it over the picture until the next key or change.
    virtual void gameNote(const std::string& /*line*/) {}
    // The program ends with this status (outputs, window, audio device).
    virtual void finish(int /*status*/) {}
};

// The host of this executable, chosen at link time: each host of platform/hosts/
// defines it. Parses the executable's own arguments, opens what the host needs
// and returns the host; commandLine receives the game's command line. Returns
// nullptr when the program should end at once with exitStatus (a bad option,
// --help).
Host* makeHost(int argc, char** argv, std::string& commandLine, int& exitStatus);

// The host in use; a do-nothing host until one is set.
Host& host();
void setHost(Host* h);

// The game's state as text, for a host that writes it out (the runner's state
// dump): the game hands its own writer over at the start; empty until then.
using StateDump = std::string (*)();
void setStateDump(StateDump dump);
std::string stateDump();

// The code of the board in play (files/formats/board_code.h), for a host
// that shows or writes it (the share key, the runner's share:FILE): the game
// hands its own writer over at the start; empty until a board shows.
using BoardCodeWriter = std::string (*)();
void setBoardCodeWriter(BoardCodeWriter writer);
std::string boardCodeNow();

// The board a host's --board names, as the player gave its code: the game
// starts on it instead of stage 1 (or says why it cannot). Empty: none.
void setBoardToStartOn(const std::string& code);
const std::string& boardToStartOn();

// ---- what a host asks the game to do ----
// Undo and redo: the game carries them out through its own procedures. A
// host hands the request to the machine, which keeps the latest one until the
// game's key-wait loop takes it, at its next poll that finds no key. While the
// game is busy (the key list, a replay, a clear, a message that waits for a
// key) a request is refused at once: the host hears the game's reason as a note.
void askGame(keytable::Action request);
// For the game: the request kept, now taken; Action::Text when there is none.
keytable::Action takeGameRequest();
// For the game: busy for as long as one lives, refusing requests with this
// line; an inner one's line stands until it ends. A request kept when it
// begins is refused with it.
class GameBusy {
public:
    explicit GameBusy(std::string why);
    ~GameBusy();
    GameBusy(const GameBusy&) = delete;
    GameBusy& operator=(const GameBusy&) = delete;

private:
    std::string before_;
};
