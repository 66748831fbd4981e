/*
 * Checks the Z85 text form of keys and the comparison built on it. Four bytes become five
 * characters, so a 16-byte key has 20; input that does not fit is refused with an empty result.
 * Fixed bytes give predictable text, while generated keys are checked for size and difference.
 */
#include "channel/invoke_key.hpp"

#include <gtest/gtest.h>

#include <set>

namespace velkaro::channel {
namespace {

TEST(Z85, PublishedTestVector) {
  const std::vector<std::uint8_t> bytes = {0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
  EXPECT_EQ(z85_encode(bytes), "HelloWorld");
  EXPECT_EQ(z85_decode("HelloWorld"), bytes);
}

TEST(Z85, RejectsWrongLengthsAndCharacters) {
  EXPECT_FALSE(z85_encode(std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_FALSE(z85_decode("Hell"));
  EXPECT_FALSE(z85_decode("Hell~"));
  // '#' is the highest digit, 84, so five of them make 85^5 - 1 = 4437053124.
  EXPECT_FALSE(z85_decode("#####"));  // above 2^32
  const std::vector<std::uint8_t> all_ff = {0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0};
  EXPECT_EQ(z85_decode(*z85_encode(all_ff)), all_ff);
}

TEST(InvokeKey, GeneratedKeysAre20Z85CharactersAndDiffer) {
  std::set<std::string> seen;
  for (int i = 0; i < 8; ++i) {
    auto key = InvokeKey::generate();
    ASSERT_TRUE(key) << key.error();
    EXPECT_EQ(key->text().size(), 20u);
    EXPECT_EQ(z85_decode(key->text())->size(), InvokeKey::kBytes);
    seen.insert(key->text());
  }
  // The set drops duplicates, so eight entries mean eight different keys.
  EXPECT_EQ(seen.size(), 8u);
}

TEST(InvokeKey, MatchesOnlyTheExactText) {
  const auto key = InvokeKey::from_bytes({0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B, 0x86,
                                          0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B});
  EXPECT_EQ(key.text(), "HelloWorldHelloWorld");
  EXPECT_TRUE(key.matches("HelloWorldHelloWorld"));
  EXPECT_FALSE(key.matches("HelloWorldHelloWorlD"));
  // A correct prefix, one character short.
  EXPECT_FALSE(key.matches("HelloWorldHelloWorl"));
  EXPECT_FALSE(key.matches(""));
  EXPECT_FALSE(constant_time_equal("abc", "abd"));
  EXPECT_TRUE(constant_time_equal("", ""));
}

}  // namespace
}  // namespace velkaro::channel
