// Resources carried by the executable: this test program carries two.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/os/resources.h"

namespace {

// Runs the whole chain of find, load, lock and size. The length comes from the entry, so the data
// needs no closing zero, and a miss gives a marker string instead of reading through null.
std::string bytes_of(const char* name, uint32_t type) {
    const ResourceEntry* r = find_resource(name, type);
    if (r == nullptr) return "<none>";
    const void* p = lock_resource(load_resource(r));
    return std::string(static_cast<const char*>(p), resource_size(r));
}

TEST(Resources, FoundByExactNameAndType) {
    EXPECT_EQ(bytes_of("FIRST", resource_type_rcdata), "first resource\n");
    EXPECT_EQ(bytes_of("SECOND", 7), "second\nresource");
    // Near misses: the right name under another type, another case, a name cut short, and an empty
    // name.
    struct Miss {
        const char* name;
        uint32_t type;
    } misses[] = {{"FIRST", 7},
                  {"first", resource_type_rcdata},
                  {"FIRS", resource_type_rcdata},
                  {"SECOND", resource_type_rcdata},
                  {"", resource_type_rcdata}};
    for (const Miss& m : misses) EXPECT_EQ(find_resource(m.name, m.type), nullptr) << m.name << " " << m.type;
    EXPECT_EQ(find_resource(nullptr, resource_type_rcdata), nullptr);
}

// Null passes through each step, so a failed find can run down the chain and end as a null pointer
// of size 0.
TEST(Resources, NullEntriesGiveNothing) {
    EXPECT_EQ(resource_size(nullptr), 0u);
    EXPECT_EQ(load_resource(nullptr), nullptr);
    EXPECT_EQ(lock_resource(nullptr), nullptr);
}

}  // namespace
