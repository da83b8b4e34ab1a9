// Loading the resource library the way a host does: by path, at run time.
// Header-only, shared by the example host and the tests that load the built
// library.
#pragma once

#include <string>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#endif

#include "ic/resources/resource_library.h"

namespace icres {

#if defined(_WIN32)
inline constexpr const char* kLibraryFile = "icresources.dll";
#else
inline constexpr const char* kLibraryFile = "libicresources.so";
#endif

// The folder of the running executable, with a trailing separator.
inline std::string ExecutableFolder() {
#if defined(_WIN32)
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, n);
  const auto cut = folder.find_last_of("\\/");
#else
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path);
  std::string folder(path, n > 0 ? static_cast<std::size_t>(n) : 0);
  const auto cut = folder.find_last_of('/');
#endif
  return cut == std::string::npos ? std::string() : folder.substr(0, cut + 1);
}

// A loaded copy of the library; unloads it when destroyed.
class TLoadedLibrary {
 public:
  explicit TLoadedLibrary(const std::string& path) {
#if defined(_WIN32)
    m_Module = LoadLibraryA(path.c_str());
    if (m_Module == nullptr) m_Error = "error " + std::to_string(GetLastError());
#else
    m_Module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_Module == nullptr) m_Error = dlerror();
#endif
  }
  ~TLoadedLibrary() {
    Unload();
  }
  TLoadedLibrary(const TLoadedLibrary&) = delete;
  TLoadedLibrary& operator=(const TLoadedLibrary&) = delete;

  bool IsLoaded() const {
    return m_Module != nullptr;
  }
  const std::string& Error() const {
    return m_Error;
  }

  // The library's export, or null when it has none.
  TGetFirstResourceStringLibrary Export() const {
    if (m_Module == nullptr) return nullptr;
#if defined(_WIN32)
    auto* entry =
        GetProcAddress(static_cast<HMODULE>(m_Module), kGetFirstResourceStringLibraryName);
#else
    void* entry = dlsym(m_Module, kGetFirstResourceStringLibraryName);
#endif
    return reinterpret_cast<TGetFirstResourceStringLibrary>(reinterpret_cast<void (*)()>(entry));
  }

  // Unloads the library: its exit list runs, and its records go away.
  void Unload() {
    if (m_Module == nullptr) return;
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(m_Module));
#else
    dlclose(m_Module);
#endif
    m_Module = nullptr;
  }

 private:
  void* m_Module = nullptr;
  std::string m_Error;
};

}  // namespace icres
