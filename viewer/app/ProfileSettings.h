#pragma once
// The program's profile: a plain INI file in the user's configuration
// folder, named after the program ("Vistram.ini"). Section and key names
// are written exactly as given ("[Recent File List]", "File1=..."), which
// Qt's own INI format would escape.

#include <QSettings>
#include <QString>

#include <memory>

namespace vistram {

QString defaultProfilePath();
std::unique_ptr<QSettings> openProfile(const QString& path);

// The INI reader and writer behind openProfile: "[section]" lines open a
// section, "key=value" lines give its entries as "section/key", lines
// starting with ";" or "#" are comments. A value with a line break cannot
// be written and is left out.
bool readProfile(QIODevice& device, QSettings::SettingsMap& map);
bool writeProfile(QIODevice& device, const QSettings::SettingsMap& map);

} // namespace vistram
