#include "platform/DynamicLibrary.h"

#include <QLoggingCategory>

#include <dlfcn.h>
#include <utility>

namespace plat {

namespace {

Q_LOGGING_CATEGORY(lcDynamicLibrary, "brivel.platform.library")

// dlerror() answers the last failure once and then null; a null after a failure still
// must not leave the caller without a text.
std::string TakeLoaderError(const std::string& fallback) {
    const char* text = ::dlerror();
    return text != nullptr ? std::string(text) : fallback;
}

} // namespace

DynamicLibrary::~DynamicLibrary() {
    // A destructor cannot answer; the failure is logged instead of lost.
    if (!Close())
        qCWarning(lcDynamicLibrary, "%s", m_lastError.c_str());
}

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)), m_path(std::move(other.m_path)),
      m_lastError(std::move(other.m_lastError)) {}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
    if (this != &other) {
        if (!Close())
            qCWarning(lcDynamicLibrary, "%s", m_lastError.c_str());
        m_handle = std::exchange(other.m_handle, nullptr);
        m_path = std::move(other.m_path);
        m_lastError = std::move(other.m_lastError);
    }
    return *this;
}

bool DynamicLibrary::Open(const std::string& path) {
    Close();
    m_path = path;
    m_handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_handle == nullptr) {
        m_lastError = TakeLoaderError(path + ": cannot be loaded");
        return false;
    }
    return true;
}

void* DynamicLibrary::Symbol(const char* name) {
    if (m_handle == nullptr) {
        m_lastError = std::string(name) + ": no library is open";
        return nullptr;
    }
    // A symbol may exist with a null address, so only dlerror() tells a missing one apart.
    ::dlerror();
    void* address = ::dlsym(m_handle, name);
    if (address == nullptr)
        m_lastError = TakeLoaderError(m_path + ": " + name + ": symbol has a null address");
    return address;
}

bool DynamicLibrary::Close() {
    if (m_handle == nullptr)
        return true;
    if (::dlclose(std::exchange(m_handle, nullptr)) != 0) {
        m_lastError = TakeLoaderError(m_path + ": cannot be unloaded");
        return false;
    }
    return true;
}

} // namespace plat
