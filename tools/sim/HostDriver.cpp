/*
 * Loads a plugin library, keeps its five exported functions and owns at most one object made by
 * it. Load resolves the functions, Create and Destroy use them, and a failure leaves its message
 * in error. The object has to go before its library does, since the code that destroys it lives
 * there.
 */
#include "HostDriver.h"

HostDriver::~HostDriver() {
    // Runs before the library is closed, because destroy points into it.
    Destroy();
    library.Close();
}

bool HostDriver::Load(const std::string& libraryPath) {
    // The old object goes while its own destroy function is still known; the pointers are cleared
    // only afterwards, so a failed load leaves Create refusing to run.
    Destroy();
    getName = nullptr;
    getType = nullptr;
    getVersion = nullptr;
    create = nullptr;
    destroy = nullptr;
    error.clear();

    if (!library.Open(libraryPath)) {
        error = "cannot load " + libraryPath + ": " + library.LastError();
        return false;
    }
    // Every export is looked up before any is kept, so a library with one missing is
    // not half usable.
    void* const name = library.Symbol("GetPluginName");
    void* const type = library.Symbol("GetPluginType");
    void* const version = library.Symbol("GetPluginVersion");
    void* const creator = library.Symbol("CreatePluginObject");
    void* const destroyer = library.Symbol("DestroyPluginObject");
    const struct {
        const char* exportName;
        void* address;
    } found[] = {
        {"GetPluginName", name},
        {"GetPluginType", type},
        {"GetPluginVersion", version},
        {"CreatePluginObject", creator},
        {"DestroyPluginObject", destroyer},
    };
    for (const auto& entry : found) {
        // The first gap in table order is the one reported.
        if (entry.address == nullptr) {
            error = libraryPath + " has no export " + entry.exportName;
            library.Close();
            return false;
        }
    }
    getName = reinterpret_cast<NameFunction>(name);
    getType = reinterpret_cast<NumberFunction>(type);
    getVersion = reinterpret_cast<NumberFunction>(version);
    create = reinterpret_cast<CreateFunction>(creator);
    destroy = reinterpret_cast<DestroyFunction>(destroyer);
    return true;
}

const char* HostDriver::PluginName() const {
    return getName != nullptr ? getName() : nullptr;
}

int32_t HostDriver::PluginType() const {
    // -1 stands for no library loaded, as 0 does for the version and null for the name.
    return getType != nullptr ? getType() : -1;
}

int32_t HostDriver::PluginVersion() const {
    return getVersion != nullptr ? getVersion() : 0;
}

bool HostDriver::Create() {
    if (create == nullptr) {
        error = "no plugin library loaded";
        return false;
    }
    // A second Create replaces the object instead of leaking the first.
    Destroy();
    object = create();
    if (object == nullptr) {
        error = "CreatePluginObject returned no object";
        return false;
    }
    return true;
}

void HostDriver::Destroy() {
    if (object != nullptr && destroy != nullptr) {
        destroy(object);
    }
    // Cleared so that a further Destroy, such as the destructor's, does nothing.
    object = nullptr;
}
