#pragma once

#include <QString>

#include <functional>

namespace qla {

class CAppServices;
class CWindowKinds;
struct CSearchEnv;

// What the search windows need of the application beyond its services.
struct SSearchHooks {
    // A results window's evaluation ended or the window went: Search may run again (message
    // 33501 with 1, queued).
    std::function<void()> searchEnded;
    // Chooses the file a results window saves to; empty for Cancel.
    std::function<QString(const QString& title, const QString& folder, const QString& name)>
        chooseFile;
};

// Registers the search results window's maker.
void RegisterSearchWindowKinds(CWindowKinds& kinds, CAppServices& services, SSearchHooks hooks);

// What a search results window gets of the program.
CSearchEnv SearchEnvOf(CAppServices& services, const SSearchHooks& hooks);

} // namespace qla
