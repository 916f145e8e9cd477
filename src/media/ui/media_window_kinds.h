#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <string>

class QWidget;

namespace qla {

class CAppServices;
class CWindowKinds;

// What the slide shows and drug pictures use of the program beyond its services.
struct SMediaServices {
    // Opens the study notes file (its full path) at a help context.
    std::function<void(const QString& file, int context)> studyNotes;
    // Movies play with sound; tests turn it off.
    bool movieSound = true;
    // The screen width the slide window sizes itself by; 0: the screen's own.
    int screenWidth = 0;
};

// The program's media services (one set for the run).
SMediaServices& MediaServices();

// Registers the topic list window (kind 5).
void RegisterMediaWindowKinds(CWindowKinds& kinds, CAppServices& app);

// The multimedia folder, with a trailing '/'; empty before start-up set the folders.
QString MultimediaFolder(CAppServices& app);

// A topic's show: its introduction screen over parent and, when that ends with a door, the
// slide window. The introduction's list sign opens the topic list instead.
void RunInsight(CAppServices& app, const std::string& code, QWidget* parent);
// Activates the topic list window, or opens one (message 154 when it cannot).
void OpenTopicList(CAppServices& app);

// The picture file of a drug identifier: empty unless it is a drug (kind 3 or 4) whose NDC has
// a picture.
QString DrugPicturePath(CAppServices& app, std::uint32_t drugId);
// The picture dialog for the drug, over parent.
void ShowDrugPicture(CAppServices& app, std::uint32_t drugId, const QString& path, QWidget* parent);

} // namespace qla
