// Where the Windows game plays, where its shipped data files come from, and
// what a player is told when one of them is not there.
//
// Started in its own folder (a double click, a shortcut) or in a folder it
// may not write, the game plays in %APPDATA%\nemotas, where the shipped data
// files of the program's folder are copied when missing, never over the
// player's own, as the Linux launcher does; otherwise in the current folder,
// with the files the player put there.
#pragma once
#include <string>
#include <vector>

class DataFolder {
public:
    // Chooses the folder and enters it. False with a reason when the folder
    // for the player's files cannot be made or entered.
    bool choose(std::string& error);

    // The game is about to read the data file `name` (Host::shippedFileWanted):
    // in a folder of the game's choosing, a missing one is copied from the
    // program's folder, the shipped file of its name or its stand-in.
    void fileWanted(const std::string& name, const std::string& standIn, const std::string& playedMark);

    // What to tell the player when the data file `missing` was not there at
    // start-up and the game ended with `gameMessage` (UTF-8, its own line):
    // the files the game needs, the folders it looked in, and what to do.
    std::string missingFileMessage(const std::string& missing, const std::string& gameMessage) const;

private:
    struct Wanted {
        std::string name, standIn;
    };
    std::wstring playDir_;     // the folder the game plays in
    std::wstring shippedDir_;  // the program's folder, when it plays in one of its own choosing
    std::vector<Wanted> wanted_;
};
