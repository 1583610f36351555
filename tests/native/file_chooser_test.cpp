/*
 * Checks how acceptedTypes turns the comma-separated text of an accept attribute into a list of
 * lower-case extensions and MIME types, in order of first appearance and limited in both count and
 * entry length.
 */
#include "native/file_chooser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace native {
namespace {

TEST(AcceptedTypes, KeepsExtensionsAndMimeTypesLoweredOnceEach) {
    using Types = std::vector<std::string>;
    const struct {
        const char* accept;
        Types types;
    } cases[] = {
        {"", {}},
        {" , ,", {}},
        {".TXT, image/*,text/plain", {".txt", "image/*", "text/plain"}},
        {" .Tar.GZ \t,\n.md", {".tar.gz", ".md"}},
        {".txt,.TXT,IMAGE/PNG,image/png", {".txt", "image/png"}},
        // Neither an extension nor a MIME type without parameters.
        {"txt, ., .a/b, .*, *, image/, /png, a/b/c, text/plain;charset=utf-8, text/pl ain",
         {}},
        {"application/vnd.ms-excel, audio/x-m4a+aac", {"application/vnd.ms-excel", "audio/x-m4a+aac"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(acceptedTypes(c.accept), c.types) << c.accept;
    }
}

TEST(AcceptedTypes, AHugeAttributeGivesAFilterOfReadableSize) {
    std::string accept;
    // The entries are all different, so removing duplicates cannot shorten the list and only the
    // cap does. Numbering starts at 0, hence the last kept entry is the cap minus one.
    for (int i = 0; i < 100000; ++i) {
        accept += ".x" + std::to_string(i) + ",";
    }
    const std::vector<std::string> types = acceptedTypes(accept);
    ASSERT_EQ(types.size(), kMaxAcceptedTypes);
    EXPECT_EQ(types.front(), ".x0");
    EXPECT_EQ(types.back(), ".x" + std::to_string(kMaxAcceptedTypes - 1));

    // This entry is exactly at the length limit. The next one is a character over, and is dropped
    // whole without stopping ".md".
    const std::string longest = "a/" + std::string(kMaxTypeLength - 2, 'b');
    EXPECT_EQ(acceptedTypes(longest + ", ." + std::string(kMaxTypeLength, 'c') + ", .md"),
              (std::vector<std::string>{longest, ".md"}));
}

}  // namespace
}  // namespace native
