// Whole-file reading and writing for the module tools.
#include <fstream>
#include <iterator>

#include "tracker/bytes.h"

namespace tracker {

// Both functions move a whole file between disk and a byte vector and report failure by their
// result alone. Reading replaces what the vector held; writing replaces what the file held.
bool read_whole_file(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool write_whole_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes, so the test below includes a write that fails only then.
    out.close();
    return !out.fail();
}

}  // namespace tracker
