/*
 * Reads and writes the user's choices for the board and cassette dialogs through QSettings. Each
 * function opens the same store through Settings for the length of its call, and the QSettings
 * destructor writes out what is still pending. Loading works before anything was saved, because
 * each value has a default or, for the line, an empty result.
 */
#include "boardsettings.h"

#include <QSettings>

#include <memory>

namespace zelto {

namespace {

// Renaming a key orphans the value that earlier runs saved under the old name.
const QString PortKey = QStringLiteral("board/port");
const QString SpeedKey = QStringLiteral("board/speed");
const QString VerifyKey = QStringLiteral("send/readBack");
const QString MonitorOnlyKey = QStringLiteral("board/monitorOnly");
const QString CharDelayKey = QStringLiteral("send/charDelayMs");
const QString CassetteIdKey = QStringLiteral("cassette/id");
const QString CassetteSpeedKey = QStringLiteral("cassette/speed");

std::unique_ptr<QSettings> Settings()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zelto"),
                                       QStringLiteral("zelto"));
}

}  // namespace

std::optional<SavedLine> LoadLine()
{
    const auto settings = Settings();
    const QString port = settings->value(PortKey).toString();
    // The port decides whether a line was saved. A missing or unreadable speed becomes 0, which
    // BoardDialog::SetLine does not find in its list and ignores.
    if (port.isEmpty())
        return std::nullopt;
    return SavedLine{port, settings->value(SpeedKey).toInt()};
}

void SaveLine(const SavedLine& line)
{
    const auto settings = Settings();
    settings->setValue(PortKey, line.port);
    settings->setValue(SpeedKey, line.speed);
}

SavedSendChoices LoadSendChoices()
{
    const auto settings = Settings();
    // The defaults come from the struct's own initialisers: verify on, no character delay.
    const SavedSendChoices fallback;
    return {settings->value(VerifyKey, fallback.verify).toBool(),
            settings->value(CharDelayKey, fallback.charDelayMs).toDouble()};
}

void SaveSendChoices(const SavedSendChoices& choices)
{
    const auto settings = Settings();
    settings->setValue(VerifyKey, choices.verify);
    settings->setValue(CharDelayKey, choices.charDelayMs);
}

bool LoadMonitorOnly()
{
    return Settings()->value(MonitorOnlyKey, false).toBool();
}

void SaveMonitorOnly(bool monitorOnly)
{
    Settings()->setValue(MonitorOnlyKey, monitorOnly);
}

CassetteRecordChoice LoadCassetteChoice(const CassetteRecordChoice& fallback)
{
    const auto settings = Settings();
    // A speed the dialog does not offer, from a file edited by hand, is not
    // taken.
    const int speed = settings->value(CassetteSpeedKey, fallback.speed).toInt();
    // Only 1 to 3 pass: a stored 7, or text that reads as 0, gives the fallback's speed. The
    // dialog relies on this when it turns the speed into a list index.
    return {settings->value(CassetteIdKey, fallback.idText).toString(), speed >= 1 && speed <= 3 ? speed : fallback.speed};
}

void SaveCassetteChoice(const CassetteRecordChoice& choice)
{
    const auto settings = Settings();
    settings->setValue(CassetteIdKey, choice.idText);
    settings->setValue(CassetteSpeedKey, choice.speed);
}

}  // namespace zelto
