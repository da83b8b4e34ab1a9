// icres: an example host of the resource library.
//
// It loads the shared library by path, calls its one export and walks the
// chain of module records through their fields and callbacks, as any host
// would. It links nothing of the library.
//
//   icres [--library PATH] list            modules in chain order, NAME TAB COUNT
//   icres [--library PATH] show MODULE KEY  the text of KEY in MODULE
//   icres [--library PATH] dump MODULE     KEY TAB TEXT per entry, with LF, CR
//                                          and TAB written as \n, \r and \t
//   icres --help                           the usage, on standard output
//
// Without --library it loads the library beside its own executable. Exit
// status: 0 done (and --help), 1 unknown module or key, 2 usage or loading
// error (a wrong command line prints the usage on standard error).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "tools/icres/library_loader.h"

namespace {

// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string ToUtf8(const char16_t* text) {
  std::string out;
  for (const char16_t* p = text; *p != 0; ++p) {
    std::uint32_t c = *p;
    if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
      ++p;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += c;
    }
  }
  return out;
}

const ResourceStringLibrary* FindModule(const ResourceStringLibrary* first, std::string_view name) {
  for (const ResourceStringLibrary* record = first; record != nullptr; record = record->Next) {
    if (ToUtf8(record->Name) == name) return record;
  }
  return nullptr;
}

// Prints the usage to `out`; returns the exit status that goes with it: 0 on
// standard output (asked for with --help), 2 on standard error (a wrong
// command line).
int Usage(std::FILE* out = stderr) {
  std::fprintf(out,
               "usage: icres [--library PATH] list\n"
               "       icres [--library PATH] show MODULE KEY\n"
               "       icres [--library PATH] dump MODULE\n"
               "       icres --help\n");
  return out == stdout ? 0 : 2;
}

int UnknownModule(std::string_view name) {
  std::fprintf(stderr, "icres: no module named '%.*s'\n", static_cast<int>(name.size()),
               name.data());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
#if defined(_WIN32)
  _setmode(_fileno(stdout), _O_BINARY);  // LF line ends, as on every platform
#endif
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    return Usage(stdout);
  }
  int arg = 1;
  std::string library = icres::ExecutableFolder() + icres::kLibraryFile;
  if (arg + 1 < argc && std::strcmp(argv[arg], "--library") == 0) {
    library = argv[arg + 1];
    arg += 2;
  }
  if (arg >= argc) return Usage();
  const std::string_view command = argv[arg++];
  const int operands = argc - arg;
  if (!((command == "list" && operands == 0) || (command == "show" && operands == 2) ||
        (command == "dump" && operands == 1))) {
    return Usage();
  }

  // Kept loaded until the process exits.
  static icres::TLoadedLibrary loaded(library);
  if (!loaded.IsLoaded()) {
    std::fprintf(stderr, "icres: cannot load %s: %s\n", library.c_str(), loaded.Error().c_str());
    return 2;
  }
  const TGetFirstResourceStringLibrary getFirst = loaded.Export();
  if (getFirst == nullptr) {
    std::fprintf(stderr, "icres: %s has no %s\n", library.c_str(),
                 kGetFirstResourceStringLibraryName);
    return 2;
  }
  const ResourceStringLibrary* first = getFirst();

  if (command == "list") {
    for (const ResourceStringLibrary* record = first; record != nullptr; record = record->Next) {
      std::printf("%s\t%d\n", ToUtf8(record->Name).c_str(), record->Count);
    }
    return 0;
  }

  const std::string_view moduleName = argv[arg];
  const ResourceStringLibrary* module = FindModule(first, moduleName);
  if (module == nullptr) return UnknownModule(moduleName);

  if (command == "dump") {
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(module->Count); ++i) {
      std::printf("%s\t%s\n", ToUtf8(module->GetKey(module, i)).c_str(),
                  Escaped(ToUtf8(module->GetText(module, i))).c_str());
    }
    return 0;
  }

  const std::string_view key = argv[arg + 1];
  for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(module->Count); ++i) {
    if (ToUtf8(module->GetKey(module, i)) == key) {
      std::printf("%s\n", ToUtf8(module->GetText(module, i)).c_str());
      return 0;
    }
  }
  std::fprintf(stderr, "icres: module '%.*s' has no key '%.*s'\n",
               static_cast<int>(moduleName.size()), moduleName.data(), static_cast<int>(key.size()),
               key.data());
  return 1;
}
