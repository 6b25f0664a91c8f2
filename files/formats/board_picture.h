// A board as the designer draws it: its faults as a stage, its 36 stage codes, and the compact board notation.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "rules/stage_layout.h"

// A stage holds at most this many obstacles: codes 25..36.
constexpr int STAGE_OBSTACLES = 12;

// [y - 1][x - 1], rows from the top.
struct BoardPicture {
    std::array<std::array<int, 8>, 8> goal{};   // 0, or the colour 1..6 of a goal
    std::array<std::array<int, 8>, 8> piece{};  // 0, or the colour 1..6 of a piece
    std::array<std::array<bool, 8>, 8> obstacle{};
};

// The colour of a piece digit '1'..'6'; 0 for any other character.
int colourOfDigit(char c);

// The faults of a picture as a stage: each colour has exactly two pieces and at
// most two goals, at most twelve obstacles, no piece on an obstacle and no goal
// under one. Empty when the picture is a valid stage.
std::string pictureFault(const BoardPicture& picture);

// The 36 codes of a valid picture: per colour its goals, then per colour its
// pieces, then the obstacles, each group in ascending code order; unused goal
// and obstacle slots hold 0.
StageCodes encodePicture(const BoardPicture& picture);

// The picture of 36 codes as the game places them.
BoardPicture pictureOfCodes(const StageCodes& codes);

// The compact board of the command line: eight rows separated by '/', each of
// eight cells: '.' empty, '#' obstacle, '1'..'6' a piece, 'a'..'f' a goal of
// colour 1..6, and "[a1]" (goal letter, piece digit) a piece on a goal.
// Throws std::invalid_argument with a message naming the row.
BoardPicture parseCompactBoard(std::string_view text);
std::string compactBoard(const BoardPicture& picture);
