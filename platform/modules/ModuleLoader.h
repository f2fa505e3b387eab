#pragma once

#include <QStringList>

// Finds and loads the app's own modules: shared objects named lib<name>.so that
// carry a feature whose libraries would otherwise be mapped at every start. A
// module is looked for next to the executable, then where the build puts it;
// never through the library search path. Each is loaded once for the process's
// life; one that cannot be loaded is said once in the log and stays missing, and
// its feature goes on as without its service.
namespace ModuleLoader {

// What a module's entry answers, or null when the module is missing.
[[nodiscard]] void* instance(
    const char* name, const char* entry, const char* without, void* (*call)(void (*)()));

// The process-wide API of module `name`, from its exported `entry` (an
// extern "C" function taking nothing and answering an `Api*`). `without` says
// what goes missing when it cannot be loaded ("frame packs are empty").
template <class Api>
[[nodiscard]] Api* module(const char* name, const char* entry, const char* without)
{
    using Entry = Api* (*)();
    return static_cast<Api*>(instance(name, entry, without,
        [](void (*function)()) -> void* { return reinterpret_cast<Entry>(function)(); }));
}

// Where modules are looked for, in order.
[[nodiscard]] QStringList folders();
// Tests: look only in `folders` (empty: the usual places) and forget every module
// found so far (the libraries themselves stay mapped).
void setFoldersForTests(const QStringList& folders);

} // namespace ModuleLoader
