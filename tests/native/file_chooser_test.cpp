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

}  // namespace
}  // namespace native
