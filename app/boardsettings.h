#pragma once

#include "cassetterecorddialog.h"

#include <QString>

#include <cstdint>
#include <optional>

// The Board menu's choices that the next run of the window starts from,
// kept with QSettings in the system's usual place for the user's settings.
// The files chosen and the start address are not among them.
namespace zelto {

struct SavedLine {
    QString port;
    std::int32_t speed = 0;
};
// Nothing before a line was first chosen.
std::optional<SavedLine> LoadLine();
void SaveLine(const SavedLine& line);

struct SavedSendChoices {
    bool verify = true;
    double charDelayMs = 0.0;
};
SavedSendChoices LoadSendChoices();
// Whether sends and receives go through the monitor alone, without the
// fast loader: off unless turned on.
bool LoadMonitorOnly();
void SaveMonitorOnly(bool monitorOnly);
void SaveSendChoices(const SavedSendChoices& choices);

// fallback where nothing was saved yet.
CassetteRecordChoice LoadCassetteChoice(const CassetteRecordChoice& fallback);
void SaveCassetteChoice(const CassetteRecordChoice& choice);

}  // namespace zelto
