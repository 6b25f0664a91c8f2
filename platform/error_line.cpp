// One line of a message on standard error (see error_line.h).
#include "platform/error_line.h"

#include <cstdio>

void errorLine(std::initializer_list<std::string_view> pieces) {
    for (const std::string_view piece : pieces) std::fwrite(piece.data(), 1, piece.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}
