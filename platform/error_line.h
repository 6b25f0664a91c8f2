// One line of a message on standard error, from its pieces: the programs'
// messages without the streams library, whose locale machinery would be
// most of the page's program.
#pragma once
#include <initializer_list>
#include <string_view>

void errorLine(std::initializer_list<std::string_view> pieces);
