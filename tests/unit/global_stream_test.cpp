/*
 * Checks the memory stream a GlobalStream creates, either as a copy of given bytes with a fixed
 * size or empty and growing with each write. A GlobalStream holds one stream at a time: a new
 * create replaces the old one, and release drops it, after which size and bytes are empty.
 */
#include "core/global_stream.h"

#include <gtest/gtest.h>

using namespace pc;

namespace {

std::string read_all(MemoryStream& s) {
    std::string out;
    // A three-byte buffer forces several short reads, so each read must go on where the last one
    // stopped; the loop ends when read returns 0.
    char buffer[3];
    while (std::size_t n = s.read(buffer, sizeof buffer)) {
        out.append(buffer, n);
    }
    return out;
}

} // namespace

TEST(GlobalStream, FromBytesIsACopyReadFromItsStart) {
    std::string bytes("\x89PNG\0\x01\x02", 7);
    GlobalStream g;
    MemoryStream* s = g.create(bytes);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(g.stream(), s);
    // Changing the source after create leaves the stream's bytes as they were.
    bytes[0] = 'X';
    EXPECT_EQ(read_all(*s), std::string("\x89PNG\0\x01\x02", 7));
    EXPECT_EQ(g.size(), 7u);
    EXPECT_EQ(g.bytes(), std::string("\x89PNG\0\x01\x02", 7));
    EXPECT_FALSE(s->owns_block());
    // The block keeps its size: a write runs up to its end and no further.
    ASSERT_TRUE(s->seek(-2, MemoryStream::from_end));
    EXPECT_EQ(s->write("abcd", 4), 2u);
    EXPECT_EQ(g.bytes(), std::string("\x89PNG\0ab", 7));
}

TEST(GlobalStream, EmptyGrowsWithEveryWrite) {
    GlobalStream g;
    MemoryStream* s = g.create();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->owns_block());
    EXPECT_EQ(g.size(), 0u);
    EXPECT_EQ(s->write("ab", 2), 2u);
    EXPECT_EQ(g.size(), 2u);
    EXPECT_EQ(s->write("cde", 3), 3u);
    EXPECT_EQ(g.bytes(), "abcde");
    ASSERT_TRUE(s->seek(1));
    EXPECT_EQ(read_all(*s), "bcde");
    // A seek to a negative position fails and leaves the position at 5, where the read left it.
    EXPECT_FALSE(s->seek(-1));
    EXPECT_EQ(s->position(), 5u);
}

TEST(GlobalStream, ReleaseAndRecreate) {
    GlobalStream g;
    g.release(); // holds nothing: nothing happens
    EXPECT_EQ(g.stream(), nullptr);
    g.create(std::string("one"));
    g.create(std::string("two!"));
    EXPECT_EQ(g.bytes(), "two!");
    g.release();
    g.release();
    EXPECT_EQ(g.stream(), nullptr);
    EXPECT_EQ(g.size(), 0u);
    EXPECT_EQ(g.bytes(), "");
    // An empty byte set is still a block and a stream.
    ASSERT_NE(g.create(std::string()), nullptr);
    EXPECT_EQ(g.size(), 0u);
}
