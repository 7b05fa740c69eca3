#pragma once
// One shared library loaded with dlopen(RTLD_NOW | RTLD_LOCAL): every reference is resolved
// when it opens, and its symbols stay out of the global namespace. The library is closed
// when the object is destroyed. Failures answer false or null and keep the loader's text
// in LastError() until the next call that fails.

#include <string>

namespace plat {

class DynamicLibrary {
public:
    DynamicLibrary() = default;
    ~DynamicLibrary();
    DynamicLibrary(DynamicLibrary&& other) noexcept;
    DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // Closes any library this object holds, then loads path (a name without "/" is
    // searched as the loader searches). False when it cannot be loaded.
    bool Open(const std::string& path);
    // The address of an exported symbol; null when it is missing, has a null address or no
    // library is open.
    void* Symbol(const char* name);
    // Unloads the library. False when the loader refuses; the handle is given up anyway.
    bool Close();

    bool IsOpen() const { return m_handle != nullptr; }
    const std::string& GetPath() const { return m_path; }
    const std::string& LastError() const { return m_lastError; }

private:
    void* m_handle = nullptr;
    std::string m_path;
    std::string m_lastError;
};

} // namespace plat
