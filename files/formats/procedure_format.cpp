// The procedure file's keys.
#include "files/formats/procedure_format.h"

// Joins the move log into file bytes and spreads such bytes back over it, one key an entry.
std::string procedureFileBytes(const MoveLog& log) {
    std::string bytes = log.entries[1];
    for (int n = 2; n <= LOG_CAPACITY + 1 && !log.entries[n].empty(); ++n) bytes += log.entries[n];
    return bytes;
}

int readProcedureFile(std::string_view bytes, MoveLog& log) {
    int n = 0;
    // Byte n goes to entry n + 1, as the log's keys count from 1.
    while (n < PROCEDURE_READ_LIMIT && static_cast<std::size_t>(n) < bytes.size()) {
        log.entries[n + 1] = std::string(1, bytes[static_cast<std::size_t>(n)]);
        ++n;
    }
    return n;
}
