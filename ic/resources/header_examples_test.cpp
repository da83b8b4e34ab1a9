// The usage example in the comment of ic/resources/module.h, compiled and run
// with checks of what the comment says it does. Change the two together.
#include <gtest/gtest.h>

#include <string>

#include "ic/resources/module.h"

namespace {

// module.h (under another name than the library's own "res" module; its
// record is never built, so it never joins the chain):
constexpr TResourceEntry kEntries[] = {
    {u"FailedOpeningFile", u"No se puede abrir el archivo {name}."},
};

}  // namespace

IC_DEFINE_RESOURCE_MODULE(header_example, kEntries)

namespace {

// The generated key and text arrays, with their null entry at index Count.
TEST(HeaderExamples, Module) {
  using TModule = ResourceStringLibrary_header_example;
  EXPECT_EQ(std::u16string(TModule::GetKey(nullptr, 0)), u"FailedOpeningFile");
  EXPECT_EQ(std::u16string(TModule::GetText(nullptr, 0)), u"No se puede abrir el archivo {name}.");
  EXPECT_EQ(TModule::GetKey(nullptr, 1), nullptr);
  EXPECT_EQ(TModule::GetText(nullptr, 1), nullptr);
}

}  // namespace
